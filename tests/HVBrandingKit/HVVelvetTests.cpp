#include "Frameworks/HVBrandingKit/Velvet/HVVelvetBackdrop.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetBundle.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetCloth.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetFlagLayout.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetMaterial.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetPreferencesModel.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetSettingsView.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetSurface.h"
#include "Frameworks/HVBrandingKit/Velvet/VelvetPigment.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassPalette.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/GPU/GPUShaderLibrary.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Window.h"
#include "tests/Platform/ScopedEnvironment.h"
#include "tests/Support/GPUTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <string>

namespace HVVelvetTests {

using namespace hv;
using platform::RecordedOperation;

namespace {

TEST(HVVelvetMaterial, TheTableOfMaterials)
{
    struct Row {
        HVVelvetMaterial material;
        const char* raw;
        std::optional<HVRainbowGlassFinish> finish;
        std::optional<HVVelvetBackdropMaterial> backdrop;
        const char* nameKey;
    };
    using F = HVRainbowGlassFinish;
    using B = HVVelvetBackdropMaterial;
    const Row table[] = {
        { HVVelvetMaterial::red, "red", F::red, std::nullopt, "Red" },
        { HVVelvetMaterial::orange, "orange", F::orange, std::nullopt, "Orange" },
        { HVVelvetMaterial::yellow, "yellow", F::yellow, std::nullopt, "Yellow" },
        { HVVelvetMaterial::green, "green", F::green, std::nullopt, "Green" },
        { HVVelvetMaterial::blue, "blue", F::blue, std::nullopt, "Blue" },
        { HVVelvetMaterial::indigo, "indigo", F::indigo, std::nullopt, "Indigo" },
        { HVVelvetMaterial::violet, "violet", F::violet, std::nullopt, "Violet" },
        { HVVelvetMaterial::ice, "ice", F::ice, std::nullopt, "Ice" },
        { HVVelvetMaterial::black, "black", std::nullopt, B::black, "Black Velvet" },
        { HVVelvetMaterial::rainbowFlag, "rainbowFlag", std::nullopt, B::rainbowFlag, "Rainbow Flag Velvet" },
        { HVVelvetMaterial::rainbowWave, "rainbowWave", std::nullopt, B::rainbowWave, "Rainbow Wave Velvet" },
    };
    const auto& all = HVVelvetMaterialCases::allCases();
    ASSERT_EQ(all.size(), std::size(table));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Row& row = table[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(all[i], row.material) << "declaration order";
        EXPECT_EQ(rawValue(row.material), row.raw);
        EXPECT_EQ(id(row.material), row.raw);
        EXPECT_EQ(HVVelvetMaterialCases::fromRawValue(row.raw), row.material);
        EXPECT_EQ(colorFinish(row.material), row.finish);
        EXPECT_EQ(backdrop(row.material), row.backdrop);
        EXPECT_NE(colorFinish(row.material).has_value(), backdrop(row.material).has_value()) << "exactly one of the two";
        EXPECT_EQ(displayNameKey(row.material), row.nameKey);
        auto stored = HVVelvetMaterialCases::decode(rawValue(row.material));
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, row.material);
    }
    EXPECT_FALSE(HVVelvetMaterialCases::fromRawValue("RainbowFlag")) << "case-sensitive";
    EXPECT_FALSE(HVVelvetMaterialCases::decode("velvet"));
    EXPECT_EQ(HVVelvetBackdropMaterialCases::allCases(), (std::array { B::black, B::rainbowFlag, B::rainbowWave }));
}

TEST(VelvetPigment, ColourTextsAndPigments)
{
    const struct {
        const char* text;
        std::uint32_t value;
    } texts[] = {
        { "d989ffd6", 0xD989FF }, // the alpha pair is ignored
        { "abc", 0x000ABC },
        { "ABCDEF", 0xABCDEF },
        { "", 0x07562A },
        { "zzzzzz", 0x07562A },
        { "#12345", 0x07562A }, // no prefix is skipped
    };
    for (const auto& c : texts) {
        SCOPED_TRACE(c.text);
        const VelvetPigment::RGB rgb(c.text);
        EXPECT_DOUBLE_EQ(rgb.red, double((c.value >> 16) & 0xFF) / 255);
        EXPECT_DOUBLE_EQ(rgb.green, double((c.value >> 8) & 0xFF) / 255);
        EXPECT_DOUBLE_EQ(rgb.blue, double(c.value & 0xFF) / 255);
    }
    const VelvetPigment black(std::nullopt);
    EXPECT_EQ(black.shade, VelvetPigment::RGB("030405").color());
    EXPECT_EQ(black.base, VelvetPigment::RGB("0a0b0e").color());
    EXPECT_EQ(black.sheen, VelvetPigment::RGB("181a20").color());

    const VelvetPigment::RGB m(1, 0.5, 0), b(0, 0.5, 1), t(1, 1, 1);
    const auto mixed = VelvetPigment::fromPalette(m, b, t);
    EXPECT_DOUBLE_EQ(mixed.shade.red(), 0.7);
    EXPECT_DOUBLE_EQ(mixed.shade.blue(), 0.3);
    EXPECT_EQ(mixed.base, b.color());
    EXPECT_DOUBLE_EQ(mixed.sheen.red(), 0.58);
    const auto flat = VelvetPigment::fromPalette(b, b, b);
    EXPECT_EQ(flat.shade, b.color());
    EXPECT_EQ(flat.sheen, b.color());
    // A finish uses its dark palette, whatever the appearance.
    const auto dark = HVRainbowGlassPalette::colors(HVRainbowGlassFinish::ice, true);
    EXPECT_EQ(VelvetPigment(HVRainbowGlassFinish::ice).base, VelvetPigment::RGB(dark.base).color());
}

TEST(HVVelvetCloth, TheMeshSwaysOnlyItsInnerPoints)
{
    const auto still = HVVelvetCloth::meshPoints(0);
    const auto turned = HVVelvetCloth::meshPoints(float(std::numbers::pi / 2));
    const auto near = [](platform::Point a, platform::Point b) { return std::abs(a.x - b.x) < 1e-6 && std::abs(a.y - b.y) < 1e-6; };
    const std::pair<int, platform::Point> inner[] = {
        { 5, { 0.24, 0.37 } }, { 6, { 0.67, 0.26 } }, { 9, { 0.37, 0.64 } }, { 10, { 0.73, 0.76 } } };
    const std::pair<int, platform::Point> innerTurned[] = {
        { 5, { 0.285, 0.37 } }, { 6, { 0.67, 0.305 } }, { 9, { 0.33, 0.64 } }, { 10, { 0.73, 0.72 } } };
    for (const auto& [index, point] : inner)
        EXPECT_TRUE(near(still[std::size_t(index)], point)) << index;
    for (const auto& [index, point] : innerTurned)
        EXPECT_TRUE(near(turned[std::size_t(index)], point)) << index;
    for (const std::size_t border : { 0u, 1u, 2u, 3u, 4u, 7u, 8u, 11u, 12u, 13u, 14u, 15u })
        EXPECT_EQ(still[border], turned[border]) << border;
    const auto mesh = HVVelvetCloth::mesh(std::nullopt, 0);
    const VelvetPigment pigment(std::nullopt);
    EXPECT_EQ(mesh.colors[0], pigment.shade);
    EXPECT_EQ(mesh.colors[2], pigment.sheen);
    EXPECT_EQ(mesh.colors[15], pigment.sheen);
    EXPECT_TRUE(mesh.smoothsColors);

    const auto arguments = HVVelvetCloth::shaderArguments({ 0, 0, 30, 20 }, 2, false, 1.5f);
    EXPECT_EQ(arguments, (std::vector<float> { 0, 0, 30, 20, 2, 0.13f, 0.18f, 1.5f }));
    EXPECT_EQ(HVVelvetCloth::shaderArguments({ 0, 0, 30, 20 }, 2, true, 1.5f)[5], 0.055f);
}

TEST(HVVelvetBackdrop, PhaseAndFlagSize)
{
    using B = HVVelvetBackdropMaterial;
    EXPECT_NEAR(HVVelvetBackdrop(B::black, 7.0f, false, false).phase(), 0.7168, 1e-4);
    EXPECT_NEAR(HVVelvetBackdrop(B::black, -7.0f, false, false).phase(), -0.7168, 1e-4);
    EXPECT_EQ(HVVelvetBackdrop(B::black, std::numeric_limits<float>::infinity(), false, false).phase(), 0);
    EXPECT_EQ(HVVelvetBackdrop(B::black, std::nanf(""), false, false).phase(), 0);

    EXPECT_EQ(HVVelvetFlagLayout::size({ 300, 400 }), (platform::Size { 240, 400 }));
    const auto narrow = HVVelvetFlagLayout::size({ 100, 400 });
    EXPECT_EQ(narrow.width, 100);
    EXPECT_NEAR(narrow.height, 166.67, 0.01);
    for (const platform::Size none : { platform::Size { 0, 400 }, platform::Size { 300, 0 }, platform::Size { INFINITY, 400 } })
        EXPECT_EQ(HVVelvetFlagLayout::size(none), (platform::Size { 0, 0 }));
    const auto& stripes = HVVelvetFlagLayout::stripes();
    EXPECT_EQ(std::ranges::count(stripes, HVRainbowGlassFinish::indigo), 0);
    EXPECT_EQ(stripes.size(), 6u);

    // Reduced motion stills every cloth and the wave; contrast from either side.
    HVVelvetBackdrop wave(B::rainbowWave, 2.0f, false, false);
    wave.setEnvironment({ 2, true, true });
    EXPECT_EQ(wave.clothValues(HVRainbowGlassFinish::red).phase, 0);
    EXPECT_TRUE(wave.clothValues(HVRainbowGlassFinish::red).increaseContrast);
    EXPECT_EQ(wave.waveArguments({ 0, 0, 10, 20 }), (std::vector<float> { 0, 0, 10, 20, 0, 0.65f }));
    HVVelvetBackdrop plain(B::rainbowWave, 2.0f, false, false);
    EXPECT_EQ(plain.waveArguments({ 0, 0, 10, 20 }), (std::vector<float> { 0, 0, 10, 20, 2, 1 }));
}

TEST(HVVelvetSurface, PhaseOfTheTimeline)
{
    EXPECT_NEAR(HVVelvetSurface::phaseAt(124, 100), std::numbers::pi, 1e-6);
    EXPECT_NEAR(HVVelvetSurface::phaseAt(148, 100), 0, 1e-6);
    EXPECT_LT(HVVelvetSurface::phaseAt(90, 100), 0) << "the remainder keeps the sign";
}

TEST(HVVelvetSurface, TheTimelineRunsOnlyOnScreenAndWithMotion)
{
    ScopedEnvironment none("HV_GPU_DEVICE", "none");
    platform::GPUDevice::resetSystemDefault();
    HVVelvetBundle::reset();
    const platform::Rect area { 0, 0, 60, 40 };
    const auto model = [] { return HVVelvetChoice { HVVelvetMaterial::rainbowWave, HVRainbowGlassFinish::ice, 0 }; };
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
    auto moving = std::make_shared<HVVelvetSurface>(model, false, false, area);
    EXPECT_FALSE(moving->isAnimating()) << "not on screen";
    platform::Window window(area);
    window.setContentView(moving);
    EXPECT_TRUE(moving->isAnimating());
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(true);
    platform::NotificationCenter::workspaceCenter().post(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr);
    EXPECT_FALSE(moving->isAnimating()) << "the desktop asks to reduce motion";
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
    platform::NotificationCenter::workspaceCenter().post(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr);
    EXPECT_TRUE(moving->isAnimating());
    moving->setHidden(true);
    EXPECT_FALSE(moving->isAnimating());
    auto still = std::make_shared<HVVelvetSurface>(model, false, true, area);
    window.setContentView(still);
    EXPECT_FALSE(still->isAnimating()) << "the override freezes it";
    // The wave backdrop's six stripes, then the border.
    platform::RecordingGraphicsContext recording({ 60, 40 });
    {
        platform::CurrentGraphicsContext current(&recording);
        still->drawRect(area);
    }
    EXPECT_EQ(recording.count(RecordedOperation::Kind::meshGradient), 6u);
    const auto borders = recording.operations(RecordedOperation::Kind::strokeRect);
    ASSERT_EQ(borders.size(), 1u);
    EXPECT_EQ(borders[0].strokeColor, platform::Color::black(0.23));
    EXPECT_EQ(borders[0].rect, (platform::Rect { 0.5, 0.5, 59, 39 }));
    platform::AccessibilityDisplayOptions::resetOverrides();
    HVVelvetBundle::reset();
    platform::GPUDevice::resetSystemDefault();
}

// The velvet drawn into the recording context, counted by kind.
struct Drawn {
    std::size_t meshes = 0;
    std::size_t images = 0;
};

Drawn record(const std::function<void(platform::GraphicsContext&)>& draw)
{
    platform::RecordingGraphicsContext recording({ 60, 40 });
    draw(recording);
    return { recording.count(RecordedOperation::Kind::meshGradient), recording.count(RecordedOperation::Kind::drawImage) };
}

TEST(HVVelvetWithoutDevice, ThePlainClothStandsIn)
{
    ScopedEnvironment none("HV_GPU_DEVICE", "none");
    platform::GPUDevice::resetSystemDefault();
    HVVelvetBundle::reset();
    const platform::Rect area { 0, 0, 60, 40 };
    const auto cloth = record([&](auto& context) { HVVelvetCloth::draw(context, area, { HVRainbowGlassFinish::ice, 0, 2, false, true }); });
    EXPECT_EQ(cloth.meshes, 1u);
    EXPECT_EQ(cloth.images, 0u);
    for (const auto material : HVVelvetBackdropMaterialCases::allCases()) {
        SCOPED_TRACE(rawValue(material));
        HVVelvetBackdrop backdrop(material, 1, true, false, area);
        const auto drawn = record([&](auto& context) { backdrop.draw(context, area); });
        const std::size_t expected = material == HVVelvetBackdropMaterial::black ? 1 : material == HVVelvetBackdropMaterial::rainbowFlag ? 7 : 6;
        EXPECT_EQ(drawn.meshes, expected);
        EXPECT_EQ(drawn.images, 0u);
        EXPECT_FALSE(backdrop.shadersAllowed());
    }
    HVVelvetBundle::reset();
    platform::GPUDevice::resetSystemDefault();
}

// The mean colour of a column of pixels (rows 20 % to 80 % down) as 0…255 channels.
std::array<double, 3> columnColour(const platform::BitmapContext& bitmap, int x)
{
    std::array<double, 3> sum {};
    const int top = bitmap.pixelHeight() / 5, bottom = bitmap.pixelHeight() * 4 / 5;
    for (int y = top; y < bottom; ++y) {
        const auto pixel = bitmap.pixelAt(x, y);
        sum[0] += pixel.r, sum[1] += pixel.g, sum[2] += pixel.b;
    }
    for (double& channel : sum)
        channel /= bottom - top;
    return sum;
}

// Which stripe's pigment (the mean of its three colours) lies nearest a colour.
std::size_t nearestStripe(const std::array<double, 3>& colour)
{
    const auto& stripes = HVVelvetFlagLayout::stripes();
    std::size_t best = 0;
    double bestDistance = INFINITY;
    for (std::size_t i = 0; i < stripes.size(); ++i) {
        const VelvetPigment pigment(stripes[i]);
        const std::array<double, 3> mean {
            (pigment.shade.red() + pigment.base.red() + pigment.sheen.red()) * 255 / 3,
            (pigment.shade.green() + pigment.base.green() + pigment.sheen.green()) * 255 / 3,
            (pigment.shade.blue() + pigment.base.blue() + pigment.sheen.blue()) * 255 / 3,
        };
        double distance = 0;
        for (std::size_t channel = 0; channel < 3; ++channel)
            distance += (colour[channel] - mean[channel]) * (colour[channel] - mean[channel]);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Without shaders the stripes are plain cloths side by side, drawn into the
// real context one after another: each shows its own colour, not only the first.
TEST(HVVelvetWithoutDevice, EveryStripeShowsItsOwnColour)
{
    ScopedEnvironment none("HV_GPU_DEVICE", "none");
    platform::GPUDevice::resetSystemDefault();
    HVVelvetBundle::reset();
    const platform::Rect area { 0, 0, 120, 100 };
    const struct {
        HVVelvetBackdropMaterial material;
        platform::Rect stripes; // where the six stripes stand in the area
    } cases[] = {
        { HVVelvetBackdropMaterial::rainbowFlag, { 30, 0, 60, 100 } },
        { HVVelvetBackdropMaterial::rainbowWave, area },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.material));
        auto bitmap = platform::BitmapContext::make(120, 100);
        ASSERT_TRUE(bitmap);
        HVVelvetBackdrop(c.material, 0, true, false, area).draw(*bitmap, area);
        const double width = c.stripes.width() / 6;
        for (std::size_t i = 0; i < 6; ++i) {
            const int x = int(c.stripes.minX() + width * (double(i) + 0.5));
            EXPECT_EQ(nearestStripe(columnColour(*bitmap, x)), i) << "stripe " << i;
        }
    }
    HVVelvetBundle::reset();
    platform::GPUDevice::resetSystemDefault();
}

class HVVelvetOnTheGPU : public GPUTest {
protected:
    void SetUp() override
    {
        GPUTest::SetUp();
        HVVelvetBundle::reset();
    }
    void TearDown() override
    {
        HVVelvetBundle::reset();
        GPUTest::TearDown();
    }
};

// The settings' still preview is shaded at the pixels of the window it is
// shown in, also when the window moves to a display of another scale.
TEST_F(HVVelvetOnTheGPU, TheSettingsPreviewIsShadedAtItsWindowsScale)
{
    auto model = HVVelvetPreferencesModel::make(platform::UserDefaults::makeInMemory(), { "Velvet", "VelvetLast" },
        [](std::span<const HVRainbowGlassFinish> finishes) { return finishes.front(); });
    auto settings = std::make_shared<HVVelvetSettingsView>(*model, false);
    const auto preview = settings->preview().frame().size;
    platform::Window window(settings->frame(), 2);
    window.setContentView(settings);
    const auto pictureSizes = [&] {
        platform::RecordingGraphicsContext recording(settings->frame().size);
        settings->display(recording);
        std::vector<platform::Size> sizes;
        for (const auto& operation : recording.operations(RecordedOperation::Kind::drawImage))
            sizes.push_back(operation.imagePixelSize);
        return sizes;
    };
    for (const double scale : { 2.0, 1.0, 3.0 }) {
        SCOPED_TRACE(scale);
        window.setBackingScale(scale);
        EXPECT_EQ(pictureSizes(), (std::vector<platform::Size> { { preview.width * scale, preview.height * scale } }));
    }
}

TEST_F(HVVelvetOnTheGPU, TheShadersFinishTheClothAndTheWave)
{
    ASSERT_TRUE(HVVelvetBundle::hasMetal());
    ASSERT_NE(HVVelvetBundle::shaders(), nullptr);
    ASSERT_TRUE(HVVelvetBundle::shaders()->function("hvVelvet"));
    ASSERT_TRUE(HVVelvetBundle::shaders()->function("hvVelvetRainbowWave"));
    const platform::Rect area { 0, 0, 60, 40 };
    const HVVelvetCloth::Values ice { HVRainbowGlassFinish::ice, 0.5f, 2, false, true };
    EXPECT_EQ(record([&](auto& context) { HVVelvetCloth::draw(context, area, ice); }).images, 1u);
    HVVelvetBackdrop wave(HVVelvetBackdropMaterial::rainbowWave, 1, true, false, area);
    wave.setEnvironment({ 2, false, false });
    EXPECT_EQ(record([&](auto& context) { wave.draw(context, area); }).images, 1u);

    // The shaded cloth is the plain one changed, not a blank: opaque, and
    // different from the plain mesh somewhere.
    auto shaded = platform::BitmapContext::make(120, 80, 2);
    HVVelvetCloth::draw(*shaded, area, ice);
    auto plain = platform::BitmapContext::make(120, 80, 2);
    HVVelvetCloth::draw(*plain, area, { HVRainbowGlassFinish::ice, 0.5f, 2, false, false });
    int differing = 0;
    for (int y = 0; y < 80; y += 7) {
        for (int x = 0; x < 120; x += 7) {
            EXPECT_EQ(shaded->pixelAt(x, y).a, 255);
            const auto a = shaded->pixelAt(x, y), b = plain->pixelAt(x, y);
            differing += std::abs(int(a.r) - int(b.r)) + std::abs(int(a.g) - int(b.g)) + std::abs(int(a.b) - int(b.b)) > 6;
        }
    }
    EXPECT_GT(differing, 10);

    // With effects off the backdrop never asks for the device.
    HVVelvetBundle::reset();
    platform::GPUFaultPlan::failAll(platform::GPUFaultKind::queue);
    HVVelvetBackdrop off(HVVelvetBackdropMaterial::black, 0, false, false, area);
    EXPECT_EQ(record([&](auto& context) { off.draw(context, area); }).meshes, 1u);
    platform::GPUFaultPlan::reset();
    EXPECT_TRUE(HVVelvetBundle::hasMetal()) << "not worked out (with the queue refused) while effects were off";
}

// A still velvet is made on the GPU once and drawn again from its kept
// picture; anything that changes the picture makes it anew. Once the GPU
// refuses work, only kept pictures still show shaded: the others fall back to
// the plain mesh, which tells which draws asked the GPU.
TEST_F(HVVelvetOnTheGPU, AStillVelvetIsMadeOnceAndAMovingOneKeepsOnePicture)
{
    const platform::Rect area { 0, 0, 60, 40 };
    const HVVelvetCloth::Values still { HVRainbowGlassFinish::ice, 0, 2, false, true };
    auto first = platform::BitmapContext::make(120, 80, 2);
    HVVelvetCloth::draw(*first, area, still);
    HVVelvetBackdrop wave(HVVelvetBackdropMaterial::rainbowWave, 1, true, false, area);
    wave.setEnvironment({ 2, false, false });
    EXPECT_EQ(record([&](auto& context) { wave.draw(context, area); }).images, 1u);

    platform::GPUFaultPlan::failAll(platform::GPUFaultKind::submission);
    auto again = platform::BitmapContext::make(120, 80, 2);
    HVVelvetCloth::draw(*again, area, still);
    EXPECT_EQ(again->unpremultipliedRGBA(), first->unpremultipliedRGBA());
    EXPECT_EQ(record([&](auto& context) { wave.draw(context, area); }).images, 1u) << "the bent stripes are kept too";
    // Where it is drawn does not matter: the same picture, moved.
    EXPECT_EQ(record([&](auto& context) { HVVelvetCloth::draw(context, { 7, 9, 60, 40 }, still); }).images, 1u);

    auto changed = [](HVVelvetCloth::Values values, auto change) {
        change(values);
        return values;
    };
    const struct {
        const char* name;
        HVVelvetCloth::Values values;
        platform::Rect rect;
    } anew[] = {
        { "phase", changed(still, [](auto& v) { v.phase = 0.01f; }), area },
        { "finish", changed(still, [](auto& v) { v.finish = HVRainbowGlassFinish::red; }), area },
        { "black velvet", changed(still, [](auto& v) { v.finish = std::nullopt; }), area },
        { "contrast", changed(still, [](auto& v) { v.increaseContrast = true; }), area },
        { "scale", changed(still, [](auto& v) { v.displayScale = 1; }), area },
        { "size", still, { 0, 0, 60, 41 } },
    };
    for (const auto& c : anew) {
        SCOPED_TRACE(c.name);
        const auto drawn = record([&](auto& context) { HVVelvetCloth::draw(context, c.rect, c.values); });
        EXPECT_EQ(drawn.images, 0u);
        EXPECT_EQ(drawn.meshes, 1u);
    }
    platform::GPUFaultPlan::reset();

    // A moving cloth replaces its one picture frame by frame.
    HVVelvetBundle::reset();
    for (int frame = 0; frame < 5; ++frame)
        record([&](auto& context) { HVVelvetCloth::draw(context, area, changed(still, [&](auto& v) { v.phase = 0.1f * float(frame); })); });
    EXPECT_EQ(HVVelvetBundle::keptPictureCount(), 1u);
}

// The cloth as the shader drew it before its sines were made cheap (pictures
// kept in the fixtures, 80 × 50 points): the same picture to within what an
// eye cannot tell, channel by channel.
TEST_F(HVVelvetOnTheGPU, TheClothLooksAsItDidBefore)
{
    const struct {
        const char* picture;
        HVVelvetCloth::Values values;
    } cases[] = {
        { "velvet-ice-scale2", { HVRainbowGlassFinish::ice, 0.5f, 2, false, true } },
        { "velvet-black-scale2", { std::nullopt, 1.0f, 2, false, true } },
        { "velvet-violet-contrast-scale1", { HVRainbowGlassFinish::violet, -2.0f, 1, true, true } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const auto before = platform::ImageIO::readFile(std::string(HV_SOURCE_ROOT "/tests/HVBrandingKit/Fixtures/") + c.picture + ".png");
        ASSERT_TRUE(before);
        const double scale = c.values.displayScale;
        auto now = platform::BitmapContext::make(int(80 * scale), int(50 * scale), scale);
        HVVelvetCloth::draw(*now, { 0, 0, 80, 50 }, c.values);
        ASSERT_EQ(before->pixelWidth(), now->pixelWidth());
        ASSERT_EQ(before->pixelHeight(), now->pixelHeight());
        const auto expected = before->unpremultipliedRGBA();
        const auto drawn = now->unpremultipliedRGBA();
        int largest = 0;
        double total = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const int difference = std::abs(int(drawn[i]) - int(expected[i]));
            largest = std::max(largest, difference);
            total += difference;
        }
        EXPECT_LE(largest, 2);
        EXPECT_LT(total / double(drawn.size()), 0.05);
    }
}

TEST_F(HVVelvetOnTheGPU, AFailingPassFallsBackToThePlainCloth)
{
    const platform::Rect area { 0, 0, 60, 40 };
    const HVVelvetCloth::Values ice { HVRainbowGlassFinish::ice, 0, 1, false, true };
    for (const auto kind : { platform::GPUFaultKind::texture, platform::GPUFaultKind::encoder, platform::GPUFaultKind::submission }) {
        HVVelvetBundle::reset();
        platform::GPUFaultPlan::reset();
        platform::GPUFaultPlan::failAll(kind);
        const auto drawn = record([&](auto& context) { HVVelvetCloth::draw(context, area, ice); });
        EXPECT_EQ(drawn.meshes, 1u) << int(kind);
        EXPECT_EQ(drawn.images, 0u) << int(kind);
    }
    platform::GPUFaultPlan::reset();
}

} // namespace

} // namespace HVVelvetTests
