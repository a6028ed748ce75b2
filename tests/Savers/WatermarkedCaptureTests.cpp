// A capture with the ice watermark, end to end: the host's way into the
// built Starfold saver, the entry view forwarding the request, the effect's
// view drawing the frame and the saver's own core framework finding the
// watermark in its own bundle.

#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/ImageIO.h"
#include "tests/Platform/FoundationFixtures.h"
#include "tests/Savers/SaverTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace WatermarkedCaptureTests {

namespace {

namespace fs = std::filesystem;
using namespace hv::savers::test;
using nlohmann::json;
using platform::Value;

constexpr int width = 320;
constexpr int height = 200;

Value captureRequest(const char* watermark)
{
    return Value(Value::Dictionary {
        { "schema", Value(std::int64_t(1)) },
        { "width", Value(std::int64_t(width)) },
        { "height", Value(std::int64_t(height)) },
        { "frameIndex", Value(std::int64_t(90)) },
        { "framesPerSecond", Value(std::int64_t(30)) },
        { "seed", Value("7") },
        { "watermark", Value(watermark) },
    });
}

std::string textOf(const Value& reply, const char* key)
{
    const Value* value = reply.find(key);
    return value && value->text() ? *value->text() : std::string();
}

// Captures the same frame without and with the watermark and writes each
// PNG into `folder`, named after its watermark.
json captureBoth(const fs::path& folder)
{
    const auto view = loadSaverView(builtStarfoldSaver(), { { 0, 0 }, { 640, 400 } }, folder / "config");
    if (!view)
        return { { "error", "no view" } };
    json out;
    for (const char* watermark : { "none", "ice-v1" }) {
        const auto reply = platform::Runtime::shared().perform(*view, "hvSaverCaptureFrameV1:", captureRequest(watermark)).value_or(Value());
        const Value* ok = reply.find("ok");
        out[watermark] = { { "ok", ok && ok->boolean().value_or(false) }, { "watermark", textOf(reply, "watermark") }, { "reason", textOf(reply, "reason") } };
        if (const Value* png = reply.find("png"); png && png->data())
            std::ofstream(folder / (std::string(watermark) + ".png"), std::ios::binary)
                .write(reinterpret_cast<const char*>(png->data()->data()), static_cast<std::streamsize>(png->data()->size()));
    }
    return out;
}

TEST(WatermarkedCapture, ThroughTheStarfoldSaverDrawsTheIceWordmarkAtTheBottom)
{
    platform::testing::TemporaryDirectory folder;
    const auto result = runInChildProcess([&] { return captureBoth(folder.path()); });
    ASSERT_FALSE(result.is_discarded());
    ASSERT_FALSE(result.contains("error")) << result.dump();
    for (const char* watermark : { "none", "ice-v1" }) {
        EXPECT_EQ(result[watermark]["ok"], true) << watermark << ": " << result[watermark]["reason"];
        EXPECT_EQ(result[watermark]["watermark"], watermark);
    }

    const auto plain = platform::ImageIO::readFile((folder.path() / "none.png").string());
    const auto marked = platform::ImageIO::readFile((folder.path() / "ice-v1.png").string());
    ASSERT_TRUE(plain && marked);
    ASSERT_EQ(marked->pixelWidth(), width);
    ASSERT_EQ(marked->pixelHeight(), height);

    // The wordmark rests 5 % above the bottom and is far wider than tall, so
    // the upper half of the frame and the strip below it are untouched; the
    // band between is where it shows.
    int changedAbove = 0, changedBand = 0, changedBelow = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (plain->pixelAt(x, y) == marked->pixelAt(x, y))
                continue;
            if (y < height / 2)
                ++changedAbove;
            else if (y < height - height / 20)
                ++changedBand;
            else
                ++changedBelow;
        }
    }
    EXPECT_EQ(changedAbove, 0);
    EXPECT_EQ(changedBelow, 0);
    EXPECT_GT(changedBand, width * height / 50);
}

} // namespace

} // namespace WatermarkedCaptureTests
