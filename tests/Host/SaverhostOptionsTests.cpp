#include "tests/Host/HostTestSupport.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/PrivateMounts.h"

#include "Platform/Foundation/JSONFileDefaultsStore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace SaverhostOptionsTests {

using namespace host::test;
namespace fs = std::filesystem;

namespace {

// saverhost options on the built Starfold saver, its settings in `directory`.
ProgramResult options(const TemporaryDirectory& directory, std::vector<std::string> steps)
{
    std::vector<std::string> arguments { "options", HV_STARFOLD_SAVER, "--values" };
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    return runSaverhost(arguments, directory.path(), { { "XDG_CONFIG_HOME", (directory.path() / "config").string() }, { "HV_GPU_DEVICE", "none" } });
}

// The line saverhost itself wrote among the log's lines.
std::string hostLine(const std::string& err)
{
    const auto start = err.find("saverhost: ");
    return start == std::string::npos ? std::string() : err.substr(start, err.find('\n', start) - start);
}

// The folder of every saver's settings file under `directory`'s configuration.
fs::path settingsFolder(const TemporaryDirectory& directory) { return directory.path() / "config/halvorn-screensavers/ScreenSaver"; }

// The one settings file that a saved change left in the folder.
fs::path settingsFile(const TemporaryDirectory& directory)
{
    for (const auto& entry : fs::directory_iterator(settingsFolder(directory))) {
        if (entry.path().extension() == ".json")
            return entry.path();
    }
    return {};
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

std::string textOf(const fs::path& path)
{
    const auto bytes = readFile(path);
    return { bytes.begin(), bytes.end() };
}

// Fills the file system of `folder` to the last byte.
void fill(const fs::path& folder)
{
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) { }
}

// What a test does to a saver's settings file before a change is saved: what
// the save then meets, and the error a save that fails must report.
struct Spoiled {
    std::string skipped; // why the machine cannot do it; empty when done
    int code = 0;        // the errno of the failure; 0 when the save succeeds
};

struct Spoiling {
    const char* name;
    std::function<Spoiled(const fs::path& file)> spoil;
    // Whether `path` holds what the settings file held before (the old
    // values, a FIFO, the garbage).
    std::function<bool(const fs::path& path, const std::string& old)> isOld;
};

bool holds(const fs::path& path, const std::string& old) { return fs::is_regular_file(path) && textOf(path) == old; }

const std::string garbage = "garbage \x01\xFF";

const Spoiling spoilings[] = {
    { "read-only folder",
        [](const fs::path& file) -> Spoiled {
            // Root writes into any folder: for root, the folder is a read-only mount.
            if (::geteuid() != 0) {
                fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
                return { {}, EACCES };
            }
            auto unavailable = hv::test::enterPrivateMounts();
            if (!unavailable)
                unavailable = hv::test::mountReadOnly(file.parent_path());
            return { unavailable.value_or(""), EROFS };
        },
        holds },
    { "full file system",
        [](const fs::path& file) -> Spoiled {
            const std::string old = textOf(file);
            auto unavailable = hv::test::enterPrivateMounts();
            if (!unavailable)
                unavailable = hv::test::mountSmallFileSystem(file.parent_path(), 64 * 1024);
            if (unavailable)
                return { *unavailable, ENOSPC };
            writeFile(file, old);
            fill(file.parent_path());
            return { {}, ENOSPC };
        },
        holds },
    { "FIFO at the path",
        [](const fs::path& file) -> Spoiled {
            fs::remove(file);
            return { ::mkfifo(file.c_str(), 0600) == 0 ? "" : "cannot make a FIFO", 0 };
        },
        [](const fs::path& path, const std::string&) { return fs::is_fifo(path); } },
    { "garbage file",
        [](const fs::path& file) -> Spoiled {
            writeFile(file, garbage);
            return {};
        },
        [](const fs::path& path, const std::string&) { return holds(path, garbage); } },
};

// The height a PNG's header gives (big-endian, bytes 20 to 23); 0 when short.
std::uint32_t pngHeight(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header))
        return 0;
    return std::uint32_t(header[20]) << 24 | std::uint32_t(header[21]) << 16 | std::uint32_t(header[22]) << 8 | header[23];
}

} // namespace

TEST(SaverhostOptions, APersonsRoundTripThroughTheSheet)
{
    TemporaryDirectory directory;
    auto moved = options(directory, { "--set", "StarfoldSpeed=40", "--press", "done", "--out", "sheet.png" });
    ASSERT_EQ(moved.exitStatus, 0) << moved.err;
    EXPECT_NE(moved.out.find("\"StarfoldSpeed\": 40"), std::string::npos) << moved.out;
    EXPECT_GT(fs::file_size(directory.path() / "sheet.png"), 1000u);

    // Reopened, the sheet shows the stored value; Revert to Defaults stores the defaults.
    auto reopened = options(directory, { "--press", "revert" });
    ASSERT_EQ(reopened.exitStatus, 0) << reopened.err;
    EXPECT_NE(reopened.out.find("\"StarfoldSpeed\": 100"), std::string::npos) << reopened.out;
    auto again = options(directory, {});
    EXPECT_NE(again.out.find("\"StarfoldSpeed\": 100"), std::string::npos) << again.out;
}

TEST(SaverhostOptions, StepsAPersonCannotTakeFail)
{
    // Each refusal says what the sheet takes instead; a long value is named, not echoed.
    const std::string longValue(100 * 1024, '7');
    struct Case {
        std::vector<std::string> steps;
        std::string message;
    };
    TemporaryDirectory directory;
    for (const auto& c : std::vector<Case> {
             { { "--set", "NoSuchControl=1" }, "its controls are StarfoldStarCount, StarfoldSpeed, StarfoldFrameRate" },
             { { "--set", "StarfoldSpeed=fast" }, "is a slider and wants a number from 25 to 200, got 'fast'" },
             { { "--set", "StarfoldSpeed=1000" }, "is a slider and wants a number from 25 to 200, got '1000'" },
             { { "--set", "StarfoldSpeed=x" + longValue }, "(102401 bytes)" },
             { { "--press", "done", "--press", "done" }, "the options sheet is closed" },
         }) {
        auto result = options(directory, c.steps);
        const auto said = hostLine(result.err);
        EXPECT_EQ(result.exitStatus, 1) << c.steps[1].substr(0, 40);
        EXPECT_NE(said.find(c.message), std::string::npos) << result.err.substr(0, 2000);
        EXPECT_LT(said.size(), 300u) << said.substr(0, 400);
    }
}

// Without a display, a sheet that is neither pictured nor printed nor
// changed would open and close unseen: the command says what it needs.
TEST(SaverhostOptions, NothingToDoWithoutADisplayIsSaid)
{
    TemporaryDirectory directory;
    for (const auto& presentation : std::vector<std::vector<std::string>> { {}, { "--headless" } }) {
        std::vector<std::string> arguments { "options", HV_STARFOLD_SAVER };
        arguments.insert(arguments.end(), presentation.begin(), presentation.end());
        const auto result = runSaverhost(arguments, directory.path(), { { "XDG_CONFIG_HOME", (directory.path() / "config").string() } });
        EXPECT_EQ(result.exitStatus, 64);
        EXPECT_NE(result.err.find("give --out FILE.png"), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(directory.path() / "config")) << "the saver was opened";
    }
}

// In a window the person takes the steps: a picture, values or scripted
// steps asked of a window run are refused before anything opens, never
// silently dropped.
TEST(SaverhostOptions, AWindowRunRefusesWhatOnlyARunWithoutOneDoes)
{
    TemporaryDirectory directory;
    const std::vector<std::vector<std::string>> asked { { "--out", "sheet.png" }, { "--values" }, { "--set", "StarfoldSpeed=40" }, { "--press", "done" } };
    for (const auto& extra : asked) {
        SCOPED_TRACE(extra.front());
        std::vector<std::string> arguments { "options", HV_STARFOLD_SAVER, "--window" };
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const auto result = runSaverhost(arguments, directory.path(), { { "XDG_CONFIG_HOME", (directory.path() / "config").string() } });
        EXPECT_EQ(result.exitStatus, 64);
        EXPECT_NE(result.err.find("--window takes no --out, --values, --set or --press"), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(directory.path() / "config")) << "the saver was opened";
        EXPECT_FALSE(fs::exists(directory.path() / "sheet.png"));
    }
}

TEST(SaverhostOptions, AboutShowsTheAboutSheetInFrontAndItIsWhatIsPictured)
{
    TemporaryDirectory directory;
    auto about = options(directory, { "--press", "about", "--out", "about.png" });
    ASSERT_EQ(about.exitStatus, 0) << about.err;
    EXPECT_NE(about.out.find("wrote the about sheet"), std::string::npos) << about.out;
    auto sheet = options(directory, { "--out", "sheet.png" });
    ASSERT_EQ(sheet.exitStatus, 0) << sheet.err;
    EXPECT_NE(sheet.out.find("wrote the options sheet"), std::string::npos) << sheet.out;
    // The about sheet is taller than the options sheet it covers.
    EXPECT_GT(pngHeight(directory.path() / "about.png"), pngHeight(directory.path() / "sheet.png"));
    EXPECT_EQ(pngHeight(directory.path() / "sheet.png"), 440u);
}

// A change that cannot reach the settings file is never lost in silence: the
// saver's failure event carries the system's domain, code and reason into the
// log, the host says the change was not saved and why and exits 1, and the
// file keeps its old values whole, with no temporary file left. A file that
// cannot be read is no failure: the save keeps it beside the new file.
TEST(SaverhostOptions, ASaveThatFailsIsReportedAndTheOldFileStaysWhole)
{
    for (const auto& spoiling : spoilings) {
        SCOPED_TRACE(spoiling.name);
        TemporaryDirectory directory;
        ASSERT_EQ(options(directory, { "--set", "StarfoldSpeed=70", "--press", "done" }).exitStatus, 0);
        const fs::path file = settingsFile(directory);
        ASSERT_FALSE(file.empty());
        const std::string old = textOf(file);

        const auto found = hv::test::runInChildProcess([&]() -> nlohmann::json {
            const auto spoiled = spoiling.spoil(file);
            if (!spoiled.skipped.empty())
                return { { "skipped", spoiled.skipped } };
            const auto changed = options(directory, { "--set", "StarfoldSpeed=40", "--press", "done" });
            std::string aside;
            for (const auto& name : namesIn(file.parent_path()))
                aside = name.find(".corrupt-") != std::string::npos ? name : aside;
            const auto values = platform::JSONFileDefaultsStore(file).load();
            const auto speed = values.find("StarfoldSpeed");
            return { { "status", changed.exitStatus }, { "err", changed.err }, { "code", spoiled.code },
                { "oldInPlace", spoiling.isOld(file, old) }, { "oldAside", !aside.empty() && spoiling.isOld(file.parent_path() / aside, old) },
                { "saved", speed != values.end() && speed->second == platform::Value(40) }, { "names", namesIn(file.parent_path()) } };
        });
        fs::permissions(settingsFolder(directory), fs::perms::owner_all);
        ASSERT_FALSE(found.is_discarded()) << "the child crashed";
        if (found.contains("skipped")) {
            std::printf("%s: skipped, %s\n", spoiling.name, found["skipped"].get<std::string>().c_str());
            continue;
        }
        ASSERT_FALSE(found.contains("error")) << found.dump();
        const std::string err = found["err"];
        for (const std::string name : found["names"])
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << "a temporary file was left: " << name;
        const int code = found["code"];
        if (code == 0) {
            EXPECT_EQ(found["status"], 0) << err;
            EXPECT_TRUE(found["saved"].get<bool>());
            EXPECT_TRUE(found["oldAside"].get<bool>()) << found["names"].dump();
            continue;
        }
        EXPECT_EQ(found["status"], 1) << err;
        EXPECT_FALSE(found["saved"].get<bool>());
        EXPECT_TRUE(found["oldInPlace"].get<bool>()) << "the old settings file changed";
        EXPECT_NE(err.find("reason=settingsSaveFailed"), std::string::npos) << err;
        EXPECT_NE(err.find("domain=NSPOSIXErrorDomain code=" + std::to_string(code)), std::string::npos) << err;
        EXPECT_NE(err.find("saverhost: the change was not saved"), std::string::npos) << err;
        EXPECT_NE(err.find(std::strerror(code)), std::string::npos) << err;
    }
}

// A --out that cannot take the picture is refused before the sheet opens, so
// the change it came with is not made.
TEST(SaverhostOptions, ABadOutChangesNoSetting)
{
    TemporaryDirectory directory;
    ASSERT_EQ(options(directory, { "--set", "StarfoldSpeed=70", "--press", "done" }).exitStatus, 0);
    const fs::path file = settingsFile(directory);
    const std::string old = textOf(file);
    fs::create_directory(directory.path() / "folder");
    for (const std::string out : { "folder", "missing/sheet.png" }) {
        const auto result = options(directory, { "--set", "StarfoldSpeed=40", "--press", "done", "--out", out });
        EXPECT_EQ(result.exitStatus, 1) << out;
        EXPECT_NE(result.err.find(out), std::string::npos) << result.err;
        EXPECT_EQ(textOf(file), old) << out;
        EXPECT_EQ(result.out, "") << "the sheet was opened: " << result.out;
    }
}

// saverabout checks what it is asked before it draws: a press it does not
// know, a place its picture cannot go and a misspelt saver end it with
// nothing written.
TEST(SaverhostOptions, TheAboutSheetProgramChecksItsArgumentsFirst)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    TemporaryDirectory directory;
    fs::create_directory(directory.path() / "folder");
    for (const auto& c : std::vector<Case> {
             { { "Starfold", "--press", "foo", "--out", "x.png" }, 64, "--press takes done, return or escape, got 'foo'" },
             { { "Starfold", "--out", "folder" }, 1, "\"folder\" is a directory" },
             { { "Starfoldd", "--out", "x.png" }, 2, "did you mean Starfold?" },
         }) {
        const auto result = runSaverabout(c.arguments, directory.path());
        EXPECT_EQ(result.exitStatus, c.status) << c.arguments[0];
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(directory.path() / "x.png"));
        EXPECT_EQ(result.out, "");
    }
}

} // namespace SaverhostOptionsTests
