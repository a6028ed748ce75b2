/*
 * Checks how a saver bundle's Compatibility.json is turned into the payload, payload UUID and
 * allowed pairs for one processor. Helpers assemble the JSON from text pieces, so a case can put a
 * wrong type or a missing key in one place. The table writes each case into a temporary bundle
 * beside an Info.plist and resolves it through the bundle; two later tests read a manifest
 * themselves and resolve that. Both ways compare the manifest's build with the bundle's version,
 * so each test needs an Info.plist with a matching version to succeed.
 */
#include "SaverBootstrap/SaverEntry/Manifest.h"

#include "Platform/Foundation/Bundle.h"
#include "tests/Platform/FoundationFixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ManifestTests {

namespace {

using hv::entry::Failure;
using hv::entry::ManifestResolver;
using hv::entry::Pair;
using platform::testing::TemporaryDirectory;
using platform::testing::writeFile;
using platform::testing::xmlPropertyList;

// These three must stay above `valid`: it is built from them during start-up, and strings in one
// source file are initialized in the order they are written.
const std::string core = "00112233445566778899AABBCCDDEEFF";
const std::string branding = "FFEEDDCCBBAA99887766554433221100";
const std::string effect = "0123456789ABCDEF0123456789ABCDEF";

// `allowed` is JSON text put in as it stands, so a case can pass an empty array or a malformed
// pair. In the raw literals the quote just before the closing parenthesis belongs to the JSON and
// opens or closes a value.
std::string slice(const std::string& allowed = R"([{"core":")" + core + R"(","branding":")" + branding + R"("}])")
{
    return R"({"payloadUUID":")" + effect + R"(","allowed":)" + allowed + "}";
}

// All arguments are raw JSON. `build` and `payload` carry their own quotes, so passing 7 gives a
// number and not text, and `extra` must begin with a comma because it follows the slices directly.
std::string manifest(const std::string& slices, const std::string& extra = "", const std::string& build = "\"12\"", const std::string& payload = "\"Implementation.bundle\"")
{
    return R"({"schema":2,"build":)" + build + R"(,"payload":)" + payload + R"(,"slices":)" + slices + extra + "}";
}

const std::string version12 = "<key>CFBundleVersion</key><string>12</string>";
const std::string valid = manifest(R"({"x86_64":)" + slice() + R"(,"arm64":)" + slice() + "}");

// The defaults describe a matching bundle on x86-64 that is expected to fail, so a failing case
// states only what is wrong. A case that should succeed must set `resolves`.
struct Case {
    const char* name;
    // An empty text would still write a file; only an absent value leaves it out.
    std::optional<std::string> json;  // nothing: no Compatibility.json
    std::string versionEntry = version12;
    std::string architecture = "x86_64";
    bool resolves = false;
};

// Each failing case keeps the rest usable. The oversized one adds only spaces, which JSON allows
// after the value, so the size limit alone refuses it. The build is compared as text: 12.0 does
// not match 12, and neither does a version stored as a number. Schema 1 resolves on arm64 only,
// since its single top-level payload names no processor.
std::vector<Case> cases()
{
    const std::string pairs = R"([{"core":")" + core + R"(","branding":")" + branding + R"("}])";
    const std::string schema1 = R"({"schema":1,"build":"12","payload":"Implementation.bundle","payloadUUID":")" + effect + R"(","allowed":)" + pairs + "}";
    return {
        { "valid", valid, version12, "x86_64", true },
        { "validWithUnknownKey", manifest(R"({"x86_64":)" + slice() + "}", R"(,"comment":"qualified")"), version12, "x86_64", true },
        { "validOnArm64", valid, version12, "arm64", true },
        { "missing", std::nullopt },
        { "notJSON", std::string("schema: 2") },
        { "truncatedJSON", valid.substr(0, valid.size() - 1) },
        { "topLevelArray", "[" + valid + "]" },
        { "schema1OnX86", schema1 },
        { "schema1OnArm64", schema1, version12, "arm64", true },
        { "schema3", R"({"schema":3,"build":"12","payload":"Implementation.bundle","slices":{"x86_64":)" + slice() + "}}" },
        { "schemaAsText", R"({"schema":"2","build":"12","payload":"Implementation.bundle","slices":{"x86_64":)" + slice() + "}}" },
        { "schemaAsBoolean", R"({"schema":true,"build":"12","payload":"Implementation.bundle","slices":{"x86_64":)" + slice() + "}}" },
        { "withoutSlices", R"({"schema":2,"build":"12","payload":"Implementation.bundle"})" },
        { "emptySlices", manifest("{}") },
        { "onlyArm64Slice", manifest(R"({"arm64":)" + slice() + "}") },
        { "emptyAllowlist", manifest(R"({"x86_64":)" + slice("[]") + "}") },
        { "sliceWithoutAllowed", manifest(R"({"x86_64":{"payloadUUID":")" + effect + R"("}})") },
        { "pairWithoutBranding", manifest(R"({"x86_64":)" + slice(R"([{"core":")" + core + R"("}])") + "}") },
        { "pairWithNumber", manifest(R"({"x86_64":)" + slice(R"([{"core":1,"branding":")" + branding + R"("}])") + "}") },
        { "wrongBuild", valid, "<key>CFBundleVersion</key><string>12.0</string>" },
        { "buildMissingFromBundle", valid, "" },
        { "buildStoredAsNumber", valid, "<key>CFBundleVersion</key><integer>12</integer>" },
        { "buildMissingFromManifest", R"({"schema":2,"payload":"Implementation.bundle","slices":{"x86_64":)" + slice() + "}}" },
        { "payloadWithTrailingSlash", manifest(R"({"x86_64":)" + slice() + "}", "", "\"12\"", "\"Implementation.bundle/\"") },
        { "payloadInLowerCase", manifest(R"({"x86_64":)" + slice() + "}", "", "\"12\"", "\"implementation.bundle\"") },
        { "payloadAsNumber", manifest(R"({"x86_64":)" + slice() + "}", "", "\"12\"", "7") },
        { "oversized", valid + std::string(ManifestResolver::maximumFileSize, ' ') },
    };
}

class ManifestTable : public ::testing::TestWithParam<Case> { };

TEST_P(ManifestTable, ResolvesOrFailsAsInvalidManifest)
{
    const Case& c = GetParam();
    TemporaryDirectory directory;
    auto saver = directory / "Test.saver";
    // The version entry is spliced in as XML, so an empty one leaves the key out of the property
    // list.
    writeFile(saver / "Contents/Info.plist", xmlPropertyList("<dict><key>CFBundleIdentifier</key><string>com.halvorn.test</string>" + c.versionEntry + "</dict>"));
    if (c.json)
        writeFile(saver / "Contents/Resources/Compatibility.json", *c.json);
    // The bundle must open in failing cases too; otherwise they would stop here and never test the
    // resolver.
    auto bundle = platform::Bundle::open(saver.string());
    ASSERT_TRUE(bundle);

    auto resolved = ManifestResolver::resolve(*bundle, c.architecture);
    if (c.resolves) {
        ASSERT_TRUE(resolved) << resolved.failure().detail;
        EXPECT_EQ(resolved.value().payload, "Implementation.bundle");
        EXPECT_EQ(resolved.value().payloadUUID, effect);
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(resolved.value().allowed, (std::set<Pair> { { core, branding } }));
    } else {
        ASSERT_FALSE(resolved);
        // Every refusal in the table, from a missing file to a wrong build, must give this same
        // failure.
        EXPECT_EQ(resolved.failure(), Failure::invalidManifest());
    }
}

INSTANTIATE_TEST_SUITE_P(Manifest, ManifestTable, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The added top-level keys are the ones schema 1 uses. If they were read, the UUID would be all F
// and the allowlist empty, so getting `effect` back shows that the slice's own values were taken.
TEST(Manifest, SchemaTwoIgnoresTopLevelPayloadAndAllowlist)
{
    auto json = nlohmann::json::parse(valid);
    json["payloadUUID"] = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF";
    json["allowed"] = nlohmann::json::array();
    auto manifest = hv::entry::Manifest::read(json);
    ASSERT_TRUE(manifest);
    TemporaryDirectory directory;
    // No Compatibility.json is written, so this overload must work from the manifest passed to it.
    writeFile(directory / "T.saver/Contents/Info.plist", xmlPropertyList("<dict><key>CFBundleVersion</key><string>12</string></dict>"));
    auto bundle = platform::Bundle::open((directory / "T.saver").string());
    auto resolved = ManifestResolver::resolve(*manifest, *bundle, "x86_64");
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved.value().payloadUUID, effect);
}

// The same pair is listed twice and must come out once. Its core differs from `core` only in
// letter case, so changing the case on the way would break the comparison.
TEST(Manifest, AllowlistIsASetAndKeepsLowerCaseTextAsWritten)
{
    const std::string lower = "00112233445566778899aabbccddeeff";
    const std::string pair = R"({"core":")" + lower + R"(","branding":")" + branding + R"("})";
    auto text = manifest(R"({"x86_64":)" + slice("[" + pair + "," + pair + "]") + "}");
    // The span only points into `text`, so `text` must stay alive and unchanged while it is
    // parsed.
    auto parsed = hv::entry::Manifest::parse(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    ASSERT_TRUE(parsed);
    TemporaryDirectory directory;
    writeFile(directory / "T.saver/Contents/Info.plist", xmlPropertyList("<dict><key>CFBundleVersion</key><string>12</string></dict>"));
    auto bundle = platform::Bundle::open((directory / "T.saver").string());
    auto resolved = ManifestResolver::resolve(*parsed, *bundle, "x86_64");
    ASSERT_TRUE(resolved);
    // Read without complaint; the loading sequence's exact comparison refuses it later.
    EXPECT_EQ(resolved.value().allowed, (std::set<Pair> { { lower, branding } }));
}

// Sends the pair through JSON text and back. The two values differ, so a mix-up on only one side
// would show, but the order of the keys in the text is not checked.
TEST(Pair, EncodesCoreThenBranding)
{
    EXPECT_EQ(Pair::read(nlohmann::json::parse(Pair { core, branding }.encode().dump())), std::optional<Pair>(Pair { core, branding }));
    // An optional equals a plain value only when it holds an equal one, so an empty result fails
    // here as well.
    EXPECT_EQ(Pair::read(nlohmann::json::parse(Pair { core, branding }.encode().dump())), (Pair { core, branding }));
}

} // namespace

} // namespace ManifestTests
