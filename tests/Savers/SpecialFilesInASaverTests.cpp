// A copy of the built Quotewire saver with one of its files, or its settings
// file, replaced by a FIFO, a device or a symbolic link to either: loading
// the saver, drawing a frame and a watermarked capture must end at once, with
// the failure for an unreadable file or a clean fallback, never a hang.

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"
#include "tests/Platform/FoundationFixtures.h"
#include "tests/Savers/SaverTestSupport.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/SpecialFile.h"

#include <gtest/gtest.h>

#include <chrono>

namespace SpecialFilesInASaverTests {

namespace {

namespace fs = std::filesystem;
using namespace hv::savers::test;
using nlohmann::json;
using platform::Value;

fs::path builtQuotewireSaver()
{
    return builtStarfoldSaver().parent_path() / "Quotewire.saver";
}

Value captureRequest()
{
    return Value(Value::Dictionary {
        { "schema", Value(1) }, { "width", Value(160) }, { "height", Value(100) }, { "frameIndex", Value(3) },
        { "framesPerSecond", Value(30) }, { "seed", Value("7") }, { "watermark", Value("ice-v1") },
    });
}

std::string textOf(const Value& value, const char* key)
{
    const Value* found = value.find(key);
    return found && found->text() ? *found->text() : std::string();
}

// The host's way in: the view, one drawn frame, one watermarked capture and
// the entry's status.
json loadDrawAndCapture(const fs::path& saver, const fs::path& configuration)
{
    const auto view = loadSaverView(saver, { { 0, 0 }, { 320, 200 } }, configuration);
    if (!view)
        return { { "view", false } };
    auto& runtime = platform::Runtime::shared();
    {
        platform::RecordingGraphicsContext context({ 320, 200 });
        platform::CurrentGraphicsContext current(&context);
        (void)runtime.perform(*view, "drawRect:", Value());
    }
    const Value reply = runtime.perform(*view, "hvSaverCaptureFrameV1:", captureRequest()).value_or(Value());
    const Value status = runtime.perform(*view, "hvSaverBootstrapStatusV1", Value()).value_or(Value());
    return { { "view", true }, { "state", textOf(status, "state") }, { "reason", textOf(status, "reason") }, { "capture", textOf(reply, "reason") } };
}

} // namespace

TEST(SpecialFilesInASaver, EveryFileReplacedByAFIFOOrDeviceFailsAtOnce)
{
    platform::testing::TemporaryDirectory folder;
    const fs::path saver = folder / "Quotewire.saver";
    fs::copy(builtQuotewireSaver(), saver, fs::copy_options::recursive);
    const fs::path configuration = folder / "config";
    const fs::path scratch = folder / "scratch";
    fs::create_directories(scratch);

    // Every file of the saver, and its settings file (written first, so the
    // saver finds one in the ordinary case).
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(saver))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    const auto bundle = platform::Bundle::open(saver.string());
    ASSERT_TRUE(bundle && bundle->bundleIdentifier());
    const fs::path settings = configuration / "halvorn-screensavers/ScreenSaver" / platform::ScreenSaverDefaults::fileNameForModuleName(*bundle->bundleIdentifier());
    platform::testing::writeFile(settings, R"({"format":1,"values":{}})");
    files.push_back(settings);

    const auto ordinaryStarted = std::chrono::steady_clock::now();
    const json ordinary = runInChildProcess([&] { return loadDrawAndCapture(saver, configuration); });
    // What a whole load takes on this machine (more in a sanitized build);
    // a refused file may add at most a second to it.
    const auto allowed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - ordinaryStarted) + std::chrono::seconds(1);
    ASSERT_EQ(ordinary.value("state", ""), "ready") << ordinary.dump();
    ASSERT_EQ(ordinary.value("capture", "?"), "") << ordinary.dump();

    for (const fs::path& file : files) {
        const fs::path kept = scratch / "kept";
        fs::rename(file, kept);
        for (const hv::test::SpecialFile kind : hv::test::everySpecialFile) {
            SCOPED_TRACE(fs::relative(file, folder.path()).string() + " as a " + hv::test::specialFileName(kind));
            ASSERT_TRUE(hv::test::makeSpecialFile(file, kind));
            const auto [result, took] = hv::test::runQuickInChildProcess([&] { return loadDrawAndCapture(saver, configuration); },
                allowed + std::chrono::seconds(2), allowed);
            fs::remove(file);
            fs::remove(file.string() + ".fifo");
            ASSERT_FALSE(result.contains("timedOut")) << "a reader blocked";
            ASSERT_FALSE(result.is_discarded()) << "the child crashed";
            EXPECT_LT(took, allowed);
            // A settings file that cannot be read is a clean fallback: the saver runs.
            const std::string name = file.filename().string();
            const char* expectedState = file == settings ? "ready" : name == "Quotes.json" || name == "Compatibility.json" ? "fallback" : nullptr;
            if (expectedState) {
                EXPECT_EQ(result.value("state", ""), expectedState) << result.dump();
            }
            // The capture reads the core framework's watermark; the branding
            // framework's copy is for the logo export.
            if (name == "Halvorn-ice-preview.png" && file.parent_path().parent_path().filename() == "HVCoreScreenSaver.framework") {
                EXPECT_EQ(result.value("capture", ""), "previewWatermarkUnavailable") << result.dump();
            }
        }
        fs::rename(kept, file);
    }
}

} // namespace SpecialFilesInASaverTests
