// `saverhost probe` and `saverhost capture` as programs: each case spawns
// saverhost, which loads the saver into a fresh process.
#include "HostTestSupport.h"
#include "Platform/Graphics/ImageIO.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ProbeCommandTests {

using namespace host::test;
namespace fs = std::filesystem;

namespace {

// Both paths are macros set outside this source. Either one serves whole as the saver argument;
// the Starfold probe test also takes its parent folder as HV_SAVERS_DIR and asks for the saver by
// name.
constexpr const char* starfoldSaver = HV_STARFOLD_SAVER;
constexpr const char* fixtureSaver = HV_FIXTURE_SAVER;

// The fields are text, not numbers, so that a test can put "47.5", "007" or "thirty" on the
// command line exactly as written.
struct Capture {
    std::string saver;
    std::string width = "64";
    std::string height = "48";
    std::string frame = "12";
    std::string rate = "30";
    std::string seed = "42";
    std::string watermark; // none given when empty
};

// The default request to `saver`, with `field` set to `value` when one is given.
Capture request(std::string saver, std::string Capture::*field = nullptr, std::string value = {})
{
    Capture c;
    c.saver = std::move(saver);
    // A null member pointer keeps the defaults. With &Capture::rate and "0", the request is still
    // 64x48, frame 12, seed 42, and differs in its rate alone.
    if (field)
        c.*field = std::move(value);
    return c;
}

ProgramResult capture(const Capture& c, const fs::path& directory, const std::string& out)
{
    std::vector<std::string> arguments { "capture", c.saver, "--width", c.width, "--height", c.height, "--frame", c.frame,
        "--rate", c.rate, "--seed", c.seed, "--out", out };
    // An empty watermark leaves the option out altogether, so this helper cannot ask for a
    // watermark with an empty name.
    if (!c.watermark.empty())
        arguments.insert(arguments.end(), { "--watermark", c.watermark });
    return runSaverhost(arguments, directory);
}

// The first newline must also be the last character: "a\nb\n" fails, as 1 is not 3. The empty
// check is needed because size() - 1 wraps to npos for empty text, which is also what find returns
// there, so the comparison alone would accept it.
bool isOneLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

// The last line of a program's error output; the saver's own log lines come before it.
std::string lastLine(std::string text)
{
    // The closing newline goes first, or rfind would stop at it and the result would be empty.
    // "log\nrefused\n" becomes "log\nrefused", the newline is found at 3, and the text from 4 on
    // is returned.
    if (text.ends_with('\n'))
        text.pop_back();
    const auto start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

} // namespace

TEST(SaverhostCapture, WritesTheSameRequestedPictureEveryTime)
{
    TemporaryDirectory directory;
    // Odd dimensions, a frame about 48 days into the run (1000000000 / 240 seconds) and the
    // largest unsigned 64-bit seed, 2^64 - 1.
    Capture edges = request(starfoldSaver);
    edges.width = "33";
    edges.height = "17";
    edges.frame = "1000000000";
    edges.rate = "240";
    edges.seed = "18446744073709551615";
    for (const auto& c : { request(starfoldSaver), edges, request(fixtureSaver) }) {
        const auto label = c.saver + " " + c.width + "x" + c.height;
        const auto first = capture(c, directory.path(), "first.png");
        ASSERT_EQ(first.exitStatus, 0) << label << ": " << first.err;
        EXPECT_EQ(first.out, (directory.path() / "first.png").string() + "\n") << label;
        // The second capture is a new process, so equal bytes cannot come from state kept in
        // memory by the first.
        const auto second = capture(c, directory.path(), "second.png");
        ASSERT_EQ(second.exitStatus, 0) << label << ": " << second.err;

        const auto bytes = readFile(directory.path() / "first.png");
        EXPECT_EQ(bytes, readFile(directory.path() / "second.png")) << label;
        // Two equally wrong files would pass the byte comparison, so the picture is also decoded
        // and its size checked against the request.
        auto image = platform::ImageIO::decode(bytes);
        ASSERT_TRUE(image) << label << ": " << image.error().description;
        EXPECT_EQ(image->pixelWidth(), std::stoi(c.width)) << label;
        EXPECT_EQ(image->pixelHeight(), std::stoi(c.height)) << label;
    }
}

TEST(SaverhostCapture, ARefusedRequestExitsWith1AndTheSaversReason)
{
    TemporaryDirectory directory;
    for (const auto& c : {
             // Every case spoils one field of a request that is otherwise the default, so the
             // refusal can be put down to that field.
             request(starfoldSaver, &Capture::rate, "0"),
             request(starfoldSaver, &Capture::width, "5000"),
             request(starfoldSaver, &Capture::height, "47.5"),
             request(starfoldSaver, &Capture::watermark, "sepia"),
             request(fixtureSaver, &Capture::seed, "007"),
         }) {
        auto result = capture(c, directory.path(), "refused.png");
        // These values get past the command line and are refused with 1; a rate of "thirty" ends
        // with 64 instead, as the last test shows.
        EXPECT_EQ(result.exitStatus, 1) << c.saver << ": " << result.err;
        EXPECT_EQ(lastLine(result.err), "saverhost: capture refused: invalidCaptureRequest") << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    // The cases share one directory, so a single count after the loop shows that none of them left
    // a picture or a partial file.
    EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator()), 0);
}

TEST(SaverhostCapture, WatermarkNamesReachTheSaverAsItSpellsThem)
{
    TemporaryDirectory directory;
    // An unknown name such as "sepia" is refused with invalidCaptureRequest. Either outcome
    // accepted below therefore shows that "ICE-V1" arrived with its capitals and hyphen intact.
    auto result = capture(request(starfoldSaver, &Capture::watermark, "ICE-V1"), directory.path(), "watermarked.png");
    // Without the watermark image the saver refuses for that reason, never
    // for the name.
    if (result.exitStatus == 0)
        EXPECT_TRUE(platform::ImageIO::readFile((directory.path() / "watermarked.png").string()));
    else
        EXPECT_NE(result.err.find("previewWatermarkUnavailable"), std::string::npos) << result.err;
}

TEST(SaverhostProbe, PrintsTheEntrysSnapshotAndStatusAsJSON)
{
    TemporaryDirectory directory;
    auto result = runSaverhost({ "probe", "Starfold", "--size", "320x200" }, directory.path(), { { "HV_SAVERS_DIR", fs::path(starfoldSaver).parent_path().string() } });
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // With exceptions turned off, text that is not JSON gives a discarded value. That is not an
    // object, so the next assertion stops the test and prints the output.
    const auto probes = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_TRUE(probes.is_object()) << result.out;
    EXPECT_EQ(probes.size(), 2u);
    const auto& snapshot = probes["snapshot"];
    const auto& status = probes["status"];
    EXPECT_EQ(snapshot["state"], "ready") << result.out;
    EXPECT_EQ(snapshot["errors"], 0);
    EXPECT_FALSE(snapshot["residentCore"].empty());
    // The effect view answers through the entry, in the window it was given.
    EXPECT_EQ(snapshot["payload"]["window"], true);
    EXPECT_EQ(snapshot["payload"]["size"], "{320, 200}");
    EXPECT_EQ(status["schema"], 1);
    EXPECT_EQ(status["state"], "ready");
    EXPECT_EQ(status["captureProtocol"], 1);
    // The two answers are compared with each other, so the test does not depend on what the
    // identity is.
    EXPECT_EQ(status["identity"], snapshot["identity"]);
}

TEST(SaverhostProbe, AViewWithoutEntryProbesAnswersNull)
{
    TemporaryDirectory directory;
    auto result = runSaverhost({ "probe", fixtureSaver }, directory.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // Both keys must be present and null, with nothing beside them. The nested braces build an
    // object because each inner pair starts with a string.
    EXPECT_EQ(nlohmann::json::parse(result.out, nullptr, false), nlohmann::json({ { "snapshot", nullptr }, { "status", nullptr } }));
}

TEST(SaverhostProbe, UnusableSaversEndWithOneLineAndStatus2)
{
    TemporaryDirectory directory;
    // This bundle has an Info.plist naming an executable that is never created, while "Nowhere"
    // below has no bundle at all.
    writeSaverInfo(directory.path() / "Empty.saver", { { "CFBundleExecutable", "Missing" } });
    const std::string savers = directory.path().string();
    const std::vector<std::vector<std::string>> commands {
        { "probe", "Empty", "--savers", savers },
        { "probe", "Nowhere", "--savers", savers },
        { "capture", "Empty", "--savers", savers, "--width", "8", "--height", "8", "--frame", "0", "--rate", "30", "--seed", "1", "--out", "x.png" },
    };
    for (const auto& command : commands) {
        auto result = runSaverhost(command, directory.path());
        EXPECT_EQ(result.exitStatus, 2) << command[1] << ": " << result.err;
        // The whole error output is checked here, not its last line as for refused captures, so a
        // log line before the message would fail the test.
        EXPECT_TRUE(isOneLine(result.err)) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    EXPECT_FALSE(fs::exists(directory.path() / "x.png"));
}

TEST(SaverhostCapture, ArgumentsThatAreNotNumbersExit64)
{
    TemporaryDirectory directory;
    // The rate fails as an argument, before it can count as a capture request, hence the usage
    // text and 64.
    auto result = capture(request(starfoldSaver, &Capture::rate, "thirty"), directory.path(), "x.png");
    EXPECT_EQ(result.exitStatus, 64);
    EXPECT_NE(result.err.find("usage: saverhost"), std::string::npos) << result.err;
}

} // namespace ProbeCommandTests
