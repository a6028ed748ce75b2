/*
 * Drives the loading of the Aurora Glass shader through its failure cases, then checks what the
 * effect paints. The availability answer is kept for the process, so a case sets the device and
 * the resource directory first, calls reset() next and only then asks. The log lines come from the
 * capturing log of the base fixture. The pixel checks draw one glass bar both through the effect
 * and directly, so that any difference comes from the effect.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassResources.h"

#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Graphics/BitmapContext.h"
#include "tests/HVBrandingKit/AuroraCaptureTestSupport.h"
#include "tests/HVBrandingKit/AuroraGlassTestSupport.h"
#include "tests/Platform/ScopedEnvironment.h"
#include "tests/Support/GPUTestSupport.h"

namespace HVRainbowAuroraGlassResourcesTests {

using hv::HVRainbowAuroraGlassResources;

namespace {

class AuroraGlassResources : public auroratest::AuroraGlassTest {
protected:
    void TearDown() override
    {
        // The override is static and outlives the test. Left set, it would send later tests to
        // this test's folder for their library.
        hv::HVBrandingResources::setResourceDirectoryOverride(std::nullopt);
        AuroraGlassTest::TearDown();
    }

    platform::testing::TemporaryDirectory folder;
};

// Each way the shader can be missing: one error line, once per process, and
// the plain ice wordmark from then on.
TEST_F(AuroraGlassResources, EachFallbackLogsOnceAndStays)
{
    // Only two of the three bad directories get a file. Nothing is written to "empty", so that row
    // finds no library at all.
    platform::testing::writeFile(folder / "damaged" / "default.metallib", "HVSL damaged");
    auroratest::writeLibraryWithout(folder / "lacking" / "default.metallib", HVRainbowAuroraGlassResources::functionName);
    const struct {
        const char* what;
        const char* device;
        std::optional<std::string> resources; // none: the framework's own
        const char* line;                      // none: available
    } table[] = {
        { "no device", "none", std::nullopt, "Metal unavailable; retaining static Ice wordmark" },
        { "no library", "software", (folder / "empty").string(), "Aurora Glass library unavailable; retaining static Ice wordmark: <private>" },
        { "a damaged library", "software", (folder / "damaged").string(), "Aurora Glass library unavailable; retaining static Ice wordmark: <private>" },
        { "no function", "software", (folder / "lacking").string(), "Aurora Glass shader unavailable; retaining static Ice wordmark" },
        { "all there", "software", std::nullopt, nullptr },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        ScopedEnvironment device("HV_GPU_DEVICE", row.device);
        // The default device is reset after the variable changes, and the kept answer after both
        // device and directory are in place, so the first available() below judges this row's
        // setup and not the last one's.
        platform::GPUDevice::resetSystemDefault();
        hv::HVBrandingResources::setResourceDirectoryOverride(row.resources);
        HVRainbowAuroraGlassResources::reset();
        log->clear();
        EXPECT_EQ(HVRainbowAuroraGlassResources::available(), row.line == nullptr);
        // The log is read after this second call, so a repeat that logged again would show as two
        // entries.
        EXPECT_EQ(HVRainbowAuroraGlassResources::available(), row.line == nullptr) << "the answer is kept";
        const auto entries = log->entries();
        if (!row.line) {
            EXPECT_TRUE(entries.empty());
            EXPECT_NE(HVRainbowAuroraGlassResources::shaders(), nullptr);
            // A row without a line has no entry to look at, so it must leave before entries[0] is
            // read.
            continue;
        }
        ASSERT_EQ(entries.size(), 1u) << "one line per process";
        EXPECT_EQ(entries[0].message, row.line);
        EXPECT_EQ(entries[0].category, "RainbowAuroraGlass");
        EXPECT_EQ(entries[0].level, platform::LogLevel::Error);
        EXPECT_TRUE(entries[0].subsystem.ends_with(".HVBrandingKit")) << entries[0].subsystem;
        // Even with everything back, the answer stands until a reset.
        hv::HVBrandingResources::setResourceDirectoryOverride(std::nullopt);
        EXPECT_FALSE(HVRainbowAuroraGlassResources::available());
        EXPECT_EQ(log->entries().size(), 1u);
    }
    platform::GPUDevice::resetSystemDefault();
}

TEST_F(AuroraGlassResources, TheEffectTintsTheDrawnGlassOrDrawsNothing)
{
    // The order is the rectangle's four numbers, the phase, the amount and the flag, with true
    // passed as 1 and false as 0.
    EXPECT_EQ(HVRainbowAuroraGlassResources::shaderArguments({ 1, 2, 300, 80 }, 1.5, 0.595, true),
        (std::vector<float> { 1, 2, 300, 80, 1.5f, 0.595f, 1 }));
    EXPECT_EQ(HVRainbowAuroraGlassResources::shaderArguments({ 0, 0, 10, 10 }, 0, 1, false).back(), 0);

    const platform::Size size { 120, 40 };
    // The bar covers x 10 to 110 and y 10 to 30, so pixel (60, 20) lies in its middle and (2, 2)
    // well outside it.
    const auto glass = [&](platform::GraphicsContext& context) {
        context.setFillColor(platform::Color::rgb(0.8, 0.88, 1));
        context.fillRect({ { 10, 10 }, { 100, 20 } });
    };
    const auto drawn = [&](double amount) {
        auto context = platform::BitmapContext::make(120, 40);
        // Phase 1 and the flag stay fixed, so the two pictures can differ only through the amount.
        const bool tinted = HVRainbowAuroraGlassResources::drawEffect(
            HVRainbowAuroraGlassResources::shaderArguments({ { 0, 0 }, size }, 1, amount, false), size, 1, glass, *context, { { 0, 0 }, size });
        return std::make_pair(tinted, context->makeImage());
    };
    const auto [plain, plainImage] = drawn(0);
    const auto [tinted, tintedImage] = drawn(1);
    ASSERT_TRUE(plain && tinted);
    auto direct = platform::BitmapContext::make(120, 40);
    glass(*direct);
    EXPECT_EQ(plainImage.pixelAt(60, 20), direct->makeImage().pixelAt(60, 20)) << "amount 0 changes nothing";
    EXPECT_NE(tintedImage.pixelAt(60, 20), plainImage.pixelAt(60, 20));
    EXPECT_EQ(tintedImage.pixelAt(60, 20).a, 255);
    EXPECT_EQ(tintedImage.pixelAt(2, 2), (platform::PixelRGBA8 {})) << "the ground stays clear";

    // The directory has no library and reset() drops the good answer from above, so drawEffect
    // must report false and leave the context untouched.
    hv::HVBrandingResources::setResourceDirectoryOverride((folder / "empty").string());
    HVRainbowAuroraGlassResources::reset();
    auto context = platform::BitmapContext::make(120, 40);
    EXPECT_FALSE(HVRainbowAuroraGlassResources::drawEffect({}, size, 1, glass, *context, { { 0, 0 }, size }));
    EXPECT_EQ(context->makeImage().pixelAt(60, 20), (platform::PixelRGBA8 {})) << "nothing drawn: the caller draws the plain wordmark";
}

} // namespace

} // namespace HVRainbowAuroraGlassResourcesTests
