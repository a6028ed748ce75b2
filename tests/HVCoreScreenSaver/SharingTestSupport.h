#pragma once

#include "TestSupport.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {
class Bundle;
}

namespace hv::test {

// The maker's host the sharing fixtures are written for.
inline constexpr const char* sharingTestWebsite = "https://www.halvorn.example";

// A sharing prototype saver bundle ("Share.saver", identifier com.test.share)
// with a valid Marketing folder: Manifest.json naming the maker's host, a
// small Movie.mp4 and Thumbnail.png. Tests break one thing at a time.
struct MarketingFixture {
    std::string name = "Sharing Fixture";
    std::string productURL = std::string(sharingTestWebsite) + "/mac/screensavers/share/";
    std::string infoPlistExtra = "<key>HVSocialSharingPrototype</key><true/>";

    std::shared_ptr<platform::Bundle> write(const std::filesystem::path& parent) const;
    static std::filesystem::path marketingFolder(const platform::Bundle& bundle);
    static std::string manifest(const std::string& productURL, const std::string& extra = {});
};

} // namespace hv::test
