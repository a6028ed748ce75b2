/*
 * Builds an on-disk saver bundle for sharing tests. SaverBundleFixture writes and opens the
 * bundle, then the Marketing files go into the resource folder that the opened bundle reports.
 * Tests reach those files through the same folder function.
 */
#include "SharingTestSupport.h"

#include "Platform/Foundation/Bundle.h"

namespace hv::test {

std::string MarketingFixture::manifest(const std::string& productURL, const std::string& extra)
{
    // Both arguments go in unescaped, and `extra` follows the last value directly, so it must
    // bring its own leading comma, as in `, "key": 1`.
    return "{\"schema\": 1, \"saverIdentifier\": \"com.test.share\", \"productURL\": \"" + productURL
        + "\", \"movie\": \"Movie.mp4\", \"thumbnail\": \"Thumbnail.png\"" + extra + "}";
}

std::filesystem::path MarketingFixture::marketingFolder(const platform::Bundle& bundle)
{
    return std::filesystem::path(bundle.resourcePath()) / "Marketing";
}

std::shared_ptr<platform::Bundle> MarketingFixture::write(const std::filesystem::path& parent) const
{
    auto bundle = SaverBundleFixture { "Share.saver",
        plistString("CFBundleIdentifier", "com.test.share") + plistString("CFBundleName", name) + plistString("CFBundleVersion", "3")
            + infoPlistExtra,
        {} }
                      .write(parent);
    const auto folder = marketingFolder(*bundle);
    platform::testing::writeFile(folder / "Manifest.json", manifest(productURL));
    platform::testing::writeFile(folder / "Movie.mp4", "movie bytes");
    platform::testing::writeFile(folder / "Thumbnail.png", "thumbnail bytes");
    return bundle;
}

} // namespace hv::test
