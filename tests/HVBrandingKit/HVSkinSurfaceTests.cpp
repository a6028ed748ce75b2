#include "Frameworks/HVBrandingKit/Skins/HVSkinBrushedGrain.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinSurface.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinWindowDragLayer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/Window.h"

#include "Platform/UI/UITestDriver.h"
#include <gtest/gtest.h>

#include <limits>
#include "tests/Support/NonFinite.h"

namespace HVSkinSurfaceTests {

using namespace hv;

namespace {

using hv::test::inf;
using hv::test::nan;

HVSkinStyle styleOf(HVSkinFinish finish, bool contrast = false, std::optional<HVSkinGlowColor> glow = std::nullopt)
{
    return { finish, contrast, false, glow, HVSkinWellTone::deep };
}

HVSkinSurface still(HVSkinStyle style, platform::Rect frame = { 0, 0, 300, 200 }, double scale = 1, double inset = 0)
{
    return HVSkinSurface(style, scale, 10, inset, { false, true, false }, HVSkinWindowBackground::none(), frame);
}

TEST(HVSkinSurface, TheSlabSitsAtTheTopAboveTheScaledInset)
{
    auto surface = still(styleOf(HVSkinFinish::blackChrome), { 0, 0, 300, 200 }, 2, 20);
    EXPECT_EQ(surface.slabRect(), (platform::Rect { 0, 40, 300, 160 }));
    EXPECT_EQ(surface.scaledCornerRadius(), 20);
    auto deep = still(styleOf(HVSkinFinish::blackChrome), { 0, 0, 300, 200 }, 1, 500);
    EXPECT_EQ(deep.slabRect().height(), 0);
    auto bitmap = platform::BitmapContext::make(300, 200);
    deep.display(*bitmap); // nothing to draw, and no failure
}

TEST(HVSkinSurface, LayersByFinishAndAccommodation)
{
    using F = HVSkinFinish;
    struct Case {
        const char* what;
        HVSkinStyle style;
        bool grain;
        bool underglow;
        bool glowShadow;
        bool aurora;
    };
    const Case cases[] {
        { "brushed metal dark", styleOf(F::brushedMetalDark), true, false, true, false },
        { "brushed metal dark, contrast", styleOf(F::brushedMetalDark, true), false, false, false, false },
        { "rainbow light", styleOf(F::rainbowLight), false, true, false, true },
        { "silver chrome", styleOf(F::silverChrome), false, true, false, false },
        { "silver chrome, blue launch glow", styleOf(F::silverChrome, false, HVSkinGlowColor::blue), false, false, true, false },
        { "rainbow dark, launch glow", styleOf(F::rainbowDark, false, HVSkinGlowColor::red), false, true, false, true },
        { "black chrome", styleOf(F::blackChrome), false, false, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto surface = still(c.style);
        EXPECT_EQ(surface.showsGrain(), c.grain);
        EXPECT_EQ(surface.showsUnderglow(), c.underglow);
        EXPECT_EQ(c.style.glow().alpha() > 0, c.glowShadow);
        EXPECT_EQ(c.style.showsAurora(), c.aurora);
        EXPECT_FALSE(surface.animatesAurora()) << "motion is off";
    }
    // The aurora finishes move only with motion on and the environment's
    // reduce motion off.
    HVSkinSurface moving(styleOf(F::auroraRainbowDark), 1, 10, 0, { true, true, false }, HVSkinWindowBackground::none(), { 0, 0, 300, 200 });
    moving.setEnvironmentOverrides({ .reduceMotion = false });
    EXPECT_TRUE(moving.animatesAurora());
    EXPECT_NE(moving.auroraView(), nullptr);
    moving.setEnvironmentOverrides({ .reduceMotion = true });
    EXPECT_FALSE(moving.animatesAurora());
    EXPECT_EQ(moving.auroraView(), nullptr);
}

TEST(HVSkinSurface, WithoutAWindowBackgroundClicksGoThroughAndADraggableOneMovesTheWindow)
{
    platform::Window window({ 100, 100, 300, 200 });
    auto behind = std::make_shared<platform::View>(platform::Rect { 0, 0, 300, 200 });
    auto surface = std::make_shared<HVSkinSurface>(styleOf(HVSkinFinish::silverChrome), 1, 10, 0, HVSkinMotion { false, true, false },
        HVSkinWindowBackground::none(), platform::Rect { 0, 0, 300, 200 });
    behind->addSubview(surface);
    window.setContentView(behind);
    EXPECT_EQ(window.hitTest({ 150, 100 }), behind.get());

    int doubleClicks = 0;
    auto draggable = std::make_shared<HVSkinSurface>(styleOf(HVSkinFinish::silverChrome), 1, 10, 0, HVSkinMotion { false, true, false },
        HVSkinWindowBackground::makeDraggable([&] { ++doubleClicks; }), platform::Rect { 0, 0, 300, 200 });
    behind->addSubview(draggable);
    auto* layer = draggable->dragLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(window.hitTest({ 150, 100 }), layer);
    EXPECT_EQ(window.hitTest({ 0.5, 0.5 }), behind.get()) << "outside the rounded corner";
    // A person drags the surface 30 points right and 20 down: the window
    // system gives the pointer's place in the window as it stood.
    platform::UITestDriver person(window);
    EXPECT_TRUE(person.pressAt({ 150, 100 }));
    person.dragTo({ 180, 80 });
    EXPECT_EQ(window.contentRect().origin, (platform::Point { 130, 80 }));
    person.releaseAt({ 150, 100 });
    EXPECT_EQ(window.contentRect().origin, (platform::Point { 130, 80 }));
    person.clickAt({ 150, 100 }, 1);
    EXPECT_EQ(doubleClicks, 0);
    person.clickAt({ 150, 100 }, 2);
    EXPECT_EQ(doubleClicks, 1);
}

TEST(HVSkinBrushedGrain, LinesAreSpacedAndCountedWithinTheirLimit)
{
    struct Case {
        platform::Size size;
        double scale;
        int lines;
        double lineWidth;
    };
    const Case cases[] {
        { { 100, 1000 }, 1, 715, 0.45 },
        { { 100, 3000 }, 1, 768, 0.45 },
        { { 100, 100 }, 0.1, 143, 0.225 }, // the scale is at least 0.5
        { { 100, 100 }, nan, 72, 0.45 },   // a scale that is not finite counts as 1
        { { 100, 100 }, inf, 72, 0.45 },
        { { 100, 100 }, 1e308, 1, 0.45 * 1e308 },
        { { 0, 100 }, 1, 0, 0 },
        { { 100, inf }, 1, 0, 0 },
        { { nan, 100 }, 1, 0, 0 },
    };
    for (const auto& c : cases) {
        const auto strokes = HVSkinBrushedGrain::strokes(c.size, c.scale);
        EXPECT_EQ(strokes.lines, c.lines) << c.size.width << "x" << c.size.height << " @" << c.scale;
        EXPECT_DOUBLE_EQ(strokes.lineWidth, c.lineWidth);
    }
    // The same every time.
    EXPECT_EQ(HVSkinBrushedGrain::strokes({ 80, 60 }, 2).highlights.elements(), HVSkinBrushedGrain::strokes({ 80, 60 }, 2).highlights.elements());
}

} // namespace

} // namespace HVSkinSurfaceTests
