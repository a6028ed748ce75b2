// saverhost as a program: each case spawns it, so every run loads its saver
// into a fresh process as the engine would.
#include "HostTestSupport.h"
#include "tests/Platform/BinaryPropertyListFixture.h"
#include "tests/Platform/FIFOReader.h"
#include "tests/Support/AnimatedPNGDecoding.h"

#include <gtest/gtest.h>
#include <csignal>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace SaverhostTests {

using namespace host::test;
namespace fs = std::filesystem;

namespace {

constexpr const char* fixtureSaver = HV_FIXTURE_SAVER;

// Whether the process `run` has ended within `patience`, leaving it to be
// waited for.
bool endsWithin(pid_t run, std::chrono::seconds patience)
{
    siginfo_t ended {};
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (ended.si_pid == 0 && std::chrono::steady_clock::now() < deadline) {
        ::waitid(P_PID, id_t(run), &ended, WEXITED | WNOHANG | WNOWAIT);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ended.si_pid != 0;
}

std::vector<std::uint8_t> headlessRun(const fs::path& directory, const std::string& seed, const std::string& out)
{
    auto result = runSaverhost({ "run", fixtureSaver, "--headless", "--size", "64x36", "--seconds", "1", "--out", out }, directory,
        { { "HV_RANDOM_SEED", seed } });
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return readFile(directory / out);
}

bool isOneLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

} // namespace

TEST(Saverhost, HeadlessRunWritesTheFramesOfTheRun)
{
    TemporaryDirectory directory;
    auto result = runSaverhost({ "run", fixtureSaver, "--headless", "--size", "64x36", "--seconds", "1", "--out", "run.png" }, directory.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find(" to /"), std::string::npos) << result.out;
    EXPECT_TRUE(result.out.ends_with("/run.png\n")) << result.out;

    const auto bytes = readFile(directory.path() / "run.png");
    auto png = readAnimatedPNG(bytes);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 64u);
    EXPECT_EQ(png->height, 36u);
    // One frame at the start and one per renderer frame at 30 per second;
    // the frame drawn as the run ends would show for no time.
    EXPECT_EQ(png->declaredFrames, 30u);
    ASSERT_EQ(png->delays.size(), png->declaredFrames);
    ASSERT_EQ(png->frameData.size(), png->declaredFrames);
    double total = 0;
    for (double delay : png->delays)
        total += delay;
    EXPECT_NEAR(total, 1.0, 1e-9);
    // The fixture's picture turns with the frame index through eight places.
    auto decoded = apngtest::decodeAnimation(bytes);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), png->declaredFrames);
    std::set<std::vector<std::uint8_t>> pictures;
    for (const auto& picture : *decoded)
        pictures.insert(picture.rgba);
    EXPECT_EQ(pictures.size(), 8u);
    for (std::size_t i = 1; i < decoded->size(); ++i)
        EXPECT_NE((*decoded)[i].rgba, (*decoded)[i - 1].rgba) << i;
}

// --stats reports the frames shown, the run's length and the rate the saver
// asks for; an output that cannot be made fails before the run, leaving
// nothing behind.
TEST(Saverhost, StatisticsAndAnOutputThatCannotBeMade)
{
    TemporaryDirectory directory;
    auto result = runSaverhost({ "run", fixtureSaver, "--headless", "--size", "16x9", "--seconds", "1", "--stats", "--out", "s.png" }, directory.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("saverhost: stats frames=31 seconds=1.000 rate=30.00\n"), std::string::npos) << result.out;

    auto unwritable = runSaverhost({ "run", fixtureSaver, "--headless", "--size", "16x9", "--seconds", "1", "--out", "missing/run.png" }, directory.path());
    EXPECT_EQ(unwritable.exitStatus, 1);
    EXPECT_TRUE(isOneLine(unwritable.err)) << unwritable.err;
    EXPECT_NE(unwritable.err.find("cannot record the run into missing/run.png"), std::string::npos) << unwritable.err;
    EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator()), 1); // s.png alone
}

TEST(Saverhost, AFixedSeedRepeatsTheRunByteForByte)
{
    TemporaryDirectory directory;
    const auto first = headlessRun(directory.path(), "7", "a.png");
    const auto second = headlessRun(directory.path(), "7", "b.png");
    const auto otherSeed = headlessRun(directory.path(), "8", "c.png");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_NE(first, otherSeed);
}

TEST(Saverhost, NamesResolveInTheSaversFolderAndTheOutputHasADefaultName)
{
    TemporaryDirectory directory;
    fs::create_directory_symlink(fixtureSaver, directory.path() / "Linked.saver");
    auto result = runSaverhost({ "run", "Linked", "--headless", "--seconds", "0.1", "--size", "16x9" }, directory.path(),
        { { "HV_SAVERS_DIR", directory.path().string() } });
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(fs::exists(directory.path() / "saverhost-Linked.png"));
}

TEST(Saverhost, ListShowsNamesAndIdentifiers)
{
    // The build's savers are the product's; the tests' fixture saver lives apart.
    auto built = runSaverhost({ "list" }, fs::temp_directory_path());
    ASSERT_EQ(built.exitStatus, 0) << built.err;
    EXPECT_NE(built.out.find("Starfold\t"), std::string::npos) << built.out;
    EXPECT_NE(built.out.find(".savers.Starfold\n"), std::string::npos) << built.out;
    EXPECT_EQ(built.out.find("Fixture"), std::string::npos) << built.out;
    auto testSavers = runSaverhost({ "list", "--savers", fs::path(fixtureSaver).parent_path().string() }, fs::temp_directory_path());
    ASSERT_EQ(testSavers.exitStatus, 0) << testSavers.err;
    EXPECT_NE(testSavers.out.find("Fixture\t"), std::string::npos) << testSavers.out;
    EXPECT_NE(testSavers.out.find(".saverhost.Fixture\n"), std::string::npos) << testSavers.out;

    TemporaryDirectory directory;
    writeSaverInfo(directory.path() / "Beta.saver", { { "CFBundleIdentifier", "org.example.beta" } });
    writeSaverInfo(directory.path() / "Alpha.saver", {});
    fs::create_directories(directory.path() / "NotASaver.bundle");
    auto listed = runSaverhost({ "list", "--savers", directory.path().string() }, directory.path());
    ASSERT_EQ(listed.exitStatus, 0) << listed.err;
    EXPECT_EQ(listed.out, "Alpha\tunknown\nBeta\torg.example.beta\n");

    auto missing = runSaverhost({ "list", "--savers", (directory.path() / "nowhere").string() }, directory.path());
    EXPECT_EQ(missing.exitStatus, 2);
    EXPECT_TRUE(isOneLine(missing.err)) << missing.err;
}

// One saver with unreadable information does not take the listing down:
// a binary Info.plist with a NUL in a key once aborted the whole host, one
// nested 100,000 deep overflowed its stack, and a FIFO in its place waited
// for a writer for ever. Each lists as a saver without an identifier.
TEST(Saverhost, ListSurvivesSaversWithUnreadableInformation)
{
    using platform::testing::BinaryPropertyListFixture;
    TemporaryDirectory directory;
    writeSaverInfo(directory.path() / "Beta.saver", { { "CFBundleIdentifier", "org.example.beta" } });

    BinaryPropertyListFixture nulKey;
    const auto top = nulKey.dictionary({ { nulKey.ascii(std::string("CFBundle\0Identifier", 20)), nulKey.ascii("org.example.gamma") } });
    writeFile(directory.path() / "Gamma.saver/Contents/Info.plist", nulKey.bytes(top));
    BinaryPropertyListFixture deep(4);
    std::uint64_t inner = deep.array({});
    for (int level = 0; level < 100000; ++level)
        inner = deep.array({ inner });
    writeFile(directory.path() / "Delta.saver/Contents/Info.plist", deep.bytes(inner));
    fs::create_directories(directory.path() / "Epsilon.saver/Contents");
    ASSERT_EQ(::mkfifo((directory.path() / "Epsilon.saver/Contents/Info.plist").c_str(), 0600), 0);

    auto listed = runSaverhost({ "list", "--savers", directory.path().string() }, directory.path());
    ASSERT_EQ(listed.exitStatus, 0) << listed.err;
    EXPECT_EQ(listed.out, "Beta\torg.example.beta\nDelta\tunknown\nEpsilon\tunknown\nGamma\tunknown\n");
}

TEST(Saverhost, ASaverWithoutItsOwnExecutableRunsItsImplementationBundle)
{
    TemporaryDirectory directory;
    const auto saver = directory.path() / "Plain.saver";
    writeSaverInfo(saver, { { "CFBundleIdentifier", "org.example.plain" }, { "CFBundleExecutable", "PlainLauncher" } });
    const auto implementation = saver / "Contents/PlugIns/Implementation.bundle";
    writeSaverInfo(implementation, { { "CFBundleExecutable", "FixtureSaver" }, { "NSPrincipalClass", "HVFixtureSaverView" } });
    fs::create_directories(implementation / "Contents/MacOS");
    fs::create_symlink(HV_FIXTURE_IMAGE, implementation / "Contents/MacOS/FixtureSaver");
    auto result = runSaverhost({ "run", saver.string(), "--headless", "--seconds", "0.1", "--size", "16x9", "--out", "p.png" }, directory.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
}

TEST(Saverhost, UnusableSaversEndWithOneLineAndStatus2)
{
    struct Case {
        std::string name;
        std::map<std::string, std::string> info; // none: no Info.plist
        std::string executable;                  // "image": the fixture image, other text: a file with it
        std::string message;
    };
    const std::vector<Case> cases {
        { "NoInfo", {}, "", "is not a saver bundle" },
        { "NoExecutable", { { "CFBundleExecutable", "Missing" } }, "", "has no executable" },
        { "NotAnImage", { { "CFBundleExecutable", "Saver" }, { "NSPrincipalClass", "X" } }, "plain text\n", "cannot load" },
        { "NoPrincipalClass", { { "CFBundleExecutable", "Saver" } }, "image", "names no principal class" },
        { "UnknownClass", { { "CFBundleExecutable", "Saver" }, { "NSPrincipalClass", "HVNoSuchClass" } }, "image", "HVNoSuchClass is not in" },
        { "ClassOutsideTheImage", { { "CFBundleExecutable", "Saver" }, { "NSPrincipalClass", "HVSaverView" } }, "image", "HVSaverView is not in" },
        { "NotAView", { { "CFBundleExecutable", "Saver" }, { "NSPrincipalClass", "HVFixtureNotAView" } }, "image", "does not derive from ScreenSaverView" },
        { "NoView", { { "CFBundleExecutable", "Saver" }, { "NSPrincipalClass", "HVFixtureNoView" } }, "image", "returned no view" },
    };
    TemporaryDirectory directory;
    for (const auto& c : cases) {
        const auto saver = directory.path() / (c.name + ".saver");
        fs::create_directories(saver);
        if (!c.info.empty())
            writeSaverInfo(saver, c.info);
        if (c.executable == "image") {
            fs::create_directories(saver / "Contents/MacOS");
            fs::create_symlink(HV_FIXTURE_IMAGE, saver / "Contents/MacOS/Saver");
        } else if (!c.executable.empty()) {
            writeFile(saver / "Contents/MacOS/Saver", c.executable);
        }
        auto result = runSaverhost({ "run", c.name, "--savers", directory.path().string(), "--headless", "--seconds", "0.1" }, directory.path());
        EXPECT_EQ(result.exitStatus, 2) << c.name << ": " << result.err;
        EXPECT_TRUE(isOneLine(result.err)) << c.name << ": " << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
        EXPECT_FALSE(fs::exists(directory.path() / ("saverhost-" + c.name + ".png"))) << c.name;
    }

    auto notABundle = runSaverhost({ "run", directory.path().string(), "--headless" }, directory.path());
    EXPECT_EQ(notABundle.exitStatus, 2);
    EXPECT_TRUE(isOneLine(notABundle.err)) << notABundle.err;
}

// A saver named with a slip of typing or in another case is not found, and
// the message names the saver that was probably meant.
TEST(Saverhost, AMisspeltSaverNamesTheClosestOne)
{
    const std::string savers = fs::path(fixtureSaver).parent_path().string();
    struct Case {
        std::string typed;
        std::string suggestion; // empty: none is near enough
    };
    TemporaryDirectory directory;
    for (const auto& c : std::vector<Case> { { "Fixtuer", "Fixture" }, { "fixture", "Fixture" }, { "Fixturee", "Fixture" }, { "Starfield", "" } }) {
        auto result = runSaverhost({ "run", c.typed, "--savers", savers, "--headless" }, directory.path());
        EXPECT_EQ(result.exitStatus, 2) << c.typed;
        EXPECT_TRUE(isOneLine(result.err)) << result.err;
        EXPECT_NE(result.err.find("no saver named '" + c.typed + "'"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("did you mean " + c.suggestion + "?") != std::string::npos, !c.suggestion.empty()) << result.err;
        EXPECT_NE(result.err.find("'saverhost list'"), std::string::npos) << result.err;
    }
}

TEST(Saverhost, BadArgumentsPrintUsageAndExit64)
{
    TemporaryDirectory directory;
    auto result = runSaverhost({ "run", "Fixture", "--size", "0x0" }, directory.path());
    EXPECT_EQ(result.exitStatus, 64);
    EXPECT_NE(result.err.find("usage: saverhost run"), std::string::npos) << result.err;
}

// --out at a device or a FIFO writes through it, as any program's output
// would: /dev/null discards the run, a FIFO's reader gets the whole animated
// PNG, and each stays what it was.
TEST(Saverhost, AnOutputAtADeviceOrAFIFOIsWrittenThrough)
{
    TemporaryDirectory directory;
    auto discarded = runSaverhost({ "run", fixtureSaver, "--headless", "--size", "16x9", "--seconds", "1", "--out", "/dev/null" }, directory.path());
    EXPECT_EQ(discarded.exitStatus, 0) << discarded.err;
    EXPECT_TRUE(discarded.out.ends_with(" to /dev/null\n")) << discarded.out;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    const auto fifo = directory.path() / "run.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    platform::testing::FIFOReader reader(fifo);
    auto piped = runSaverhost({ "run", fixtureSaver, "--headless", "--size", "16x9", "--seconds", "1", "--out", "run.fifo" }, directory.path());
    EXPECT_EQ(piped.exitStatus, 0) << piped.err;
    const std::string received = reader.take();
    auto png = readAnimatedPNG({ received.begin(), received.end() });
    ASSERT_TRUE(png);
    EXPECT_EQ(png->declaredFrames, 30u);
    EXPECT_EQ(png->delays.size(), png->declaredFrames);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator()), 1); // the FIFO alone
}

// A folder at --out is refused in one line before the saver runs, for a run
// and for a capture; nothing is made in or beside it.
TEST(Saverhost, AnOutputAtAFolderIsRefusedBeforeTheRun)
{
    TemporaryDirectory directory;
    fs::create_directory(directory.path() / "frames");
    const std::vector<std::vector<std::string>> commands {
        { "run", fixtureSaver, "--headless", "--size", "16x9", "--seconds", "1", "--out", "frames" },
        { "capture", fixtureSaver, "--width", "8", "--height", "8", "--frame", "0", "--rate", "30", "--seed", "1", "--out", "frames" },
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        auto result = runSaverhost(command, directory.path());
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_TRUE(isOneLine(result.err)) << result.err;
        EXPECT_NE(result.err.find("\"frames\" is a directory"), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
        EXPECT_TRUE(fs::is_directory(directory.path() / "frames"));
        EXPECT_TRUE(fs::is_empty(directory.path() / "frames"));
        EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator()), 1);
    }
}

// A run ended by SIGINT or SIGTERM while it writes leaves no partial file
// behind, and ends by that signal as it would have otherwise.
TEST(Saverhost, ARunStoppedByASignalLeavesNoPartialFile)
{
    for (int signal : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal);
        TemporaryDirectory directory;
        const pid_t run = startSaverhost({ "run", fixtureSaver, "--headless", "--size", "320x180", "--seconds", "86400", "--out", "run.png" }, directory.path());
        // The size of the run's partial file, while there is one.
        auto partial = [&]() -> std::optional<std::uintmax_t> {
            for (const auto& entry : fs::directory_iterator(directory.path()))
                if (entry.path().filename().string().starts_with(".run.png.partial-"))
                    return entry.file_size();
            return std::nullopt;
        };
        // Stop the run once it has drawn into its partial file.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (partial().value_or(0) < 4096 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(partial());
        ::kill(run, signal);
        // A run the signal did not end is ended harder, failing the test.
        if (!endsWithin(run, std::chrono::seconds(30)))
            ::kill(run, SIGKILL);
        auto result = waitForSaverhost(run, directory.path());
        EXPECT_EQ(result.signal, signal) << result.err;
        EXPECT_FALSE(partial());
        EXPECT_FALSE(fs::exists(directory.path() / "run.png"));
    }
}

// A long run on a disk that fills up under it (a file-size limit, which
// needs no privileges) stops at the first write that fails, says why, and
// leaves neither the file nor a partial one behind.
TEST(Saverhost, ALongRunStopsAtTheFirstWriteThatFails)
{
    TemporaryDirectory directory;
    rlimit kept {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &kept), 0);
    const auto keptSignal = ::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
    rlimit small = kept;
    small.rlim_cur = 32 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const pid_t run = startSaverhost({ "run", fixtureSaver, "--headless", "--size", "320x180", "--seconds", "86400", "--out", "run.png" }, directory.path());
    ::setrlimit(RLIMIT_FSIZE, &kept);
    ::signal(SIGXFSZ, keptSignal);

    const bool ended = endsWithin(run, std::chrono::seconds(60));
    EXPECT_TRUE(ended) << "the run went on after its file could not be written";
    if (!ended)
        ::kill(run, SIGKILL);
    auto result = waitForSaverhost(run, directory.path());
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_NE(result.err.find("File too large"), std::string::npos) << result.err;
    EXPECT_TRUE(fs::is_empty(directory.path())) << "a file or partial file was left";
}

} // namespace SaverhostTests
