/*
 * Drives the water renderer on a test device and compares its height fields, drop lists, colour
 * table and pictures with what they should be. A renderer is made, resized to a grid and then
 * given frames, and each frame stamps its drops, steps the wave once and draws the result. The
 * expected heights come from a CPU model that has to add drops and step in that same order.
 * Failures are provoked through a fault plan or a replaced shader library, both of which outlast a
 * single call and so are cleared between cases. Resizing and drawing return an optional failure,
 * so an empty result means success.
 */
#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterRenderer.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterSimulationPoint.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterUniforms.h"
#include "Platform/GPU/GPUBuffer.h"
#include "Platform/GPU/GPUShaderLibrary.h"
#include "tests/HVBrandingKit/WaterTestSupport.h"
#include "tests/Platform/FoundationFixtures.h"

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace HVWaterRendererTests {

using namespace hv;
using hv::testing::makeWaterRenderer;
using hv::testing::quietConfiguration;
using hv::testing::readHeights;

namespace {

// The wave on the CPU, as the kernels compute it: drops add a cosine bump,
// then next = (sum of the four neighbours / 2 - previous) × damping, with
// still water outside the grid.
struct CPUWater {
    int width;
    int height;
    // Two time levels of the field, stored row by row and starting as still water.
    std::vector<float> previous, current;

    CPUWater(int w, int h) : width(w), height(h), previous(std::size_t(w * h)), current(std::size_t(w * h)) { }

    float at(const std::vector<float>& field, int x, int y) const
    {
        // Cells beyond the border count as zero and not as copies of the edge, so waves reflect
        // there as from a fixed rim.
        return (x < 0 || y < 0 || x >= width || y >= height) ? 0.0f : field[std::size_t(y * width + x)];
    }

    void addDrop(const HVWaterDrop& drop)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float d = std::hypot(float(x) - drop.position.x, float(y) - drop.position.y);
                // The bump is the full strength at the centre, half at half the radius and zero at
                // the rim. A NaN distance or a zero radius fails this comparison and adds nothing.
                // An infinite radius makes the quotient zero, so every cell gets the full
                // strength.
                if (d < drop.radius)
                    current[std::size_t(y * width + x)] += drop.strength * 0.5f * (1 + std::cos(std::numbers::pi_v<float> * d / drop.radius));
            }
    }

    void step(float damping)
    {
        // The result needs a field of its own, because cells visited later still read the old
        // heights of their neighbours.
        std::vector<float> next(current.size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float sum = at(current, x + 1, y) + at(current, x - 1, y) + at(current, x, y + 1) + at(current, x, y - 1);
                // A single cell of 100 over still water gives each of its four neighbours 50 times
                // the damping, 48.4375 at 0.96875, and itself drops to 0.
                next[std::size_t(y * width + x)] = (sum * 0.5f - at(previous, x, y)) * damping;
            }
        // Current has to move into previous before it is overwritten, or the older time level
        // would be lost.
        previous = std::move(current);
        current = std::move(next);
    }
};

// Squares make troughs count as much as crests, so the sum measures how strong the wave is
// whatever its sign.
double energy(const std::vector<float>& heights)
{
    double sum = 0;
    for (float h : heights)
        sum += double(h) * h;
    return sum;
}

class WaterRendererTest : public GPUTest {
protected:
    std::shared_ptr<platform::GPUDrawable> drawable(int width = 16, int height = 16)
    {
        return platform::GPUDrawable::make(device, width, height, { double(width), double(height) });
    }
};

TEST_F(WaterRendererTest, OneDropSpreadsSymmetricallyAsTheCPUReferenceDoes)
{
    // An odd side puts cell 5 exactly in the middle, five cells from each border, which the mirror
    // checks below rely on.
    constexpr int side = 11;
    auto renderer = makeWaterRenderer(device);
    ASSERT_TRUE(renderer);
    ASSERT_FALSE(renderer->resize({ side, side }));
    auto target = drawable();
    const auto configuration = quietConfiguration();
    const HVWaterDrop drop { { 5, 5 }, 2.5f, 100 };

    CPUWater reference(side, side);
    // The reference takes the drop and one step before the first comparison, because a single
    // frame does both.
    reference.addDrop(drop);
    reference.step(configuration.damping);
    ASSERT_FALSE(renderer->drawFrame(configuration, { drop }, 1.0 / 60, target));
    for (int frame = 0; frame < 6; ++frame) {
        const auto heights = readHeights(*renderer, *renderer->heightTextures()->current);
        ASSERT_EQ(heights.size(), reference.current.size());
        for (std::size_t i = 0; i < heights.size(); ++i)
            ASSERT_NEAR(heights[i], reference.current[i], 1e-3 * 100) << "frame " << frame << " cell " << i;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const float h = heights[std::size_t(y * side + x)];
                // This pair compares a cell with its left-right mirror and with its transpose;
                // combined, the two cover all the symmetries of a square.
                EXPECT_NEAR(h, heights[std::size_t(y * side + (side - 1 - x))], 1e-3) << x << "," << y;
                EXPECT_NEAR(h, heights[std::size_t(x * side + y)], 1e-3) << x << "," << y;
            }
        // Both sides advance only after the comparison, so frame 0 checks the state just after the
        // drop.
        reference.step(configuration.damping);
        ASSERT_FALSE(renderer->drawFrame(configuration, {}, 1.0 / 60, target));
    }
}

TEST_F(WaterRendererTest, DropsAtTheEdgesAndUnusualDropsAreStampedLikeTheReference)
{
    constexpr int width = 9;
    constexpr int height = 7;
    auto renderer = makeWaterRenderer(device);
    ASSERT_FALSE(renderer->resize({ width, height }));
    // The second drop lies past the last cell centre and reaches only cell (8, 6), at distance
    // 0.707, with about 27.2. The NaN position and the zero radius touch no cell, and the infinite
    // radius raises all 63 cells by 1.
    const std::vector<HVWaterDrop> drops {
        { { 0, 0 }, 2.5f, 100 },
        { { 8.5f, 6.5f }, 1.5f, 50 },
        { { std::nanf(""), 3 }, 2, 100 },
        { { 4, 3 }, 0, 100 },
        { { 4, 3 }, std::numeric_limits<float>::infinity(), 1 },
    };
    CPUWater reference(width, height);
    for (const auto& drop : drops)
        reference.addDrop(drop);
    // This has to equal the damping that quietConfiguration() uses when called without an
    // argument.
    reference.step(0.96875f);
    ASSERT_FALSE(renderer->drawFrame(quietConfiguration(), drops, 0.01, drawable()));
    const auto heights = readHeights(*renderer, *renderer->heightTextures()->current);
    ASSERT_EQ(heights.size(), reference.current.size());
    for (std::size_t i = 0; i < heights.size(); ++i)
        EXPECT_NEAR(heights[i], reference.current[i], 0.05) << "cell " << i;
}

TEST_F(WaterRendererTest, EnergyDecaysWithDampingAndNonFiniteDampingTakesTheDefault)
{
    // Gives the energy after 20, 40 and 60 quiet frames that follow one drop. The checks inside
    // are EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns
    // one.
    const auto settle = [&](float damping) {
        auto renderer = makeWaterRenderer(device);
        EXPECT_FALSE(renderer->resize({ 24, 24 }));
        auto target = drawable();
        const auto configuration = quietConfiguration(damping);
        EXPECT_FALSE(renderer->drawFrame(configuration, { { { 12, 12 }, 3, 100 } }, 0.01, target));
        std::vector<double> energies;
        for (int frame = 0; frame < 60; ++frame) {
            EXPECT_FALSE(renderer->drawFrame(configuration, {}, 0.01, target));
            if (frame % 20 == 19)
                energies.push_back(energy(readHeights(*renderer, *renderer->heightTextures()->current)));
        }
        return energies;
    };
    const auto damped = settle(0.9f);
    EXPECT_LT(damped[1], damped[0] * 0.5);
    EXPECT_LT(damped[2], damped[1] * 0.5);
    // An unbounded damping would blow the wave up; it counts as the default.
    const auto growing = settle(1.5f);
    const auto defaulted = settle(HVWaterUniforms::defaultDamping);
    // Compared exactly: equal damping repeats the same arithmetic, while a value merely clamped to
    // some other limit would give different energies.
    EXPECT_EQ(growing, defaulted);
    EXPECT_EQ(settle(std::nanf("")), defaulted);
}

TEST_F(WaterRendererTest, ResizeRaisesEachSideToOneAndSkipsAnUnchangedSize)
{
    auto renderer = makeWaterRenderer(device);
    ASSERT_FALSE(renderer->resize({ 0, -5 }));
    EXPECT_EQ(renderer->simulationSize(), (HVWaterSimulationSize { 1, 1 }));
    const auto fields = renderer->heightTextures()->current;
    EXPECT_EQ(fields->width(), 1);
    ASSERT_FALSE(renderer->resize({ 1, 1 }));
    // The same texture object is still in use, so the second call allocated nothing and did not
    // clear the water.
    EXPECT_EQ(renderer->heightTextures()->current, fields);
}

TEST_F(WaterRendererTest, AFrameBeforeAnyResizeDrawsNothingAndLeavesTheScheduleAlone)
{
    auto renderer = makeWaterRenderer(device);
    auto configuration = quietConfiguration();
    configuration.dropFrequency = HVWaterDropFrequency::legacyTickInterval(1);
    EXPECT_FALSE(renderer->drawFrame(configuration, { { { 1, 1 }, 2, 3 } }, 0.1, drawable()));
    // The new frequency was not even handed to the schedule, so the first frame after a resize
    // starts it from the beginning.
    EXPECT_EQ(renderer->dropSchedule().dropFrequency(), HVWaterDropFrequency::disabled());
    EXPECT_EQ(renderer->dropSchedule().randomState(), HVWaterDropSchedule::initialRandomState);
    EXPECT_TRUE(renderer->lastFrameDrops().empty());
}

TEST_F(WaterRendererTest, AtMost128DropsReachTheGPUPendingOnesFirst)
{
    auto renderer = makeWaterRenderer(device);
    ASSERT_FALSE(renderer->resize({ 32, 32 }));
    auto configuration = quietConfiguration();
    // 1000 a second over 0.1 s makes 100 drops due per frame, more than the space left beside the
    // pending ones.
    configuration.dropFrequency = HVWaterDropFrequency::dropsPerSecond(1000);
    std::vector<HVWaterDrop> pending;
    for (int i = 0; i < 130; ++i)
        pending.push_back({ { float(i % 32), 3 }, 2, float(i) });
    // Each strength equals the drop's index, so the last one kept is 127, and pending drops 128
    // and 129 are cut. No space is left for the schedule, which gets a limit of zero and draws
    // nothing.
    ASSERT_FALSE(renderer->drawFrame(configuration, pending, 0.1, drawable()));
    ASSERT_EQ(renderer->lastFrameDrops().size(), 128u);
    EXPECT_EQ(renderer->lastFrameDrops().back().strength, 127);
    EXPECT_EQ(renderer->dropSchedule().randomState(), HVWaterDropSchedule::initialRandomState) << "no scheduled drop was placed";

    pending.resize(100);
    ASSERT_FALSE(renderer->drawFrame(configuration, pending, 0.1, drawable()));
    EXPECT_EQ(renderer->lastFrameDrops().size(), 128u) << "100 pending and 28 scheduled";
    EXPECT_EQ(renderer->lastFrameDrops()[99].strength, 99);
    // Scheduled drops follow the pending ones and carry the configured strength, which marks where
    // they begin.
    EXPECT_EQ(renderer->lastFrameDrops()[100].strength, configuration.dropStrength);
}

TEST_F(WaterRendererTest, TheColourTableIsRebuiltOnlyWhenTheNormalizedRampChanges)
{
    auto renderer = makeWaterRenderer(device);
    ASSERT_FALSE(renderer->resize({ 8, 8 }));
    auto target = drawable();
    auto configuration = quietConfiguration();
    configuration.colorRamp = HVWaterColorRamp::vividRainbow();
    ASSERT_FALSE(renderer->drawFrame(configuration, {}, 0.01, target));
    const auto table = renderer->colorRampBuffer();
    ASSERT_TRUE(table);
    // 1024 entries of four floats at four bytes each.
    ASSERT_EQ(table->length(), 16384u);
    const float* colors = static_cast<const float*>(table->contents());
    EXPECT_EQ(colors[0], 1.0f);
    // The red channel of the last entry, which is the colour at the end of the ramp.
    EXPECT_EQ(colors[1023 * 4], 0.5f);

    // Opacity is not part of the table, so changing it must not cost a rebuild.
    configuration.rippleOpacity = 0.9f;
    ASSERT_FALSE(renderer->drawFrame(configuration, {}, 0.01, target));
    EXPECT_EQ(renderer->colorRampBuffer(), table);

    auto reversed = configuration.colorRamp.stops;
    std::reverse(reversed.begin(), reversed.end());
    configuration.colorRamp.stops = reversed; // stored unsorted, same normalized ramp
    ASSERT_FALSE(renderer->drawFrame(configuration, {}, 0.01, target));
    EXPECT_EQ(renderer->colorRampBuffer(), table);

    // After the reversal the first stored stop is the end of the ramp, whose green rises from 0 to
    // 0.25, so the normalized ramp really differs.
    configuration.colorRamp.stops[0].color.green = 0.25f;
    ASSERT_FALSE(renderer->drawFrame(configuration, {}, 0.01, target));
    EXPECT_NE(renderer->colorRampBuffer(), table);
}

TEST_F(WaterRendererTest, ResizeAndColourChangeWhileAFrameIsInFlight)
{
    auto renderer = makeWaterRenderer(device);
    ASSERT_FALSE(renderer->resize({ 64, 48 }));
    auto configuration = quietConfiguration();
    for (int frame = 0; frame < 8; ++frame) {
        // Nothing waits for this frame here, and each frame gets a drawable of its own, so the
        // replacements below can meet work that is still running.
        ASSERT_FALSE(renderer->drawFrame(configuration, { { { 30, 20 }, 6, 450 } }, 0.016, drawable(128, 96)));
        // The fields and the table the frame reads are replaced at once.
        ASSERT_FALSE(renderer->resize({ 64 + frame, 48 - frame }));
        // The two ramps alternate, so successive choices always differ. The sizes change from the
        // second round on, 65 by 47 and so forth; the first round asks for the size already set.
        configuration.colorRamp = frame % 2 ? HVWaterColorRamp::oilslickRainbow() : HVWaterColorRamp::towerstackRainbow();
    }
    ASSERT_FALSE(renderer->drawFrame(configuration, {}, 0.016, drawable(128, 96)));
    renderer.reset(); // waits for its frame
}

TEST_F(WaterRendererTest, TheRenderedPictureShowsRingsInTheRampsColours)
{
    auto renderer = makeWaterRenderer(device);
    ASSERT_FALSE(renderer->resize({ 64, 64 }));
    auto target = drawable(128, 128);
    std::optional<platform::Image> picture;
    // The handler writes to the local picture by reference, so the test has to wait for the last
    // frame before it reads the picture or returns.
    target->setPresentHandler([&](const platform::Image& image) { picture = image; });
    auto configuration = quietConfiguration();
    configuration.rippleOpacity = 1;
    configuration.colorRamp = HVWaterColorRamp::vividRainbow();
    ASSERT_FALSE(renderer->drawFrame(configuration, { { { 32, 32 }, 6, 450 } }, 0.016, target));
    for (int frame = 0; frame < 10; ++frame) {
        // A drawable is reused only once its previous frame is done; running the main loop
        // meanwhile gives the work queued there a chance to finish.
        ASSERT_TRUE(runMainLoopUntil([&] { return !target->isBusy(); }));
        ASSERT_FALSE(renderer->drawFrame(configuration, {}, 0.016, target));
    }
    ASSERT_TRUE(runMainLoopUntil([&] { return !target->isBusy(); }));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelAt(0, 0).a, 0) << "still water far from the drop stays clear";
    int covered = 0;
    // The drawable has two pixels per cell, so the drop at cell 32 sits at pixel 64, and the scan
    // goes from there to the right edge.
    for (int x = 64; x < 128; ++x)
        covered += picture->pixelAt(x, 64).a > 0;
    EXPECT_GT(covered, 5) << "a ring has spread from the centre";
}

TEST_F(WaterRendererTest, EveryPixelOfAnOddSizedDrawableIsColoured)
{
    auto renderer = makeWaterRenderer(device);
    // Neither 13 by 5 nor its ratio to this grid is a whole multiple, so an error in scaling or in
    // dispatch size would leave pixels at the right or bottom edge uncovered.
    ASSERT_FALSE(renderer->resize({ 6, 4 }));
    auto target = drawable(13, 5);
    std::optional<platform::Image> picture;
    target->setPresentHandler([&](const platform::Image& image) { picture = image; });
    auto configuration = quietConfiguration();
    configuration.rippleOpacity = 1;
    // A drop without bounds raises the whole field.
    ASSERT_FALSE(renderer->drawFrame(configuration, { { { 3, 2 }, std::numeric_limits<float>::infinity(), 450 } }, 0.016, target));
    // Presentation has to finish first, since the picture is empty until the handler has run.
    target->waitUntilPresented();
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->pixelWidth(), 13);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x)
            EXPECT_GT(picture->pixelAt(x, y).a, 0) << x << "," << y;
}

// Every failure of the renderer, each driven for real.
struct FailureCase {
    const char* name;
    // Runs before the device is used and sets up the fault; it stays empty where the action arms
    // the fault plan itself.
    std::function<void()> arrange;
    std::function<std::optional<HVWaterRendererFailure>(const std::shared_ptr<platform::GPUDevice>&)> act;
    HVWaterRendererFailure expected;
};

std::optional<HVWaterRendererFailure> failureOfMaking(const std::shared_ptr<platform::GPUDevice>& device)
{
    // Making a renderer gives either the renderer or a failure, and only the failure is passed on;
    // a renderer made successfully is dropped here.
    auto made = HVWaterRenderer::make(device);
    if (auto* failure = std::get_if<HVWaterRendererFailure>(&made))
        return *failure;
    return std::nullopt;
}

// A frame on a renderer that made its fields already; the plan is set
// afterwards so that it counts only the frame's own calls.
std::function<std::optional<HVWaterRendererFailure>(const std::shared_ptr<platform::GPUDevice>&)> frameFailing(
    platform::GPUFaultKind kind, std::uint64_t n, bool withDrop)
{
    // Captures by value, because the returned function runs long after the arguments of this call
    // are gone.
    return [=](const std::shared_ptr<platform::GPUDevice>& device) -> std::optional<HVWaterRendererFailure> {
        auto renderer = makeWaterRenderer(device);
        if (auto failure = renderer->resize({ 8, 8 }))
            return failure;
        // Which call is the nth depends on the drops. With a drop the first encoder and the first
        // buffer serve the drops; without one the first encoder is the step, the second the render
        // pass, and the first buffer the colour table.
        platform::GPUFaultPlan::failNth(kind, n);
        std::vector<HVWaterDrop> drops;
        if (withDrop)
            drops.push_back({ { 4, 4 }, 2, 10 });
        return renderer->drawFrame(quietConfiguration(), drops, 0.01, platform::GPUDrawable::make(device, 8, 8, { 8, 8 }));
    };
}

class WaterRendererFailureTest : public WaterRendererTest {
protected:
    void TearDown() override
    {
        // The override is shared by the whole process, so it is cleared even when a case stops
        // early; otherwise later tests would look for the shader library in a scratch folder.
        HVBrandingResources::setResourceDirectoryOverride(std::nullopt);
        WaterRendererTest::TearDown();
    }
    platform::testing::TemporaryDirectory scratch;
};

TEST_F(WaterRendererFailureTest, EveryFailureIsReportedWithItsCase)
{
    using F = HVWaterRendererFailure;
    const std::string folder = scratch.path().string();
    // Looked up before any case sets an override, because the missing-function case copies from
    // the real library.
    const auto realLibrary = HVBrandingResources::resourcePath("default", "metallib");
    ASSERT_TRUE(realLibrary);
    // The order matters: the missing-library case needs the scratch folder still empty, and the
    // two after it write their own default.metallib there. The clear cases arm the plan before the
    // renderer is made, and their first command buffer, encoder or submission is the one that
    // clears the new textures. The lambdas refer to locals of this test and must not outlive it.
    const std::vector<FailureCase> cases = {
        { "no queue", [] { platform::GPUFaultPlan::failNth(platform::GPUFaultKind::queue, 1); }, failureOfMaking, F::CommandQueueUnavailable {} },
        { "no library", [&] { HVBrandingResources::setResourceDirectoryOverride(folder); }, failureOfMaking,
            F::DefaultLibraryUnavailable { "The shader library default.metallib is not among the framework's resources." } },
        { "damaged library",
            [&] {
                platform::testing::writeFile(scratch / "default.metallib", "not a shader library at all");
                HVBrandingResources::setResourceDirectoryOverride(folder);
            },
            failureOfMaking, F::DefaultLibraryUnavailable { "The shader library is damaged: it is not a shader library." } },
        { "missing function",
            [&] {
                // Rebuilds the real library without one function, so it opens and parses normally
                // and fails only when hvWaterStep is looked up.
                auto library = platform::GPUShaderLibrary::open(*realLibrary);
                std::vector<platform::GPUShaderLibrary::Entry> entries;
                for (const auto& name : library->functionNames()) {
                    if (name != "hvWaterStep")
                        entries.push_back({ name, platform::GPUShaderStage::compute, library->function(name)->code() });
                }
                const auto bytes = platform::GPUShaderLibrary::encode(entries);
                platform::testing::writeFile(scratch / "default.metallib", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
                HVBrandingResources::setResourceDirectoryOverride(folder);
            },
            failureOfMaking, F::FunctionUnavailable { "hvWaterStep" } },
        { "pipeline refused", [] { platform::GPUFaultPlan::failNth(platform::GPUFaultKind::pipeline, 3); }, failureOfMaking,
            F::PipelineCreationFailed { "hvWaterStep", "The device refused to make the pipeline." } },
        { "no textures", [] { platform::GPUFaultPlan::failNth(platform::GPUFaultKind::texture, 2); },
            [](const auto& device) { return makeWaterRenderer(device)->resize({ 640, 480 }); }, F::TextureAllocationFailed { 640, 480 } },
        { "beyond the device's textures", [] {},
            [](const auto& device) {
                // One past the device's limit is refused on size alone, with no fault planned, and
                // the failure reports the size that was asked for.
                return makeWaterRenderer(device)->resize({ device->maximumTextureSide() + 1, 2 });
            },
            F::TextureAllocationFailed { device->maximumTextureSide() + 1, 2 } },
        { "clear without a command buffer", [] { platform::GPUFaultPlan::failNth(platform::GPUFaultKind::commandBuffer, 1); },
            [](const auto& device) { return makeWaterRenderer(device)->resize({ 4, 4 }); }, F::CommandBufferUnavailable {} },
        { "clear without an encoder", [] { platform::GPUFaultPlan::failNth(platform::GPUFaultKind::encoder, 1); },
            [](const auto& device) { return makeWaterRenderer(device)->resize({ 4, 4 }); }, F::CommandEncoderUnavailable {} },
        { "clear refused", [] { platform::GPUFaultPlan::failNth(platform::GPUFaultKind::submission, 1); },
            [](const auto& device) { return makeWaterRenderer(device)->resize({ 4, 4 }); },
            F::CommandFailed { "The GPU refused the submitted work." } },
        { "frame without a command buffer", [] {}, frameFailing(platform::GPUFaultKind::commandBuffer, 1, false), F::CommandBufferUnavailable {} },
        { "frame without the drops encoder", [] {}, frameFailing(platform::GPUFaultKind::encoder, 1, true), F::CommandEncoderUnavailable {} },
        { "frame without room for its drops", [] {}, frameFailing(platform::GPUFaultKind::buffer, 1, true), F::CommandEncoderUnavailable {} },
        { "frame without the step encoder", [] {}, frameFailing(platform::GPUFaultKind::encoder, 1, false), F::CommandEncoderUnavailable {} },
        { "frame without the render encoder", [] {}, frameFailing(platform::GPUFaultKind::encoder, 2, false), F::CommandEncoderUnavailable {} },
        { "frame without a colour table", [] {}, frameFailing(platform::GPUFaultKind::buffer, 1, false), F::ColorRampBufferAllocationFailed { 1024 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts and overrides left by the previous case would otherwise hit this one in the wrong
        // place.
        platform::GPUFaultPlan::reset();
        HVBrandingResources::setResourceDirectoryOverride(std::nullopt);
        c.arrange();
        const auto failure = c.act(device);
        // Has to stop the test when there is no failure, because the next line reads the value.
        ASSERT_TRUE(failure);
        EXPECT_EQ(*failure, c.expected) << failure->description();
    }
}

TEST_F(WaterRendererFailureTest, AFailedResizeKeepsTheOldFields)
{
    auto renderer = makeWaterRenderer(device);
    ASSERT_FALSE(renderer->resize({ 10, 12 }));
    const auto fields = renderer->heightTextures()->current;
    // Two textures of the new size are already made when the third fails, so this shows that
    // nothing is replaced until the whole set exists.
    platform::GPUFaultPlan::failNth(platform::GPUFaultKind::texture, 3);
    EXPECT_TRUE(renderer->resize({ 20, 20 }));
    EXPECT_EQ(renderer->simulationSize(), (HVWaterSimulationSize { 10, 12 }));
    EXPECT_EQ(renderer->heightTextures()->current, fields);
}

TEST(WaterSimulationPoint, MapsViewPointsOntoTheGridWithRowZeroAtTheTop)
{
    struct Case {
        platform::Point point;
        platform::Size view;
        HVWaterSimulationSize grid;
        bool flipped;
        HVWaterDrop::Position expected;
    };
    // View y grows upwards unless flipped, so y = 0 in a view 100 high lands on 50 of 50 rows, and
    // on 0 when flipped. Points outside are clamped to the view first: 400 counts as 100 and gives
    // row 0. A NaN coordinate becomes 0 on its own axis only. A view or grid with an empty side
    // gives the origin instead of a division by zero.
    const Case cases[] = {
        { { 0, 0 }, { 200, 100 }, { 100, 50 }, false, { 0, 50 } },
        { { 0, 0 }, { 200, 100 }, { 100, 50 }, true, { 0, 0 } },
        { { 200, 100 }, { 200, 100 }, { 100, 50 }, false, { 100, 0 } },
        { { -50, 400 }, { 200, 100 }, { 100, 50 }, false, { 0, 0 } },
        { { std::nan(""), 50 }, { 200, 100 }, { 100, 50 }, false, { 0, 25 } },
        { { 10, 10 }, { 0, 100 }, { 100, 50 }, false, { 0, 0 } },
        { { 10, 10 }, { 200, 100 }, { 0, 50 }, false, { 0, 0 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(simulationPoint(c.point, c.view, c.grid, c.flipped), c.expected) << c.point.x << "," << c.point.y;
}

} // namespace

} // namespace HVWaterRendererTests
