#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelView.h"

#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutIconButton.h"
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelDefaultBackground.h"
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelLinks.h"
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelText.h"
#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterSurface.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmark.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/VirtualClock.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ColorContrast.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/ImageDifference.h"
#include "Platform/Graphics/Text/RoundedSystemFont.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/OverlayWindow.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/UITestDriver.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace HVAboutPanelViewTests {

using hv::HVAboutPanelView;
using hv::HVBrandingProfile;

namespace {

std::shared_ptr<HVAboutPanelView> panel(const HVBrandingProfile& profile, HVAboutPanelView::Callback help = nullptr, HVAboutPanelView::Callback credits = nullptr,
                                        std::shared_ptr<platform::View> wordmark = nullptr)
{
    return std::make_shared<HVAboutPanelView>(profile, std::move(wordmark), std::move(help), std::move(credits), nullptr, nullptr);
}

TEST(AboutPanelView, ActionsAndLinksFollowTheProfile)
{
    std::vector<std::string> opened;
    hv::HVAboutLink::setOpenHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    int helps = 0;
    auto full = panel(HVBrandingProfile::demo(), [&] { ++helps; }, [] {});
    platform::UITestDriver driver(*full);
    // No translation table beside the tests: the keys are shown.
    EXPECT_EQ(driver.find<platform::Button>("about.help")->title(), "Help");
    EXPECT_EQ(driver.find<platform::Button>("about.help")->toolTip(), "Open game help");
    EXPECT_EQ(driver.find<platform::Button>("about.website")->title(), "Website");
    EXPECT_EQ(driver.find("about.developer")->toolTip(), "Visit Halvorn");
    EXPECT_TRUE(driver.click("about.help"));
    EXPECT_EQ(helps, 1);
    EXPECT_TRUE(driver.click("about.support"));
    EXPECT_TRUE(driver.click("about.developer"));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].starts_with("mailto:"));
    EXPECT_TRUE(opened[1].starts_with("https://"));
    // Support keeps the trailing edge of the row.
    const auto* row = driver.find("about.actions");
    const auto* support = driver.find("about.support");
    EXPECT_DOUBLE_EQ(support->frame().maxX(), row->bounds().maxX());

    auto bare = HVBrandingProfile::demo();
    bare.websiteURL.reset();
    bare.supportEmail = "";
    bare.appIcon.reset();
    auto plain = panel(bare);
    platform::UITestDriver plainDriver(*plain);
    for (const char* absent : { "about.help", "about.credits", "about.website", "about.support", "about.icon" })
        EXPECT_EQ(plainDriver.find(absent), nullptr) << absent;
    EXPECT_EQ(plainDriver.find("about.developer")->toolTip(), "");
    EXPECT_FALSE(plainDriver.click("about.developer"));
    EXPECT_EQ(opened.size(), 2u);
    hv::HVAboutLink::setOpenHandler(nullptr);
}

TEST(AboutPanelView, ProductIdentityPrecedence)
{
    auto profile = HVBrandingProfile::pebblerunFixture();
    profile.usesRainbowWordmark = true;
    profile.usesIceTypeWordmark = true;
    auto given = std::make_shared<platform::View>();
    const auto identityOf = [](HVAboutPanelView& view) {
        const auto* identity = platform::UITestDriver(view).find("about.productIdentity");
        EXPECT_EQ(identity->accessibilityLabel(), "Pebblerun");
        return identity;
    };
    auto withWordmark = panel(profile, nullptr, nullptr, given);
    EXPECT_EQ(identityOf(*withWordmark)->subviews().front(), given);
    EXPECT_EQ(withWordmark->rainbowFinish(), hv::HVRainbowGlassFinish::violet);

    auto rainbow = panel(profile);
    EXPECT_NE(dynamic_cast<const hv::HVRainbowWordmark*>(identityOf(*rainbow)), nullptr);
    profile.usesRainbowWordmark = false;
    EXPECT_NE(dynamic_cast<const hv::HVAboutIceTypeText*>(identityOf(*panel(profile))), nullptr);
    profile.usesIceTypeWordmark = false;
    profile.productWordmark = hv::HVBrandingImageSource::bundleResource("Missing", "tiff", std::nullopt, std::nullopt);
    EXPECT_NE(dynamic_cast<const hv::HVAboutFittedText*>(identityOf(*panel(profile))), nullptr);
}

TEST(AboutPanelView, DarkArtworkOpacityIsClampedWhereItIsDrawn)
{
    auto profile = HVBrandingProfile::pebblerunFixture();
    const auto opacityFor = [&](double stored) {
        profile.darkBackgroundOpacity = stored;
        return hv::HVAboutPanelDefaultBackground(profile).artwork(platform::ColorScheme::dark);
    };
    const auto art = opacityFor(0.4);
    ASSERT_EQ(art.layer, hv::HVAboutPanelDefaultBackground::ArtworkLayer::dark);
    EXPECT_EQ(art.opacity, 0.4);
    EXPECT_EQ(opacityFor(-3).opacity, 0);
    EXPECT_EQ(opacityFor(7).opacity, 1);
    EXPECT_EQ(opacityFor(std::numeric_limits<double>::quiet_NaN()).opacity, 1);
    // Without the dark artwork the light one is shown inverted over the
    // dark scheme; the light scheme multiplies it. The test bundle lacks
    // the host's orrelan.tiff, so the framework's light artwork stands in.
    profile.darkBackgroundArtwork.reset();
    profile.backgroundArtwork = hv::HVBrandingImageSource::orrelanLight();
    hv::HVAboutPanelDefaultBackground background(profile);
    EXPECT_EQ(background.artwork(platform::ColorScheme::dark).layer, hv::HVAboutPanelDefaultBackground::ArtworkLayer::lightInvertedScreen);
    EXPECT_EQ(background.artwork(platform::ColorScheme::light).layer, hv::HVAboutPanelDefaultBackground::ArtworkLayer::lightMultiplied);
    EXPECT_TRUE(background.water()->hitTestingDisabled());
}


// How a person's desktop is set while a panel is open.
struct Desktop {
    const char* name;
    platform::ColorScheme scheme = platform::ColorScheme::light;
    bool increaseContrast = false;
    bool rightToLeft = false;
};

const Desktop lightDesktop { "light" };
const Desktop darkDesktop { "dark", platform::ColorScheme::dark };
const Desktop darkFirmDesktop { "dark with increased contrast", platform::ColorScheme::dark, true };
const Desktop arabicDesktop { "light, right to left", platform::ColorScheme::light, false, true };
const Desktop darkArabicDesktop { "dark, right to left", platform::ColorScheme::dark, false, true };

// The about panel in a window of its own on a desktop the test sets, as a
// person has it: the desktop's settings (and the language that gives the
// reading direction) change under the open window.
class AboutPanelOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override { setDesktop(lightDesktop); }
    void TearDown() override
    {
        platform::AccessibilityDisplayOptions::resetOverrides();
        platform::Locale::setPreferredLanguagesOverride(std::nullopt);
        hv::HVAboutLink::setOpenHandler(nullptr);
        // What a test of the icon's burst sets up, put back even when it stops early.
        platform::Screen::setMainOverride(std::nullopt);
        platform::OverlayWindow::setDisplayEnabled(true);
        platform::Application::resetForTesting();
        platform::RunLoop::resetMain();
    }

    static void setDesktop(const Desktop& desktop)
    {
        platform::AccessibilityDisplayOptions::setColorSchemeOverride(desktop.scheme);
        platform::AccessibilityDisplayOptions::setIncreaseContrastOverride(desktop.increaseContrast);
        platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
        platform::Locale::setPreferredLanguagesOverride(std::vector<std::string> { desktop.rightToLeft ? "ar" : "en" });
        platform::NotificationCenter::workspaceCenter().post(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr);
    }

    // The demo profile with the maker's text mark, and Help and Credits.
    static HVBrandingProfile profile()
    {
        return HVBrandingProfile::demo();
    }

    struct Shown {
        std::shared_ptr<platform::Window> window;
        std::shared_ptr<HVAboutPanelView> panel;
    };
    static Shown show(const HVBrandingProfile& profile, platform::Size size = HVAboutPanelView::panelSize)
    {
        Shown shown { std::make_shared<platform::Window>(platform::Rect { { 0, 0 }, size }), nullptr };
        shown.panel = std::make_shared<HVAboutPanelView>(profile, nullptr, [] {}, [] {}, nullptr, nullptr);
        shown.window->setContentView(shown.panel);
        shown.window->makeKeyAndOrderFront();
        return shown;
    }

    static platform::Image picture(platform::Window& window)
    {
        window.displayIfNeeded();
        return window.bitmap()->makeImage();
    }
    static bool samePicture(const platform::Image& a, const platform::Image& b)
    {
        const auto changed = platform::changedPixels(a, b);
        return changed && changed->isEmpty();
    }

    // Where a view of the panel stands in its window (points, y up).
    static platform::Rect frameInWindow(const platform::View& view)
    {
        const auto origin = view.convertPointToWindow(view.bounds().origin);
        return { origin, view.bounds().size };
    }
    static platform::Rect frameOf(HVAboutPanelView& panel, const char* identifier)
    {
        const auto* view = platform::UITestDriver(panel).find(identifier);
        EXPECT_NE(view, nullptr) << identifier;
        return view ? frameInWindow(*view) : platform::Rect {};
    }

    static platform::Color colour(platform::PixelRGBA8 pixel)
    {
        return platform::Color::rgb(pixel.r / 255.0, pixel.g / 255.0, pixel.b / 255.0);
    }
    // The strongest contrast of any pixel of `rect` against the pixel at
    // `background` (window points, y up).
    static double strongestContrast(const platform::Image& image, const platform::Rect& rect, platform::Point background)
    {
        const int height = image.pixelHeight();
        const auto behind = colour(image.pixelAt(int(background.x), height - 1 - int(background.y)));
        double strongest = 1;
        for (int y = int(rect.minY()); y < int(rect.maxY()); ++y) {
            for (int x = int(rect.minX()); x < int(rect.maxX()); ++x)
                strongest = std::max(strongest, platform::contrastRatio(colour(image.pixelAt(x, height - 1 - y)), behind));
        }
        return strongest;
    }
    // The columns of `rect` holding a pixel unlike the one at its left edge
    // (the ink of a text over a plain background), as [first, last].
    static std::pair<int, int> inkColumns(const platform::Image& image, const platform::Rect& rect)
    {
        const int height = image.pixelHeight();
        const auto plain = image.pixelAt(int(rect.minX()), height - 1 - int(rect.midY()));
        int first = std::numeric_limits<int>::max();
        int last = -1;
        for (int y = int(rect.minY()); y < int(rect.maxY()); ++y) {
            for (int x = int(rect.minX()); x < int(rect.maxX()); ++x) {
                if (image.pixelAt(x, height - 1 - y) != plain) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        return { first, last };
    }
};

// In every look the product's name stands out from the background behind
// it, and a panel switched live while open draws exactly as one built in
// the new look: colours, the name, the background and the reading
// direction alike.
TEST_F(AboutPanelOnTheDesktop, APanelSwitchedLiveDrawsAsOneBuiltInTheNewLook)
{
    struct Case {
        const Desktop& from;
        const Desktop& to;
    };
    const Case cases[] {
        { lightDesktop, darkDesktop },
        { darkDesktop, lightDesktop },
        { lightDesktop, darkFirmDesktop },
        { lightDesktop, arabicDesktop },
        { darkArabicDesktop, lightDesktop },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from.name) + " to " + c.to.name);
        setDesktop(c.from);
        auto live = show(profile());
        const auto before = picture(*live.window);
        setDesktop(c.to);
        const auto switched = picture(*live.window);

        auto fresh = show(profile());
        const auto built = picture(*fresh.window);
        EXPECT_TRUE(samePicture(switched, built));
        EXPECT_FALSE(samePicture(before, built)) << "the two looks draw alike";
        // The name, not black on black nor white on white.
        const auto identity = frameOf(*fresh.panel, "about.productIdentity");
        EXPECT_GE(strongestContrast(built, identity, { 2, 2 }), 7);
    }
}

// Right to left the panel reads from the right: the buttons of the action
// row stand at the right edge and the links at the left one, each where the
// mirror image of the left-to-right panel has it, and the developer's mark
// sits at the right of its frame.
TEST_F(AboutPanelOnTheDesktop, RightToLeftTheLeadingPiecesStandOnTheRight)
{
    const char* pieces[] { "about.help", "about.credits", "about.website", "about.support", "about.developer" };
    auto english = show(profile());
    const auto englishPicture = picture(*english.window);
    std::vector<platform::Rect> leftToRight;
    for (const char* piece : pieces)
        leftToRight.push_back(frameOf(*english.panel, piece));
    english.window->close();

    setDesktop(arabicDesktop);
    auto arabic = show(profile());
    const auto arabicPicture = picture(*arabic.window);
    EXPECT_FALSE(samePicture(englishPicture, arabicPicture));
    const double width = HVAboutPanelView::panelSize.width;
    for (std::size_t i = 0; i < std::size(pieces); ++i) {
        SCOPED_TRACE(pieces[i]);
        const auto rightToLeft = frameOf(*arabic.panel, pieces[i]);
        EXPECT_DOUBLE_EQ(rightToLeft.minX(), width - leftToRight[i].maxX());
        EXPECT_DOUBLE_EQ(rightToLeft.minY(), leftToRight[i].minY());
    }
    EXPECT_GT(frameOf(*arabic.panel, "about.help").midX(), width / 2);
    EXPECT_LT(frameOf(*arabic.panel, "about.support").midX(), width / 2);

    // The text mark's ink: in the left part of its frame left to right, in
    // the right part right to left.
    const auto mark = leftToRight.back();
    const auto [englishFirst, englishLast] = inkColumns(englishPicture, mark);
    const auto [arabicFirst, arabicLast] = inkColumns(arabicPicture, mark);
    ASSERT_LE(englishFirst, englishLast);
    EXPECT_LT(englishLast, mark.midX());
    EXPECT_GT(arabicFirst, mark.midX());
    EXPECT_NEAR(arabicLast + 1 - mark.minX(), mark.maxX() - englishFirst, 2) << "mirrored within the frame";
}

// A press on the icon sets off its burst; the window's own appearance and
// reading direction change under it and the icons in flight keep flying
// from the same button.
TEST_F(AboutPanelOnTheDesktop, AnIconInFlightKeepsFlyingThroughAChangeOfLook)
{
    platform::RunLoop::resetMain(std::make_shared<platform::VirtualClock>(0));
    platform::Application::resetForTesting();
    platform::OverlayWindow::setDisplayEnabled(false);
    platform::Screen::setMainOverride(platform::Screen { { 0, 0, 1280, 800 }, { 0, 0, 1280, 776 } });
    auto shown = show(profile());
    auto* icon = shown.panel->iconButton();
    ASSERT_NE(icon, nullptr);
    platform::UITestDriver person(*shown.window);
    ASSERT_TRUE(person.clickAt(platform::UITestDriver::centreInWindow(*icon)));
    const auto& burst = *icon->coordinator().burst;
    const auto flying = burst.particles().size();
    ASSERT_GT(flying, 0u);
    shown.window->setAppearance(platform::ColorScheme::dark);
    shown.panel->setUserInterfaceLayoutDirection(platform::UserInterfaceLayoutDirection::rightToLeft);
    platform::RunLoop::main().runUntil(platform::RunLoop::main().now() + 0.05);
    EXPECT_EQ(shown.panel->iconButton(), icon);
    EXPECT_TRUE(burst.isRunning());
    EXPECT_EQ(burst.particles().size(), flying);
    shown.window->close();
}

// In a larger window the panel fills it: the icon and the column stay
// centred across and the icon keeps its place below the top. Content that
// needs more than the window offers keeps 160 points between the name and
// the version line and overflows evenly at both ends.
TEST_F(AboutPanelOnTheDesktop, ALargerHostCentresTheContentAndTheFlexibleSpaceKeepsItsLeast)
{
    const platform::Size large { 700, 900 };
    auto shown = show(profile(), large);
    const auto icon = frameOf(*shown.panel, "about.icon");
    EXPECT_EQ(icon, (platform::Rect { 350 - 64, 900 - 278 - 128, 128, 128 }));
    for (const char* piece : { "about.productIdentity", "about.version", "about.notice", "about.developer", "about.copyright", "about.actions" })
        EXPECT_DOUBLE_EQ(frameOf(*shown.panel, piece).midX(), 350) << piece;
    EXPECT_DOUBLE_EQ(frameOf(*shown.panel, "about.productIdentity").maxY(), 900 - 28);
    EXPECT_DOUBLE_EQ(frameOf(*shown.panel, "about.actions").minY(), 28);
    EXPECT_DOUBLE_EQ(frameOf(*shown.panel, "about.support").maxX(), 700 - 28);

    auto wordy = profile();
    for (int line = 0; line < 14; ++line)
        wordy.noticeText += "A notice long enough to need many lines of the panel's width. ";
    auto crowded = show(wordy);
    const auto identity = frameOf(*crowded.panel, "about.productIdentity");
    const auto version = frameOf(*crowded.panel, "about.version");
    const auto actions = frameOf(*crowded.panel, "about.actions");
    EXPECT_NEAR(identity.minY() - 12 - (version.maxY() + 12), HVAboutPanelView::minimumFlexibleSpace, 1e-9);
    EXPECT_GT(identity.maxY() + 28, 660) << "taller than the window";
    EXPECT_NEAR((identity.maxY() + 28) - 660, 0 - (actions.minY() - 28), 1e-9) << "overflowing evenly";
}

// A long name in the ice type shrinks to 0.6 of its 68 points and only then
// is cut short at its end: the line stays whole inside the panel's column,
// not clipped at both sides.
TEST_F(AboutPanelOnTheDesktop, ALongIceTypeNameShrinksBeforeItIsCutShort)
{
    struct Case {
        const char* name;
        bool shrinks;
        bool cut;
    };
    const Case cases[] {
        { "Pebblerun", false, false },
        { "Pebblerun Plus", true, false },
        { "Pebblerun Marble Deluxe Championship Edition", true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ice = profile();
        ice.productName = c.name;
        ice.usesIceTypeWordmark = true;
        auto shown = show(ice);
        const auto& text = dynamic_cast<const hv::HVAboutIceTypeText&>(*platform::UITestDriver(*shown.panel).find("about.productIdentity"));
        const double size = text.fittedSize();
        if (c.shrinks)
            EXPECT_LT(size, 68);
        else
            EXPECT_EQ(size, 68);
        EXPECT_GE(size, 0.6 * 68);
        EXPECT_EQ(size == 0.6 * 68, c.cut);
        // The whole name at that size, or less of it when it is cut short.
        const auto line = text.lineOutline().boundingBox();
        const double whole = platform::roundedSystemFont(size, platform::FontWeight::heavy)->glyphPath(c.name).boundingBox().width();
        if (c.cut)
            EXPECT_LT(line.width(), whole - 10);
        else
            EXPECT_NEAR(line.width(), whole, 0.5);
        EXPECT_GE(line.minX(), 0);
        EXPECT_LE(line.maxX(), text.bounds().width());
        // Drawn, the ink is that line (with its thin shadows), not a longer
        // one clipped at the column's edges.
        const auto image = picture(*shown.window);
        const auto identity = frameOf(*shown.panel, "about.productIdentity");
        const auto [first, last] = inkColumns(image, identity);
        EXPECT_NEAR(last + 1 - first, line.width(), 4);
    }
}

} // namespace

TEST(AboutPanelArtwork, TheFrameworkCarriesTheImagesAndSoundTheProfilesName)
{
    const auto glass = hv::HVBrandingImageSource::halvornGlass().nsImage();
    ASSERT_TRUE(glass);
    EXPECT_EQ(glass->pointSize(), (platform::Size { 130, 39 }));
    EXPECT_TRUE(hv::HVBrandingImageSource::orrelanDark().nsImage());
    EXPECT_TRUE(hv::HVBrandingImageSource::orrelanLight().nsImage());
    EXPECT_TRUE(hv::HVBrandingResources::infoPanelSoundURL());
}

} // namespace HVAboutPanelViewTests
