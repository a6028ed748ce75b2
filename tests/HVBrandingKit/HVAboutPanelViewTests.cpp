#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelView.h"

#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutIconButton.h"
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelDefaultBackground.h"
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelLinks.h"
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelText.h"
#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterSurface.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmark.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/UITestDriver.h"

#include <gtest/gtest.h>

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
