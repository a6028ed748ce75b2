#include "Frameworks/HVBrandingKit/Skins/HVSkinBrushedGrain.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinChip.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinControlRun.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinWell.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinSurface.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinWindowDragLayer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ColorContrast.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NamedColor.h"
#include "Platform/UI/Window.h"
#include "tests/HVBrandingKit/DesktopTestSupport.h"
#include "tests/Support/PanelPixels.h"

#include "Platform/UI/UITestDriver.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>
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

// A skinned panel as a host builds it: a surface, a well holding a label,
// a chip holding a label and a run of two controls, in a key window.
struct SkinnedPanel {
    std::unique_ptr<platform::Window> window;
    std::shared_ptr<platform::View> root;
    std::shared_ptr<HVSkinSurface> surface;
    std::shared_ptr<platform::Label> wellText;
    std::shared_ptr<platform::Label> chipText;
};

SkinnedPanel skinnedPanel(HVSkinStyle style, HVSkinMotion motion = { false, true, false }, const char* wellText = "12,345",
    const char* chipText = "Ready")
{
    const platform::Rect area { 0, 0, 320, 200 };
    SkinnedPanel panel;
    panel.root = std::make_shared<platform::View>(area);
    panel.surface = std::make_shared<HVSkinSurface>(style, 1, 12, 12, motion, HVSkinWindowBackground::none(), area);
    panel.root->addSubview(panel.surface);
    panel.wellText = platform::Label::labelWithString(wellText);
    panel.root->addSubview(std::make_shared<HVSkinWell>(style, 3, platform::DirectionalEdgeInsets { 8, 14, 8, 40 }, false, panel.wellText,
        platform::Rect { 24, 120, 272, 42 }));
    panel.chipText = platform::Label::labelWithString(chipText);
    panel.root->addSubview(std::make_shared<HVSkinChip>(style, 1, panel.chipText, platform::Rect { 24, 70, 120, 30 }));
    auto run = std::make_shared<HVSkinControlRun>(style, 1,
        std::vector<HVSkinControl> { { "first", "info.circle", "About", std::nullopt, true, [] { } },
            { "second", "checkmark", "Done", std::nullopt, true, [] { } } });
    run->setFrameOrigin({ 160, 64 });
    panel.root->addSubview(run);
    panel.window = std::make_unique<platform::Window>(area);
    panel.window->setContentView(panel.root);
    panel.window->makeKeyAndOrderFront();
    return panel;
}

// How strongly a label's text stands out from what lies under it: the
// window drawn with the text and with none, the strongest contrast between
// the two at one pixel.
double inkContrast(SkinnedPanel& panel, platform::Label& label)
{
    const auto text = label.stringValue();
    const auto with = desktoptest::pictureOf(*panel.window);
    label.setStringValue("");
    const auto without = desktoptest::pictureOf(*panel.window);
    label.setStringValue(text);
    const auto box = desktoptest::boxOf(label, with, 1);
    const auto background = platform::resolvedColor(platform::NamedColor::windowBackground, panel.window->environment());
    double strongest = 1;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, with.pixelHeight()); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.right, with.pixelWidth()); ++x)
            strongest = std::max(strongest,
                platform::contrastRatio(desktoptest::colorAt(with, x, y, background), desktoptest::colorAt(without, x, y, background)));
    }
    return strongest;
}

// A well's content always reads light on its dark fill, and a chip's in
// the scheme of its finish, whatever the desktop's appearance.
TEST(HVSkinRecesses, ContentReadsInTheSchemeOfItsRecess)
{
    using platform::ColorScheme;
    const struct {
        HVSkinFinish finish;
        ColorScheme desktop;
    } cases[] {
        { HVSkinFinish::silverChrome, ColorScheme::light },
        { HVSkinFinish::silverChrome, ColorScheme::dark },
        { HVSkinFinish::blackChrome, ColorScheme::light },
        { HVSkinFinish::brushedMetalLight, ColorScheme::dark },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.finish) + (c.desktop == ColorScheme::dark ? " on a dark desktop" : " on a light desktop"));
        desktoptest::Desktop desktop({ .scheme = c.desktop });
        auto panel = skinnedPanel(styleOf(c.finish));
        EXPECT_GE(inkContrast(panel, *panel.wellText), 4.5);
        EXPECT_GE(inkContrast(panel, *panel.chipText), 3);
    }
}

// The aurora stills as soon as the desktop asks to reduce motion while the
// surface is shown, and moves again when it stops asking; still, it draws
// as a surface built while motion was reduced.
TEST(HVSkinSurface, FollowsReduceMotionWhileShown)
{
    desktoptest::Desktop desktop;
    auto panel = skinnedPanel(styleOf(HVSkinFinish::auroraRainbowDark), { true, true, false });
    ASSERT_TRUE(panel.surface->animatesAurora());
    ASSERT_NE(panel.surface->auroraView(), nullptr);

    desktop.change({ .reduceMotion = true });
    EXPECT_FALSE(panel.surface->animatesAurora());
    EXPECT_EQ(panel.surface->auroraView(), nullptr);
    auto built = skinnedPanel(styleOf(HVSkinFinish::auroraRainbowDark), { true, true, false });
    EXPECT_EQ(hv::test::pictureDifference(desktoptest::pictureOf(*panel.window), desktoptest::pictureOf(*built.window)), std::nullopt);

    desktop.change({ .reduceMotion = false });
    EXPECT_TRUE(panel.surface->animatesAurora());
    EXPECT_NE(panel.surface->auroraView(), nullptr);
}

// The finish's light falls from the top-leading corner and the underglow
// runs leading to trailing: in right to left, a surface and the bevel of a
// well draw the mirror image of themselves in left to right.
TEST(HVSkinSurface, RightToLeftDrawsTheMirrorImage)
{
    for (const auto finish : { HVSkinFinish::blackChrome, HVSkinFinish::silverChrome, HVSkinFinish::brushedMetalLight }) {
        SCOPED_TRACE(rawValue(finish));
        // No texts and no symbols, which read the same way in either direction.
        const auto picture = [&](bool rightToLeft) {
            desktoptest::Desktop desktop({ .rightToLeft = rightToLeft });
            const platform::Rect area { 0, 0, 240, 160 };
            auto root = std::make_shared<platform::View>(area);
            const auto style = styleOf(finish, finish == HVSkinFinish::brushedMetalLight); // contrast leaves out the grain
            root->addSubview(std::make_shared<HVSkinSurface>(style, 1, 12, 12, HVSkinMotion { false, true, false }, HVSkinWindowBackground::none(), area));
            root->addSubview(std::make_shared<HVSkinWell>(style, 3, platform::DirectionalEdgeInsets {}, true, nullptr, platform::Rect { 20, 60, 200, 50 }));
            platform::Window window(area);
            window.setContentView(root);
            return desktoptest::pictureOf(window);
        };
        const auto leftToRight = picture(false);
        const auto rightToLeft = picture(true);
        EXPECT_NE(hv::test::pictureDifference(leftToRight, rightToLeft), std::nullopt) << "the light comes from the other side";
        // Rows clear of the slab's rounded corners, whose curves are not
        // traced symmetrically to the last bit of their edge's shading.
        int worst = 0;
        for (int y = 16; y < 130; ++y) {
            for (int x = 0; x < leftToRight.pixelWidth(); ++x) {
                const auto a = leftToRight.pixelAt(x, y), b = rightToLeft.pixelAt(leftToRight.pixelWidth() - 1 - x, y);
                worst = std::max({ worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a) });
            }
        }
        EXPECT_LE(worst, 2);
    }
}

// Built light and left to right, then the desktop changes: the panel draws
// as one built in the new state.
TEST(HVSkinSurface, APanelSwitchedLiveDrawsAsOneBuiltInTheNewState)
{
    using platform::ColorScheme;
    const desktoptest::DesktopState switches[] {
        { ColorScheme::dark }, { ColorScheme::dark, true }, { ColorScheme::light, false, true }, { ColorScheme::light }, { .reduceMotion = true },
    };
    for (const auto finish : { HVSkinFinish::silverChrome, HVSkinFinish::auroraRainbowDark }) {
        desktoptest::Desktop desktop;
        auto open = skinnedPanel(styleOf(finish));
        (void)desktoptest::pictureOf(*open.window);
        for (const auto& state : switches) {
            SCOPED_TRACE(rawValue(finish) + " switched to " + state.name());
            desktop.change(state);
            const auto switched = desktoptest::pictureOf(*open.window);
            auto built = skinnedPanel(styleOf(finish));
            EXPECT_EQ(hv::test::pictureDifference(switched, desktoptest::pictureOf(*built.window)), std::nullopt);
        }
    }
}

} // namespace

} // namespace HVSkinSurfaceTests
