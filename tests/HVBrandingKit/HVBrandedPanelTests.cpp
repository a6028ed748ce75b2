/*
 * Builds whole branded panels in a window and checks the layers they make: order, geometry, hit
 * testing, accessibility and drawing. A helper creates a panel with a fixed environment and puts
 * it in the window, which loads the artwork, so the layers can be inspected at once. Other helpers
 * turn view frames into the layout's top-left coordinates and read the real stacking from the
 * subviews. The tests then vary the link, scales, motion and environment; one panel is left to
 * follow the desktop and its window instead.
 */
#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanel.h"
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandWebsiteButton.h"
#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanelFooter.h"
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVPassiveWordmarkHost.h"
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassWordmark.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetBackdrop.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Collection/HVCollectionWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmark.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetCloth.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace HVBrandedPanelTests {

using namespace hv;
using Layer = HVBrandedPanel::Layer;

namespace {

// A layer's frame as the panel's layout states it: centre from the top-left
// corner (y downward) and size.
struct Placement {
    double centreX;
    double centreY;
    double width;
    double height;
};

// Where a layer's drawing lies in the panel (a still layer keeps its drawing
// inside a frame widened to whole points).
platform::Rect panelFrame(const HVBrandedPanel& panel, Layer layer)
{
    // For a still layer this frame is relative to the layer around the drawing, not to the panel.
    auto f = panel.layerDrawing(layer)->frame();
    // Adding the layer's origin brings the drawing into panel coordinates. When the layer draws
    // itself the two are the same view, and adding would count its origin twice.
    if (panel.layerDrawing(layer) != panel.layer(layer)) {
        f.origin.x += panel.layer(layer)->frame().origin.x;
        f.origin.y += panel.layer(layer)->frame().origin.y;
    }
    return f;
}

void expectPlacement(const HVBrandedPanel& panel, Layer layer, Placement expected)
{
    // Leaves only this helper, not the calling test, but it keeps panelFrame from using a null
    // layer.
    ASSERT_NE(panel.layer(layer), nullptr);
    const auto f = panelFrame(panel, layer);
    // Views measure y upward from the bottom, so the centre is flipped within the panel height of
    // 440. A footer centre 31.11 above the bottom becomes 408.89 from the top.
    const Placement p { f.origin.x + f.size.width / 2, 440 - (f.origin.y + f.size.height / 2), f.size.width, f.size.height };
    // The expected values are rounded to two decimals, hence the tolerance.
    EXPECT_NEAR(p.centreX, expected.centreX, 0.01);
    EXPECT_NEAR(p.centreY, expected.centreY, 0.01);
    EXPECT_NEAR(p.width, expected.width, 0.01);
    EXPECT_NEAR(p.height, expected.height, 0.01);
}

// An artwork loader whose sources all give a small image.
std::unique_ptr<HVBrandedPanelArtworkLoader> paintedArtwork()
{
    return std::make_unique<HVBrandedPanelArtworkLoader>([](const HVBrandingImageSource&) {
        // Two by two pixels at four bytes each make the 16 bytes.
        return platform::Image::make(2, 2, std::vector<std::uint8_t>(16, 255));
    });
}

// The standard configuration with other wordmark scales and the water switch. The remaining values
// are passed on by position, in the constructor's order.
HVBrandedPanelConfiguration scaled(double productScale, double brandScale, bool waterEnabled = true)
{
    const auto s = HVBrandedPanelConfiguration::standard();
    return HVBrandedPanelConfiguration(s.artworkScale(), s.artworkTransparency(), s.artworkOffset(), productScale, brandScale, s.waterOpacity(),
        s.controlsShade(), waterEnabled, s.enhancesLightGlass(), s.auroraCycleSeconds(), s.darkAuroraColorPercent(),
        s.lightAuroraColorPercent(), s.auroraAnimated(), s.lightArtwork(), s.darkArtwork(), s.invertLightArtwork());
}

// Views and window for one panel. A test with a second panel makes a second set, because a window
// holds a single content view.
struct PanelParts {
    // The same size as the content slot, so centring leaves its origin at zero.
    std::shared_ptr<platform::View> content = std::make_shared<platform::View>(platform::Rect { 0, 0, 512, 225 });
    std::shared_ptr<platform::View> actions = std::make_shared<platform::View>(platform::Rect { 0, 0, 512, 32 });
    // Shows the panel, which loads its artwork.
    platform::Window window { platform::Rect { 0, 0, 560, 440 } };
};

// Passes an environment every time, so the result does not depend on the desktop settings of the
// machine running the tests.
std::shared_ptr<HVBrandedPanel> makePanel(PanelParts& parts, HVBrandedPanel::Environment environment,
    std::optional<HVBrandLinkConfiguration> link = std::nullopt, HVBrandedPanelConfiguration configuration = HVBrandedPanelConfiguration::standard(),
    HVSkinMotion motion = HVSkinMotion(true, true, false))
{
    // The handler does nothing but is not empty, as an empty one would send diagnostics to the
    // log.
    auto panel = std::make_shared<HVBrandedPanel>("hV Starfold", HVRainbowGlassFinish::blue, std::move(configuration), motion, std::move(link),
        [](const HVBrandedPanelDiagnostic&) { }, parts.content, parts.actions, environment, paintedArtwork());
    // From here on the artwork is loaded, so callers find the artwork layer in place.
    parts.window.setContentView(panel);
    return panel;
}

// The panel's subviews as layers, back to front.
std::vector<Layer> stacking(const HVBrandedPanel& panel)
{
    // Goes by the subviews and matches them to layers by pointer, so it shows the real view order
    // and not the one the panel declares. Subviews that are no layer are left out.
    std::vector<Layer> result;
    for (const auto& subview : panel.subviews()) {
        for (auto layer : panel.layerOrder()) {
            if (panel.layer(layer) == subview.get())
                result.push_back(layer);
        }
    }
    return result;
}

} // namespace

TEST(HVBrandedPanel, LayersStackInOrderWithTheirGeometryInBothAppearances)
{
    for (bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        PanelParts parts;
        auto panel = makePanel(parts, { .dark = dark });
        EXPECT_EQ(panel->frame().size, (platform::Size { 560, 440 }));
        // Back to front for a panel without a link, where the footer is frontmost.
        const std::vector<Layer> all { Layer::velvet, Layer::artwork, Layer::water, Layer::productWordmark, Layer::controlsShade, Layer::content,
            Layer::actions, Layer::footer };
        EXPECT_EQ(panel->layerOrder(), all);
        EXPECT_EQ(stacking(*panel), all);

        expectPlacement(*panel, Layer::velvet, { 280, 220, 560, 440 });
        // The velvet is a different kind of view in each appearance; the backdrop type belongs to
        // dark.
        EXPECT_EQ(dynamic_cast<HVVelvetBackdrop*>(panel->layerDrawing(Layer::velvet)) != nullptr, dark);
        // The centre is the panel's centre, 280 and 220, moved by the standard offset of 3 and
        // 199, with positive height pointing down. The size is 350 by 395 times the scale 2.1553,
        // so the artwork reaches beyond the panel.
        expectPlacement(*panel, Layer::artwork, { 283, 419, 754.35, 851.34 });
        expectPlacement(*panel, Layer::water, { 280, 220, 560, 440 });
        // Standard product scale 1.3275...: the frame's top edge stays at 32.5.
        expectPlacement(*panel, Layer::productWordmark, { 280, 69.01, 690.30, 73.01 });
        // Shares its centre with the content and extends 12 points past it at the sides and 6
        // above and below: 512 + 24 = 536 and 225 + 12 = 237.
        expectPlacement(*panel, Layer::controlsShade, { 280, 227.5, 536, 237 });
        expectPlacement(*panel, Layer::content, { 280, 227.5, 512, 225 });
        // Runs from 349 to 381 from the top, just below the shade, which ends at 346.
        expectPlacement(*panel, Layer::actions, { 280, 365, 512, 32 });
        // 416 by 44 times the brand scale 1.0959. Its bottom edge is at 408.89 + 24.11 = 433.
        expectPlacement(*panel, Layer::footer, { 280, 408.89, 455.90, 48.22 });
        // The caller's views sit centred in their slots.
        EXPECT_EQ(parts.content->frame(), (platform::Rect { 0, 0, 512, 225 }));
        EXPECT_EQ(parts.content->superview(), panel->layer(Layer::content));

        // Decoration must neither take clicks meant for the controls nor appear to assistive
        // technology.
        for (auto ornament : { Layer::velvet, Layer::artwork, Layer::water, Layer::controlsShade }) {
            EXPECT_TRUE(panel->layer(ornament)->hitTestingDisabled());
            EXPECT_FALSE(panel->layer(ornament)->isAccessibilityElement());
        }
        const auto& traits = panel->layer(Layer::productWordmark)->accessibilityTraits();
        EXPECT_NE(std::find(traits.begin(), traits.end(), "header"), traits.end());
        EXPECT_TRUE(panel->identifier().empty());
    }
}

TEST(HVBrandedPanel, AFooterLinkLiftsContentAndActionsAboveAClickableFooter)
{
    PanelParts parts;
    auto plain = makePanel(parts, {});
    EXPECT_EQ(plain->zIndex(Layer::content), 0);
    EXPECT_TRUE(plain->layer(Layer::footer)->hitTestingDisabled());

    // Declared before the linked panel, because the link's handler writes to it by reference.
    std::string activated;
    PanelParts linkedParts;
    auto linked = makePanel(linkedParts, {}, HVBrandLinkConfiguration(std::nullopt, [&](const std::string& url) {
        activated = url;
        return true;
    }));
    EXPECT_EQ(linked->zIndex(Layer::content), 1);
    EXPECT_EQ(linked->zIndex(Layer::actions), 1);
    EXPECT_EQ(linked->zIndex(Layer::footer), 0);
    // The subviews themselves are reordered to match the z-index, which puts actions in front
    // instead of the footer.
    EXPECT_EQ(stacking(*linked).back(), Layer::actions);
    auto* footer = dynamic_cast<HVBrandedPanelFooter*>(linked->layer(Layer::footer));
    ASSERT_NE(footer, nullptr);
    EXPECT_FALSE(footer->hitTestingDisabled());
    ASSERT_NE(footer->button(), nullptr);
    // The button fills the footer, so the whole of it can be clicked and not just the lettering.
    EXPECT_EQ(footer->button()->frame(), footer->bounds());
    // At the standard scale the footer begins at about 384.8 from the top, below the actions that
    // end at 381, so nothing covers this point.
    const platform::Point inFooter { footer->frame().midX(), footer->frame().midY() };
    EXPECT_EQ(linked->hitTest(inFooter), footer->button()) << "the link takes the clicks below the content";
    EXPECT_TRUE(footer->button()->sendAction());
    EXPECT_EQ(activated, HVBrandLinkConfiguration::destination());
}

// The footer is the maker's name in aurora glass with the panel's aurora
// settings for the appearance (the link's artwork when there is a link),
// made once: a rebuild keeps the wordmark and its clock and updates them.
TEST(HVBrandedPanel, TheFooterShowsTheAuroraWordmarkAndKeepsItAcrossRebuilds)
{
    const auto s = HVBrandedPanelConfiguration::standard();
    // Takes light before dark, while the constructor wants dark before light; the call below
    // exchanges them. The cycle of 11 seconds differs from the standard 7, so finding it in the
    // footer proves that it came from this configuration.
    const auto configured = [&](double light, double dark, bool animated) {
        return HVBrandedPanelConfiguration(s.artworkScale(), s.artworkTransparency(), s.artworkOffset(), s.productWordmarkScale(),
            s.brandWordmarkScale(), s.waterOpacity(), s.controlsShade(), s.waterEnabled(), s.enhancesLightGlass(), 11, dark, light, animated,
            s.lightArtwork(), s.darkArtwork(), s.invertLightArtwork());
    };
    for (bool linkedFooter : { false, true }) {
        SCOPED_TRACE(linkedFooter ? "with a link" : "without a link");
        PanelParts parts;
        const auto link = linkedFooter ? std::optional(HVBrandLinkConfiguration {}) : std::nullopt;
        auto panel = makePanel(parts, {}, link, configured(30, 60, true));
        auto* footer = dynamic_cast<HVBrandedPanelFooter*>(panel->layer(Layer::footer));
        ASSERT_NE(footer, nullptr);
        // Kept to compare by address after the environment changes; an equal but new wordmark
        // would have lost its clock.
        auto* wordmark = footer->wordmark();
        ASSERT_NE(wordmark, nullptr);
        EXPECT_EQ(wordmark->text(), "Halvorn");
        EXPECT_EQ(wordmark->base().finish(), HVRainbowGlassFinish::ice);
        EXPECT_EQ(wordmark->configuration(), HVRainbowAuroraGlassConfiguration(11, 30)) << "the light colour amount";
        EXPECT_EQ(wordmark->motion(), HVSkinMotion(true, true, false));
        EXPECT_TRUE(wordmark->enhancesLightContrast());
        EXPECT_EQ(wordmark->window(), &parts.window);
        // Without a link the wordmark itself is what assistive technology reads, under its own
        // text.
        if (!linkedFooter) {
            EXPECT_EQ(footer->hitTest({ footer->frame().midX(), footer->frame().midY() }), nullptr) << "the plain footer ignores clicks";
            EXPECT_TRUE(wordmark->isAccessibilityElement());
            EXPECT_EQ(wordmark->accessibilityLabel(), "Halvorn");
        }

        // Changes appearance, contrast and motion in one step. The footer and its wordmark must
        // stay the same objects while their settings change, for example the colour amount from 30
        // to 60.
        panel->setEnvironment({ .dark = true, .increasedContrast = true, .reduceMotion = true });
        EXPECT_EQ(panel->layer(Layer::footer), footer);
        EXPECT_EQ(footer->wordmark(), wordmark) << "the same wordmark, and with it the same clock";
        EXPECT_EQ(wordmark->configuration(), HVRainbowAuroraGlassConfiguration(11, 60)) << "the dark colour amount";
        EXPECT_TRUE(wordmark->appearance().dark);
        EXPECT_TRUE(wordmark->appearance().highContrast);
        EXPECT_TRUE(wordmark->reduceMotion());

        PanelParts stillParts;
        auto still = makePanel(stillParts, {}, link, configured(30, 60, false));
        // The panel's own motion allows animation here, so the false in first place comes from the
        // aurora flag alone; the other two values pass through.
        EXPECT_EQ(dynamic_cast<HVBrandedPanelFooter*>(still->layer(Layer::footer))->wordmark()->motion(), HVSkinMotion(false, true, false))
            << "aurora animation off disables the footer's motion";
    }
}

TEST(HVBrandedPanel, WaterIsAbsentWheneverMotionOrConfigurationForbidsIt)
{
    struct Case {
        const char* name;
        bool waterEnabled;
        HVSkinMotion motion;
        bool reduceMotion;
        bool water;
    };
    // The first row allows water, and each later row changes one condition from it. This shows
    // that any one of them is enough to remove the water.
    const Case cases[] = {
        { "everything allows", true, { true, true, false }, false, true },
        { "water disabled", false, { true, true, false }, false, false },
        { "motion disabled", true, { false, true, false }, false, false },
        { "host not eligible", true, { true, false, false }, false, false },
        { "forced static", true, { true, true, true }, false, false },
        { "reduce motion", true, { true, true, false }, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelParts parts;
        auto panel = makePanel(parts, { .reduceMotion = c.reduceMotion }, std::nullopt, scaled(1.327508223684211, 1.1, c.waterEnabled), c.motion);
        EXPECT_EQ(panel->layer(Layer::water) != nullptr, c.water);
        // Every other layer stays.
        EXPECT_EQ(panel->layerOrder().size(), c.water ? 8u : 7u);
    }
}

TEST(HVBrandedPanel, ScalesKeepTheWordmarkTopAndTheFooterBottomInPlace)
{
    PanelParts parts;
    auto panel = makePanel(parts, {}, HVBrandLinkConfiguration {}, scaled(0.25, 2.5));
    // The wordmark is 520 by 55 at scale 1, so 0.25 gives 130 by 13.75. With its top edge held at
    // 32.5 the centre is 32.5 + 6.875 = 39.375.
    expectPlacement(*panel, Layer::productWordmark, { 280, 39.375, 130, 13.75 });
    // At 2.5 the footer is 1040 by 110. It grows upward from its bottom edge at 433, so the centre
    // is 433 - 55 = 378.
    expectPlacement(*panel, Layer::footer, { 280, 378, 1040, 110 });
    // The enlarged footer starts at 323 and so covers the actions and the lower part of the
    // content. They stay usable because they are stacked above it.
    EXPECT_EQ(stacking(*panel).back(), Layer::actions);

    PanelParts sheetParts;
    auto sheet = makePanel(sheetParts, {}, std::nullopt, scaled(1.327508223684211, 0.88));
    // The bottom edge holds for a smaller scale too: 44 times 0.88 is 38.72, and 433 - 19.36 =
    // 413.64.
    expectPlacement(*sheet, Layer::footer, { 280, 413.64, 366.08, 38.72 });

    // The collection icon's wordmark is 512 wide whatever the scale.
    sheet->rainbowCollectionIcon(true);
    // The layer is asked for again after the switch, as another kind of view now takes its place.
    EXPECT_NE(dynamic_cast<HVCollectionWordmark*>(sheet->layer(Layer::productWordmark)), nullptr);
    EXPECT_DOUBLE_EQ(sheet->layer(Layer::productWordmark)->frame().size.width, 512);
}

TEST(HVBrandedPanel, ShadeFollowsAppearanceAndReduceTransparency)
{
    struct Case {
        bool dark;
        bool reduceTransparency;
        int white;
        double alpha;
    };
    const double shade = HVBrandedPanelConfiguration::standard().controlsShade();
    // The appearance picks white or black, and reduced transparency makes either one fully opaque,
    // whatever shade is configured.
    for (const Case c : { Case { false, false, 255, shade }, Case { true, false, 0, shade }, Case { false, true, 255, 1 }, Case { true, true, 0, 1 } }) {
        SCOPED_TRACE(::testing::Message() << "dark " << c.dark << " reduce transparency " << c.reduceTransparency);
        PanelParts parts;
        auto panel = makePanel(parts, { .dark = c.dark, .reduceTransparency = c.reduceTransparency });
        // As large as the shade layer, so the layer can be drawn at its own size.
        auto bitmap = platform::BitmapContext::make(536, 237);
        ASSERT_TRUE(bitmap);
        // Makes the bitmap the current drawing target until the end of this round. It is declared
        // after the bitmap and so ends before the bitmap is freed.
        platform::CurrentGraphicsContext current(bitmap.get());
        panel->layer(Layer::controlsShade)->display(*bitmap);
        // The middle of the shade, away from its edges.
        const auto pixel = bitmap->pixelAt(268, 118);
        // A shade of 0.3 gives 76.5 of 255; the tolerance leaves room for rounding.
        EXPECT_NEAR(pixel.a, 255 * c.alpha, 1.5);
        // The full 255 is expected even at alpha 0.3, so the pixel's colour is read as not
        // multiplied by its alpha.
        EXPECT_NEAR(pixel.r, c.white, 1.5);
    }
}

namespace {

// Desktop settings as a test sets them; the plain ones again afterwards.
class DesktopChanges : public ::testing::Test {
protected:
    // The overrides are shared by the whole process, so they are cleared before a test as well as
    // after it.
    void SetUp() override { platform::AccessibilityDisplayOptions::resetOverrides(); }
    void TearDown() override { platform::AccessibilityDisplayOptions::resetOverrides(); }
    // Posts the change notification that a following panel listens for. Set all overrides first,
    // then call this once.
    static void desktopChanged()
    {
        platform::NotificationCenter::workspaceCenter().post(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr);
    }
};

} // namespace

TEST_F(DesktopChanges, APanelWithoutAGivenEnvironmentFollowsTheDesktopAndItsWindowsScale)
{
    PanelParts parts;
    // Built directly because makePanel always gives an environment; the nullopt after the actions
    // is what makes this panel follow the desktop.
    auto panel = std::make_shared<HVBrandedPanel>("hV Starfold", HVRainbowGlassFinish::blue, HVBrandedPanelConfiguration::standard(),
        HVSkinMotion(true, true, false), std::nullopt, [](const HVBrandedPanelDiagnostic&) { }, parts.content, parts.actions, std::nullopt,
        paintedArtwork());
    PanelParts fixedParts;
    // A panel with a given environment, shown in its own window throughout, to prove that the same
    // desktop changes leave it alone.
    auto fixed = makePanel(fixedParts, {});
    EXPECT_TRUE(panel->followsDesktop());
    EXPECT_FALSE(fixed->followsDesktop());
    // Set before the panel arrives, so the panel has to read the scale on entering and cannot rely
    // on a later change.
    parts.window.setBackingScale(2);
    parts.window.setContentView(panel);
    EXPECT_EQ(panel->environment().displayScale, 2) << "the window's density on arrival";

    using Options = platform::AccessibilityDisplayOptions;
    Options::setColorSchemeOverride(platform::ColorScheme::dark);
    Options::setIncreaseContrastOverride(true);
    Options::setReduceMotionOverride(true);
    desktopChanged();
    // The display scale of 2 must survive, since a desktop change does not alter the window's
    // density.
    EXPECT_EQ(panel->environment(), (HVBrandedPanel::Environment { .dark = true, .increasedContrast = true, .reduceMotion = true,
                                        .reduceTransparency = false, .displayScale = 2 }));
    // The layers are rebuilt as well as the stored environment: dark velvet appears, and reduced
    // motion removes the water.
    EXPECT_NE(dynamic_cast<HVVelvetBackdrop*>(panel->layerDrawing(Layer::velvet)), nullptr);
    EXPECT_EQ(panel->layer(Layer::water), nullptr);
    EXPECT_EQ(fixed->environment(), HVBrandedPanel::Environment {});

    // Needs no desktop notification; the window's own change reaches the panel.
    parts.window.setBackingScale(1);
    EXPECT_EQ(panel->environment().displayScale, 1);

    // Out of its window it no longer listens.
    parts.window.setContentView(nullptr);
    Options::setColorSchemeOverride(platform::ColorScheme::light);
    desktopChanged();
    // The override now says light and the notification was posted, so a panel still listening
    // would have turned light. It keeps the last state it had in the window.
    EXPECT_TRUE(panel->environment().dark);
}

TEST(HVBrandedPanel, ItsCornersAreRoundedWithAContinuousCurve)
{
    PanelParts parts;
    auto panel = makePanel(parts, {});
    EXPECT_EQ(panel->clipCornerRadius(), 10);
    EXPECT_TRUE(panel->clipCornersContinuous());
    // Rendering has to succeed before the bitmap is read below.
    ASSERT_TRUE(parts.window.renderToImage());
    const auto* bitmap = parts.window.bitmap();
    // The outermost pixel at each corner must be fully clear. For a plain arc of radius 10 its
    // centre lies about 13.4 points from the arc's centre, well outside the curve.
    for (const auto& [x, y] : { std::pair { 0, 0 }, { 559, 0 }, { 0, 439 }, { 559, 439 } })
        EXPECT_EQ(bitmap->pixelAt(x, y).a, 0) << x << "," << y;
    // The middle of the top edge and of the left edge stay opaque, so the clipping takes away the
    // corners and not a whole border.
    EXPECT_EQ(bitmap->pixelAt(280, 0).a, 255);
    EXPECT_EQ(bitmap->pixelAt(0, 220).a, 255);
}

} // namespace HVBrandedPanelTests
