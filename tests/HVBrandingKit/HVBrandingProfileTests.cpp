/*
 * Checks the branding profile, a plain value that describes a product for the information panels.
 * The tests cover the mail link derived from its support address, the contents of the built-in
 * profiles and comparison over nested values. They work by changing copies, so the built-in
 * profiles must come out unaffected.
 */
#include "Frameworks/HVBrandingKit/Panels/Profile/HVBrandingProfile.h"

#include "HVBuildSettings.h"

#include <gtest/gtest.h>

#include <limits>

namespace HVBrandingProfileTests {

using hv::HVBrandingProfile;

// The address is percent-encoded behind "mailto:", with the @ kept: a space becomes %20, and a
// percent sign becomes %25 so that it is not taken for the start of an escape. An empty address
// gives no link, just as an absent one does.
TEST(BrandingProfile, SupportEmailURL)
{
    auto profile = HVBrandingProfile::demo();
    EXPECT_EQ(profile.supportEmailURL(), std::string("mailto:") + hv::build::MakerSupportEmail);
    profile.supportEmail = "help desk@halvorn.example";
    EXPECT_EQ(profile.supportEmailURL(), "mailto:help%20desk@halvorn.example");
    profile.supportEmail = "100%@x";
    EXPECT_EQ(profile.supportEmailURL(), "mailto:100%25@x");
    profile.supportEmail = "";
    EXPECT_FALSE(profile.supportEmailURL());
    profile.supportEmail.reset();
    EXPECT_FALSE(profile.supportEmailURL());
}

TEST(BrandingProfile, BuiltInProfilesAndEquality)
{
    const auto demo = HVBrandingProfile::demo();
    EXPECT_EQ(demo, HVBrandingProfile::demo());
    // The values go in by position, so a new or moved profile field has to be matched here.
    const HVBrandingProfile rebuilt {
        demo.productName, "Version 1.0", demo.copyrightText, "Reusable Halvorn branding for product info panels.",
        std::string(hv::build::MakerSupportEmail), std::string(hv::build::MakerWebsiteURL),
        hv::HVBrandingImageSource::systemApplicationIcon(), std::nullopt, std::nullopt, false, false, "Halvorn",
        std::nullopt, std::nullopt, 1.0, hv::HVWaterConfiguration {}, false, hv::HVAboutAnimationConfiguration::standard()
    };
    EXPECT_EQ(demo, rebuilt);
    // The rebuilt profile copies this name from the demo, so the comparison above cannot catch a
    // wrong one.
    EXPECT_EQ(demo.productName, "HVBrandingKit Demo");
    const auto fixture = HVBrandingProfile::pebblerunFixture();
    EXPECT_NE(demo, fixture);
    EXPECT_EQ(fixture.productName, "Pebblerun");
    EXPECT_EQ(fixture.darkBackgroundOpacity, 0.4);

    // A change two levels down, inside the water configuration, must still make the profiles
    // unequal.
    auto otherRamp = fixture;
    otherRamp.waterConfiguration.colorRamp = hv::HVWaterColorRamp::classicPurple();
    EXPECT_NE(otherRamp, fixture);

    // NaN is unequal to itself, so a profile holding one is too. A shortcut that treats the same
    // object as equal would break this.
    auto notANumber = demo;
    notANumber.darkBackgroundOpacity = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(notANumber, notANumber);

    // Stored unchanged: limits belong to the users of a profile.
    auto negative = demo;
    negative.darkBackgroundOpacity = -2;
    negative.iconAnimation.count = -3;
    EXPECT_EQ(negative.darkBackgroundOpacity, -2);
    EXPECT_EQ(negative.iconAnimation.count, -3);
    // A changed copy leaves the built-in profile alone.
    EXPECT_EQ(HVBrandingProfile::demo().darkBackgroundOpacity, 1.0);
}

} // namespace HVBrandingProfileTests
