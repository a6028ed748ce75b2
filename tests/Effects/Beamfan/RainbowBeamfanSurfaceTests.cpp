/*
 * Draws the same scene through a GPU surface and directly with Cairo, and checks that the two
 * pictures agree, that a GPU failure is reported once and followed by Cairo frames, and that
 * render targets live and die at the right moments. Both paths draw into a fresh bitmap that is
 * the current graphics context, so pictures can be compared pixel by pixel. Failures are provoked
 * through a shared fault plan and an environment variable, both of which must be undone before the
 * next check runs. The last tests follow a failure outward, through the renderer and the view to
 * the diagnostic events and the log.
 */
#include "tests/Effects/EffectTestSupport.h"

#include "Beamfan/BeamfanView.h"
#include "Beamfan/RainbowBeamfanMetal.h"
#include "Beamfan/RainbowBeamfanSurface.h"
#include "HVBuildSettings.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Log.h"
#include "Platform/GPU/GPUShaderLibrary.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"
#include "tests/Platform/ScopedEnvironment.h"
#include "tests/Support/GPUTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace hv::RainbowBeamfanSurfaceTests {
namespace {

using Failure = RainbowBeamfanMetal::Failure;

// Both drawing paths get this tuning, the same time and the same seed, so a difference between two
// pictures comes from the way of drawing and not from the scene.
const RainbowBeamfanTuning tuning = RainbowBeamfanTuning::productionDefaults();
constexpr double busyTime = 37.5; // every channel has rays and trails
constexpr std::uint64_t seed = 0x5EED;

// A frame drawn into a fresh bitmap of `width` × `height` points at `scale`.
template<typename Draw>
platform::Image drawn(int width, int height, Draw&& draw, double scale = 1)
{
    // Bitmaps are sized in pixels: 128 × 96 points at scale 2 become 256 × 192 pixels.
    auto context = platform::BitmapContext::make(int(width * scale), int(height * scale), scale);
    // Must stay in place while `draw` runs: the frame helpers below ignore the context they are
    // handed and reach this bitmap as the current one.
    platform::CurrentGraphicsContext current(context.get());
    draw(context->bounds(), *context);
    return context->makeImage();
}

platform::Image cairoFrame(int width, int height, double time = busyTime, double scale = 1)
{
    // Goes straight to the Cairo drawing without a surface, which makes it the reference picture
    // for the GPU frames as well as for the fallback frames.
    return drawn(width, height, [&](platform::Rect in, platform::GraphicsContext&) { RainbowBeamfan::draw(in, time, seed, tuning, false); }, scale);
}

// Differences between two pictures of the same size: the mean over all
// channels, and the largest square of pixels that differ by more than `far`
// in some channel (a misplaced ray shows as a blob; antialiasing differences
// stay on edges).
struct Difference {
    double mean = 0;
    int largestBlob = 0;
};

// Loops over the size of `a` and reads `b` at the same positions, so the caller must pass pictures
// of equal, nonzero size. A difference of exactly `far` does not count as far.
Difference compare(const platform::Image& a, const platform::Image& b, int far = 48)
{
    Difference result;
    const int w = a.pixelWidth();
    const int h = a.pixelHeight();
    std::vector<int> run(std::size_t(w) * h, 0); // side of the largest far square ending here
    double total = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto p = a.pixelAt(x, y);
            const auto q = b.pixelAt(x, y);
            // Alpha is left out, so two pictures that differ in opacity alone compare as equal.
            const int dr = std::abs(p.r - q.r), dg = std::abs(p.g - q.g), db = std::abs(p.b - q.b);
            total += dr + dg + db;
            if (std::max({ dr, dg, db }) <= far)
                continue;
            int side = 1;
            // A pixel in the first row or column has no full set of neighbours, so the largest
            // square ending there has side 1.
            if (x > 0 && y > 0) {
                const auto at = [&](int i, int j) { return run[std::size_t(j) * w + i]; };
                // A square ending here can be one larger than the smallest of those ending to the
                // left, above and diagonally. Neighbours of 2, 2 and 1 give 2; a neighbour that is
                // not far still holds 0 and brings the side back to 1.
                side = 1 + std::min({ at(x - 1, y), at(x, y - 1), at(x - 1, y - 1) });
            }
            run[std::size_t(y) * w + x] = side;
            result.largestBlob = std::max(result.largestBlob, side);
        }
    }
    // Divides by the three colour channels of each pixel: if red alone is off by 3 everywhere, the
    // mean is 1.
    result.mean = total / (3.0 * w * h);
    return result;
}

platform::Image upsideDown(const platform::Image& image)
{
    // Rows are moved whole, by their length in bytes, so the order of pixels within a row stays as
    // it was. With 96 rows, row 0 of the result is row 95 of the source.
    const std::size_t row = std::size_t(image.bytesPerRow());
    std::vector<std::uint8_t> flipped(image.pixels().size());
    for (int y = 0; y < image.pixelHeight(); ++y)
        std::copy_n(image.data() + row * std::size_t(image.pixelHeight() - 1 - y), row, flipped.data() + row * std::size_t(y));
    return *platform::Image::make(image.pixelWidth(), image.pixelHeight(), std::move(flipped));
}

// Collects what the surfaces of a test do: calls of the default maker, reported errors and log
// entries. Each test gets a new fixture, so the counts start from zero.
class RainbowBeamfanSurfaceTest : public GPUTest {
protected:
    void SetUp() override
    {
        GPUTest::SetUp();
        // Installed after the base set-up, so messages logged during that set-up do not reach the
        // entries the tests count.
        m_log = std::make_shared<platform::CaptureLogSink>();
        platform::LogSink::setShared(m_log);
    }
    void TearDown() override
    {
        // Puts the shared sink back, or later tests would go on logging into this fixture's
        // capture.
        platform::LogSink::resetShared();
        GPUTest::TearDown();
    }

    // A surface on the test's device whose failures are collected.
    std::unique_ptr<RainbowBeamfanSurface> surface(RainbowBeamfanSurface::RendererMaker maker = {})
    {
        // The default maker counts its calls; a test that passes its own maker has to count for
        // itself. This maker and the reporter both hold `this`, so a surface must not outlive the
        // fixture.
        if (!maker)
            maker = [this] { ++makerCalls; return RainbowBeamfanMetal::make(device); };
        return std::make_unique<RainbowBeamfanSurface>(std::move(maker), [this](const platform::Error& error) { reported.push_back(error); });
    }

    // Takes the same defaults as `cairoFrame`, so calls with equal arguments show the same scene.
    platform::Image surfaceFrame(RainbowBeamfanSurface& s, int width, int height, double time = busyTime, double scale = 1)
    {
        return drawn(width, height, [&](platform::Rect in, platform::GraphicsContext&) { s.draw(in, time, seed, tuning, false); }, scale);
    }

    std::vector<platform::LogEntry> logEntries() const { return m_log->entries(); }

    int makerCalls = 0;
    // Gathers the errors of every surface made through `surface()`, so a test that loops over
    // cases has to clear it between them.
    std::vector<platform::Error> reported;

private:
    std::shared_ptr<platform::CaptureLogSink> m_log;
};

TEST_F(RainbowBeamfanSurfaceTest, TheGPUPictureMatchesTheCairoPicture)
{
    for (const double scale : { 1.0, 2.0 }) {
        SCOPED_TRACE(scale);
        auto s = surface();
        const platform::Image gpu = surfaceFrame(*s, 128, 96, busyTime, scale);
        // Checked before the comparison: had the surface fallen back, Cairo would be compared with
        // itself and the test would pass without any GPU picture.
        ASSERT_TRUE(s->usingMetal());
        EXPECT_TRUE(reported.empty());
        const platform::Image cairo = cairoFrame(128, 96, busyTime, scale);
        ASSERT_EQ(gpu.pixelWidth(), cairo.pixelWidth());
        const Difference difference = compare(gpu, cairo);
        // The two limits catch different mistakes. The mean rises with a faint error all over the
        // picture, while the blob limit fails on a single 3 × 3 square of far pixels that would
        // hardly move the mean.
        EXPECT_LT(difference.mean, 1.5);
        EXPECT_LE(difference.largestBlob, 2);
        // Upright: the picture upside down differs far more.
        EXPECT_GT(compare(upsideDown(gpu), cairo).mean, 4 * difference.mean);
    }
}

TEST_F(RainbowBeamfanSurfaceTest, TheSoftwareDeviceDrawsWithFourSamplesAndSaysSoOnce)
{
    // The second frame shows another moment through the same surface, so a renderer made per frame
    // or a line logged per frame would show up as a count of 2.
    auto s = surface();
    (void)surfaceFrame(*s, 128, 96);
    (void)surfaceFrame(*s, 128, 96, busyTime + 1);
    ASSERT_NE(s->renderer(), nullptr);
    EXPECT_EQ(s->renderer()->sampleCount(), 4);
    EXPECT_EQ(makerCalls, 1);
    const std::string expected = std::string(build::CollectionIdentifierPrefix) + ".savers.Beamfan live rendering uses Metal with 4 antialiasing samples";
    int lines = 0;
    for (const auto& entry : logEntries()) {
        // Counts this exact message and passes over other entries, so further log lines do not
        // disturb the test.
        if (entry.message == expected) {
            ++lines;
            EXPECT_EQ(entry.subsystem, std::string(build::CollectionIdentifierPrefix) + ".savers");
            EXPECT_EQ(entry.category, "rendering");
            EXPECT_EQ(entry.level, platform::LogLevel::Debug);
        }
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(RainbowBeamfanSurfaceTest, AFailureIsReportedOnceAndCairoDrawsFromThenOn)
{
    // Says when the fault begins. With `beforeMaking` the renderer cannot be made at all; with
    // `afterMaking` it is made and then fails while drawing its first frame.
    enum class Planned { never, beforeMaking, afterMaking };
    struct Case {
        const char* name;
        Planned planned; // never: the maker fails by itself
        platform::GPUFaultKind fault;
        std::int64_t code;
        // A refused submission keeps the platform's own error domain, while the other cases carry
        // the renderer's. Code 4 therefore occurs in both and means nothing without its domain.
        const char* domain;
    };
    const Case cases[] = {
        { "the maker fails", Planned::never, platform::GPUFaultKind::device, 0, RainbowBeamfanMetal::errorDomain },
        { "no multisampling", Planned::beforeMaking, platform::GPUFaultKind::multisample, 1, RainbowBeamfanMetal::errorDomain },
        { "no command buffer", Planned::afterMaking, platform::GPUFaultKind::commandBuffer, 5, RainbowBeamfanMetal::errorDomain },
        { "no render encoder", Planned::afterMaking, platform::GPUFaultKind::encoder, 5, RainbowBeamfanMetal::errorDomain },
        { "no textures", Planned::afterMaking, platform::GPUFaultKind::texture, 4, RainbowBeamfanMetal::errorDomain },
        { "the submission is refused", Planned::afterMaking, platform::GPUFaultKind::submission, 4, platform::gpuErrorDomain },
    };
    const platform::Image cairo = cairoFrame(128, 96);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        int calls = 0;
        auto s = surface([&]() -> platform::ErrorOr<std::unique_ptr<RainbowBeamfanMetal>> {
            ++calls;
            if (c.planned == Planned::never)
                return RainbowBeamfanMetal::error(Failure::device);
            if (c.planned == Planned::beforeMaking)
                platform::GPUFaultPlan::failAll(c.fault);
            auto made = RainbowBeamfanMetal::make(device);
            // For `beforeMaking` this repeats the plan already in force. For `afterMaking` it
            // starts here, once the renderer exists, so the maker succeeds and the fault meets the
            // first frame.
            platform::GPUFaultPlan::failAll(c.fault);
            return made;
        });
        // Frame 0 is the one that fails, and it too must equal the Cairo picture byte for byte:
        // the fallback draws within the same call and leaves nothing of the GPU attempt behind.
        // Frames 1 and 2 show that the choice lasts.
        for (int frame = 0; frame < 3; ++frame) {
            const platform::Image picture = surfaceFrame(*s, 128, 96);
            EXPECT_FALSE(s->usingMetal());
            EXPECT_EQ(picture.pixels(), cairo.pixels());
        }
        // Comes before the assertions, because a failed `ASSERT` leaves the test at once and the
        // plan would carry over into the next one.
        platform::GPUFaultPlan::reset();
        // Three frames were drawn but the maker ran once: after a failure the surface drops its
        // renderer and does not ask for another.
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(s->attempted());
        EXPECT_EQ(s->renderer(), nullptr);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].domain, c.domain);
        EXPECT_EQ(reported[0].code, c.code);
    }
}

TEST_F(RainbowBeamfanSurfaceTest, UnusableRastersDrawWithCairoWithoutTryingTheGPU)
{
    auto s = surface();
    // 50 × 50 pixels is below the smallest raster.
    EXPECT_EQ(surfaceFrame(*s, 50, 50).pixels(), cairoFrame(50, 50).pixels());
    // A rotated context.
    auto rotated = [&](auto&& draw) {
        // Drawing happens inside the callback, where the turned bitmap is still current. Both
        // paths go through this helper and so get the same rotation.
        return drawn(128, 96, [&](platform::Rect, platform::GraphicsContext& context) {
            context.translate(64, 48);
            context.rotate(0.3);
            draw(platform::Rect { -40, -30, 80, 60 });
        });
    };
    const auto gpu = rotated([&](platform::Rect in) { s->draw(in, busyTime, seed, tuning, false); });
    const auto cairo = rotated([&](platform::Rect in) { RainbowBeamfan::draw(in, busyTime, seed, tuning, false); });
    EXPECT_EQ(gpu.pixels(), cairo.pixels());
    // An unusable raster is not a failure: nothing was attempted or reported, so the surface
    // remains free to use the GPU for a later frame.
    EXPECT_FALSE(s->attempted());
    EXPECT_FALSE(s->usingMetal());
    EXPECT_EQ(makerCalls, 0);
    EXPECT_TRUE(reported.empty());
    // A later usable frame still tries.
    (void)surfaceFrame(*s, 128, 96);
    EXPECT_TRUE(s->usingMetal());
}

TEST_F(RainbowBeamfanSurfaceTest, TargetsAreKeptForOneSizeAndRemadeAfterAResizeOrARelease)
{
    auto s = surface();
    (void)surfaceFrame(*s, 128, 96);
    // This pointer is used to the end of the test, which relies on the surface keeping one
    // renderer through resizes and releases; only the targets are replaced.
    auto* renderer = s->renderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->targetAllocationCount(), 1);
    (void)surfaceFrame(*s, 128, 96, busyTime + 0.5);
    EXPECT_EQ(renderer->targetAllocationCount(), 1);
    (void)surfaceFrame(*s, 160, 96);
    // The count is a running total that a release does not lower: 1 after the first frame, still 1
    // at the same size, 2 after the resize and 3 after the release.
    EXPECT_EQ(renderer->targetAllocationCount(), 2);
    s->releaseTargets();
    EXPECT_FALSE(renderer->hasTargets());
    // Without targets the surface no longer counts as using Metal, although its renderer is still
    // there; the next frame turns this back to true.
    EXPECT_FALSE(s->usingMetal());
    (void)surfaceFrame(*s, 160, 96);
    EXPECT_EQ(renderer->targetAllocationCount(), 3);
    EXPECT_TRUE(s->usingMetal());
    EXPECT_TRUE(renderer->hasTargets());
}

TEST_F(RainbowBeamfanSurfaceTest, RaysWithoutAWedgeGiveOpaqueBlackAndTheRayLimitHolds)
{
    auto made = RainbowBeamfanMetal::make(device);
    ASSERT_TRUE(made) << made.error().description;
    // The first star opens the result and the second the owning pointer, so `made` has to stay
    // alive as long as this reference.
    auto& renderer = **made;
    const RainbowBeamfanMetal::Raster raster { { 0, 0, 64, 64 }, 64, 64 };
    RainbowBeamfanRay still;
    // Start and end coincide, which leaves the ray no direction to open a wedge along, even with
    // width, alpha and brightness set to visible values.
    still.source = still.end = { 10, 10 };
    still.width = 4;
    still.alpha = 1;
    still.brightness = 1;
    still.saturation = 1;
    still.glow = 1;
    for (const auto& rays : { std::vector<RainbowBeamfanRay> {}, std::vector<RainbowBeamfanRay> { still } }) {
        auto image = renderer.image(rays, raster);
        ASSERT_TRUE(image) << image.error().description;
        // Steps of 7 visit 0, 7, … 63 and so include the first and last row and column.
        for (int y = 0; y < 64; y += 7)
            for (int x = 0; x < 64; x += 7)
                ASSERT_EQ(image->pixelAt(x, y), (platform::PixelRGBA8 { 0, 0, 0, 255 }));
    }
    // 915 glowing rays fill the vertex buffer exactly; one more is refused.
    RainbowBeamfanRay ray = still;
    // Now the ray has a length, so each copy takes up room in the vertex buffer.
    ray.end = { 50, 40 };
    ray.alpha = 0.01;
    EXPECT_TRUE(renderer.image(std::vector<RainbowBeamfanRay>(915, ray), raster));
    auto refused = renderer.image(std::vector<RainbowBeamfanRay>(916, ray), raster);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), RainbowBeamfanMetal::error(Failure::allocation));
    EXPECT_EQ(refused.error().code, 4);
}

TEST_F(RainbowBeamfanSurfaceTest, RenderersFailWithTheCaseOfTheRefusedCall)
{
    struct Case {
        platform::GPUFaultKind fault;
        std::int64_t code;
        const char* domain;
    };
    const Case cases[] = {
        { platform::GPUFaultKind::queue, 2, RainbowBeamfanMetal::errorDomain },
        { platform::GPUFaultKind::pipeline, 3, platform::gpuErrorDomain }, // the pipeline's own error
        { platform::GPUFaultKind::buffer, 4, RainbowBeamfanMetal::errorDomain },
    };
    for (const Case& c : cases) {
        // Refuses the first call of this kind, and the plan is cleared right after the attempt so
        // that it cannot touch the next case.
        platform::GPUFaultPlan::failNth(c.fault, 1);
        auto made = RainbowBeamfanMetal::make(device);
        platform::GPUFaultPlan::reset();
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error().domain, c.domain);
        EXPECT_EQ(made.error().code, c.code);
    }
    EXPECT_EQ(RainbowBeamfanMetal::make(nullptr).error(), RainbowBeamfanMetal::error(Failure::device));
    EXPECT_EQ(RainbowBeamfanMetal::error(Failure::image).code, 7);

    // A device that offers one sample only: no renderer, whatever count is
    // preferred, rather than one that draws jagged rays.
    for (const int preferred : { 8, 4, 1 }) {
        // Refuses every multisample query, so the result does not depend on how many sample counts
        // are tried or in which order.
        platform::GPUFaultPlan::failAll(platform::GPUFaultKind::multisample);
        auto aliased = RainbowBeamfanMetal::make(device, preferred);
        platform::GPUFaultPlan::reset();
        ASSERT_FALSE(aliased) << preferred;
        EXPECT_EQ(aliased.error(), RainbowBeamfanMetal::error(Failure::antialiasing));
        EXPECT_EQ(aliased.error().code, 1);
        // Any preference but 8 asks for 4, which the software device offers.
        auto made = RainbowBeamfanMetal::make(device, preferred);
        ASSERT_TRUE(made) << made.error().description;
        // A preference of 8 ends at 4 as well, since this device does not offer 8.
        EXPECT_EQ((*made)->sampleCount(), 4);
    }

    // Without a device (none offered, or refused) the default renderer fails with `device`.
    for (const bool hidden : { true, false }) {
        // The two rounds reach the same error by different ways: first the variable hides the
        // device, then it has no value and the planned fault refuses the device.
        ScopedEnvironment choice("HV_GPU_DEVICE", hidden ? std::optional<std::string>("none") : std::nullopt);
        if (!hidden)
            platform::GPUFaultPlan::failNth(platform::GPUFaultKind::device, 1);
        // The default device is remembered between calls; without this reset the renderer could
        // get one found earlier, and neither the variable nor the fault would matter.
        platform::GPUDevice::resetSystemDefault();
        auto none = RainbowBeamfanMetal::make();
        platform::GPUFaultPlan::reset();
        ASSERT_FALSE(none);
        EXPECT_EQ(none.error(), RainbowBeamfanMetal::error(Failure::device));
    }
    // Done after the loop, when the variable has its old value again, so later tests look the
    // device up afresh.
    platform::GPUDevice::resetSystemDefault();
}

TEST_F(RainbowBeamfanSurfaceTest, LargeRastersUseFewerSamplesWithinTheMemoryLimit)
{
    auto made = RainbowBeamfanMetal::make(device);
    ASSERT_TRUE(made);
    const auto samplesFor = [&](int w, int h) { return (*made)->samplesFor({ { 0, 0, double(w), double(h) }, w, h }); };
    EXPECT_EQ(samplesFor(1920, 1080), 4);
    EXPECT_EQ(samplesFor(5000, 5000), 4);            // 25 M pixels × 5 × 4 bytes = 500 MB
    // Four samples would need 8192 × 4394 × 5 × 4 bytes, about 720 MB, by the sum used in the line
    // above.
    EXPECT_EQ(samplesFor(8192, 4394), std::nullopt); // 36 M pixels: only one sample would fit, and one is never used
}

TEST_F(RainbowBeamfanSurfaceTest, RastersCoverWholeDevicePixels)
{
    auto context = platform::BitmapContext::make(400, 300, 2);
    // At scale 2 the rectangle spans pixels 20.5 to 220.5 across. Its edges move outward to 20 and
    // 221, which gives 201 pixels or 100.5 points. Down it spans 41 to 141, already whole, and
    // stays at 100 pixels.
    const auto raster = RainbowBeamfanMetal::raster({ 10.25, 20.5, 100, 50 }, *context);
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->width, 201);
    EXPECT_EQ(raster->height, 100);
    EXPECT_EQ(raster->bounds, (platform::Rect { 10, 20.5, 100.5, 50 }));
    context->scale(1, -1); // mirroring is fine
    // After the flip, y from -100 to -50 lies where 50 to 100 lay before.
    EXPECT_TRUE(RainbowBeamfanMetal::raster({ 0, -100, 100, 50 }, *context));
    EXPECT_FALSE(RainbowBeamfanMetal::raster({ 0, 0, 31.5, 100 }, *context));       // 63 pixels wide
    EXPECT_FALSE(RainbowBeamfanMetal::raster({ 0, 0, 4097, 100 }, *context));       // wider than 8192 pixels
    // Each side is 8000 pixels, within the limit of 8192, so it is the area of 64 M pixels that
    // rules this one out.
    EXPECT_FALSE(RainbowBeamfanMetal::raster({ 0, 0, 4000, 4000 }, *context));      // above 36 M pixels
    // Comparisons with NaN are false, so a plain check against an upper limit would let it
    // through.
    EXPECT_FALSE(RainbowBeamfanMetal::raster({ 0, 0, NAN, 100 }, *context));
}

TEST_F(RainbowBeamfanSurfaceTest, TheClassicLookAndResetsReleaseTheTargets)
{
    BeamfanRenderer renderer(BeamfanSettings(), false, true, [this](const platform::Error& error) { reported.push_back(error); });
    // Held across `reset` and `setSettings`, so the renderer must keep the same surface object
    // through both.
    auto* s = renderer.rainbowSurface();
    ASSERT_NE(s, nullptr);
    auto frame = [&](std::uint64_t index) {
        (void)drawn(128, 96, [&](platform::Rect in, platform::GraphicsContext&) { renderer.render(in, { index, 75, seed }); });
    };
    frame(2000);
    ASSERT_TRUE(s->usingMetal()) << (reported.empty() ? "" : reported[0].description);
    ASSERT_TRUE(s->renderer()->hasTargets());
    renderer.reset();
    EXPECT_FALSE(s->renderer()->hasTargets());
    frame(2001);
    EXPECT_TRUE(s->renderer()->hasTargets());
    BeamfanSettings classic;
    classic.appearance = BeamfanAppearance::classic;
    renderer.setSettings(classic);
    // The release is checked after a classic frame has been drawn, not directly after the settings
    // change.
    frame(2002);
    EXPECT_FALSE(s->renderer()->hasTargets());
    EXPECT_FALSE(s->usingMetal());
    EXPECT_EQ(BeamfanRenderer().rainbowSurface(), nullptr);
    EXPECT_TRUE(reported.empty());
}

TEST_F(RainbowBeamfanSurfaceTest, TheViewTurnsAGPUFailureIntoAFailureAndARecovery)
{
    // Clears the registry at both ends of the test, so no router from another test receives these
    // events or stays behind.
    HVSaverDiagnosticRouter::resetRegistryForTesting();
    effects::test::TemporaryDirectory folder;
    effects::test::writeBundleInfo(folder.path() / "Beamfan.saver", "com.example.beamfan.gpu");
    auto bundle = platform::Bundle::open((folder.path() / "Beamfan.saver").string());
    ASSERT_TRUE(bundle);
    auto context = HVSaverContext::make(bundle);
    ASSERT_TRUE(context);
    auto recorder = effects::test::EventRecorder::registerFor(bundle);
    auto view = BeamfanView::make({ 0, 0, 128, 96 }, false, *context, platform::ScreenSaverDefaults::makeInMemory("com.example.beamfan.gpu"));
    ASSERT_TRUE(view);
    {
        // A machine without a GPU.
        ScopedEnvironment choice("HV_GPU_DEVICE", "none");
        platform::GPUDevice::resetSystemDefault();
        // Two frames must give two events in all, a failure and then a recovery, and not a pair
        // for each frame.
        for (std::uint64_t index : { 10u, 11u })
            (void)drawn(128, 96, [&](platform::Rect in, platform::GraphicsContext&) { view->beamfanRenderer().render(in, { index, 75, seed }); });
    }
    // Stands outside the block because the variable must be restored first; otherwise the device
    // would be looked up as hidden again.
    platform::GPUDevice::resetSystemDefault();
    ASSERT_EQ(recorder->events.size(), 2u);
    const auto& failure = recorder->events[0];
    EXPECT_EQ(*failure.find("event")->text(), "failure");
    EXPECT_EQ(*failure.find("category")->text(), "rendering");
    EXPECT_EQ(*failure.find("reason")->text(), "rainbowMetalUnavailable");
    EXPECT_EQ(*failure.find("resource")->text(), "rainbow-beamfan");
    EXPECT_EQ(*failure.find("action")->text(), "use-quartz");
    EXPECT_EQ(*failure.find("domain")->text(), RainbowBeamfanMetal::errorDomain);
    const auto& recovery = recorder->events[1];
    EXPECT_EQ(*recovery.find("event")->text(), "recovery");
    EXPECT_EQ(*recovery.find("action")->text(), "quartz-selected");
    EXPECT_EQ(*recovery.find("domain")->text(), "");
    HVSaverDiagnosticRouter::resetRegistryForTesting();
}

TEST_F(RainbowBeamfanSurfaceTest, TheDefaultReporterWritesOneErrorLine)
{
    RainbowBeamfanSurface::defaultFailureReporter()(RainbowBeamfanMetal::error(Failure::queue));
    const auto entries = logEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, platform::LogLevel::Error);
    EXPECT_EQ(entries[0].category, "rendering");
    // The line ends in the privacy marker where the error's own text would stand, so the details
    // do not appear in the captured message.
    EXPECT_EQ(entries[0].message, std::string(build::CollectionIdentifierPrefix)
            + ".savers.Beamfan Rainbow Metal rendering unavailable; continuing with Quartz: " + std::string(platform::logPrivateMarker));
}

} // namespace
} // namespace hv::RainbowBeamfanSurfaceTests
