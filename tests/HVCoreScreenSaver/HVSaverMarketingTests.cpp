/*
 * Checks how a saver's Marketing folder is read into a record of movie, thumbnail and product
 * address, or refused with a Cocoa error. Every table row starts from a valid bundle in a
 * directory of its own, makes one change to the folder and expects either the record or a certain
 * code. Together the rows fix which faults are told apart, how strictly names and addresses are
 * compared, and that the movie is examined before the thumbnail.
 */
#include "HVCoreScreenSaver/Sharing/HVSaverMarketing.h"
#include "Platform/Foundation/Bundle.h"
#include "SharingTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace HVSaverMarketingTests {

using namespace hv;
using namespace hv::test;
namespace fs = std::filesystem;

namespace {

// Something that is present but breaks a rule gives 259; something absent gives 260. The rows rely
// on this difference to show which check refused the folder.
constexpr std::int64_t corruptFile = 259;
constexpr std::int64_t noSuchFile = 260;

struct Case {
    const char* what;
    // Changes the valid fixture's Marketing folder.
    std::function<void(const fs::path& folder)> change;
    // 0: a record; otherwise the Cocoa error code expected.
    std::int64_t code;
};

void writeManifest(const fs::path& folder, const std::string& json)
{
    platform::testing::writeFile(folder / "Manifest.json", json);
}

// Works on the text, not on parsed JSON: everything after the key's colon and space up to the next
// comma or brace is replaced. The key must occur in the fixture's manifest in that spelling, and
// the value is raw JSON, so a string brings its own quotes.
std::string manifestWith(const std::string& key, const std::string& value)
{
    std::string json = MarketingFixture::manifest(std::string(sharingTestWebsite) + "/p/");
    const std::string field = "\"" + key + "\": ";
    const auto start = json.find(field) + field.size();
    const auto end = json.find_first_of(",}", start);
    return json.replace(start, end - start, value);
}

// Key and value are captured by copy, because the change runs later, when the table is walked and
// the arguments are gone.
auto manifest(std::string key, std::string value)
{
    return [key, value](const fs::path& folder) { writeManifest(folder, manifestWith(key, value)); };
}

} // namespace

TEST(SaverMarketing, ManifestAndMediaEdgeCases)
{
    const std::string website = sharingTestWebsite;
    // The host is compared without regard to case but must be the full www name, while the scheme
    // must be written as lower-case "https". Port, query and fragment do not matter. A value of
    // the wrong type or an address that does not parse fails while decoding with 4864, a missing
    // key with 4865, and a well-formed value that breaks a rule with 259.
    const Case cases[] = {
        { "valid", [](const fs::path&) { }, 0 },
        { "an extra key", [](const fs::path& f) { writeManifest(f, MarketingFixture::manifest("https://www.halvorn.example/p/", ", \"extra\": [1]")); }, 0 },
        { "the maker's host in capitals", manifest("productURL", "\"https://WWW.HALVORN.EXAMPLE/p/\""), 0 },
        { "a port, query and fragment", manifest("productURL", "\"https://www.halvorn.example:8443/p/?a=1#b\""), 0 },
        { "schema 2", manifest("schema", "2"), corruptFile },
        { "identifier in another case", manifest("saverIdentifier", "\"com.test.Share\""), corruptFile },
        { "http", manifest("productURL", "\"http://www.halvorn.example/p/\""), corruptFile },
        { "HTTPS in capitals", manifest("productURL", "\"HTTPS://www.halvorn.example/p/\""), corruptFile },
        { "another subdomain", manifest("productURL", "\"https://shop.halvorn.example/p/\""), corruptFile },
        { "the bare domain", manifest("productURL", "\"https://halvorn.example/p/\""), corruptFile },
        { "no host", manifest("productURL", "\"https:/p/\""), corruptFile },
        { "a relative address", manifest("productURL", "\"p/index.html\""), corruptFile },
        { "movie name in another case, file present",
            [](const fs::path& f) {
                writeManifest(f, manifestWith("movie", "\"movie.mp4\""));
                // The file exists under the lower-case name, so absence cannot be the reason for
                // refusal; the name in the manifest itself is what is wrong.
                platform::testing::writeFile(f / "movie.mp4", "movie bytes");
            },
            corruptFile },
        { "another thumbnail name", manifest("thumbnail", "\"Thumbnail.jpg\""), corruptFile },
        { "missing thumbnail", [](const fs::path& f) { fs::remove(f / "Thumbnail.png"); }, noSuchFile },
        { "empty thumbnail", [](const fs::path& f) { platform::testing::writeFile(f / "Thumbnail.png", ""); }, corruptFile },
        { "a folder named Movie.mp4",
            [](const fs::path& f) {
                // The path exists but is no regular file, so this is 259 and not the 260 of a
                // missing movie.
                fs::remove(f / "Movie.mp4");
                fs::create_directory(f / "Movie.mp4");
            },
            corruptFile },
        { "a link named Movie.mp4 to a valid movie",
            [](const fs::path& f) {
                // The link's target is a perfectly good movie. The refusal shows that the entry
                // itself is examined and the link is not followed.
                fs::rename(f / "Movie.mp4", f / "Real.mp4");
                fs::create_symlink(f / "Real.mp4", f / "Movie.mp4");
            },
            corruptFile },
        { "a FIFO named Movie.mp4",
            [](const fs::path& f) {
                fs::remove(f / "Movie.mp4");
                // An ordinary open of a FIFO for reading waits for a writer, and none comes here.
                // The kind of file has to be settled without such a wait, or the test would hang.
                ASSERT_EQ(::mkfifo((f / "Movie.mp4").c_str(), 0600), 0);
            },
            corruptFile },
        // Were the thumbnail examined first, its absence (260) would be reported.
        { "both faulty: the movie's fault wins",
            [](const fs::path& f) {
                platform::testing::writeFile(f / "Movie.mp4", "");
                fs::remove(f / "Thumbnail.png");
            },
            corruptFile },
        { "missing manifest", [](const fs::path& f) { fs::remove(f / "Manifest.json"); }, noSuchFile },
        { "a FIFO manifest (never waited on)",
            [](const fs::path& f) {
                // The same kind of obstacle gives another code here than for the movie: a manifest
                // that cannot be read as a file is 256, not 259.
                fs::remove(f / "Manifest.json");
                ASSERT_EQ(::mkfifo((f / "Manifest.json").c_str(), 0600), 0);
            },
            256 },
        { "manifest over its size limit",
            [](const fs::path& f) { writeManifest(f, MarketingFixture::manifest("https://www.halvorn.example/p/", ", \"pad\": \"" + std::string(70000, 'x') + "\"")); },
            263 },
        { "malformed JSON", [](const fs::path& f) { writeManifest(f, "{\"schema\": 1,"); }, 4864 },
        { "a missing key", [](const fs::path& f) { writeManifest(f, "{\"schema\": 1}"); }, 4865 },
        { "schema as text", manifest("schema", "\"1\""), 4864 },
        { "a product URL that is no URL", manifest("productURL", "\"https://www.halvorn.example/a b\""), 4864 },
    };
    for (const Case& c : cases) {
        // A new directory for every row, since the changes remove and replace files that the next
        // row needs intact.
        TemporaryDirectory directory;
        auto bundle = MarketingFixture {}.write(directory.path());
        ASSERT_TRUE(bundle);
        const fs::path folder = MarketingFixture::marketingFolder(*bundle);
        c.change(folder);
        const auto result = HVSaverMarketing::make(*bundle, website);
        if (c.code == 0) {
            ASSERT_TRUE(result) << c.what << ": " << result.error().description;
            EXPECT_EQ(result->movie.path(), (folder / "Movie.mp4").string()) << c.what;
            EXPECT_EQ(result->thumbnail.path(), (folder / "Thumbnail.png").string()) << c.what;
            EXPECT_TRUE(result->productURL.absoluteString().starts_with("https://")) << c.what;
            continue;
        }
        ASSERT_FALSE(result) << c.what;
        // The numeric code means something only together with its domain, so both are checked.
        EXPECT_EQ(result.error().domain, "NSCocoaErrorDomain") << c.what;
        EXPECT_EQ(result.error().code, c.code) << c.what << ": " << result.error().description;
    }
}

TEST(SaverMarketing, KeepsTheProductAddressAsWrittenAndNeedsAResourcesFolder)
{
    TemporaryDirectory directory;
    MarketingFixture fixture;
    // The capitals in the host pass the comparison, but the stored address must keep them, along
    // with the query, and not be normalized.
    fixture.productURL = "https://WWW.halvorn.example/mac/screensavers/share/?from=options";
    auto bundle = fixture.write(directory.path());
    auto marketing = HVSaverMarketing::make(*bundle, sharingTestWebsite);
    ASSERT_TRUE(marketing) << marketing.error().description;
    EXPECT_EQ(marketing->productURL.absoluteString(), fixture.productURL);

    // Without the whole Resources folder the error is 4, unlike the 260 of a single missing file
    // inside it.
    fs::remove_all(bundle->resourcePath());
    auto none = HVSaverMarketing::make(*bundle, sharingTestWebsite);
    ASSERT_FALSE(none);
    // The description is copied from the error under test, so in effect only domain and code are
    // compared.
    EXPECT_EQ(none.error(), (platform::Error { "NSCocoaErrorDomain", 4, none.error().description }));
}

} // namespace HVSaverMarketingTests
