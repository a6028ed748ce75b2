#include "Platform/Foundation/PropertyList.h"

#include "FoundationFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
using platform::testing::xmlPropertyList;

TEST(PropertyList, ReadsEveryXmlTypeIntoValues)
{
    auto value = PropertyList::parse(xmlPropertyList(R"(<dict>
  <key>Integer</key><integer>42</integer>
  <key>Negative</key><integer>-7</integer>
  <key>Real</key><real>0.5</real>
  <key>Yes</key><true/>
  <key>No</key><false/>
  <key>Text</key><string>Gr&#252;&#223;e &amp; more</string>
  <key>Data</key><data>AAEC/w==</data>
  <key>Date</key><date>2024-03-01T12:30:00Z</date>
  <key>List</key><array><string>a</string><integer>1</integer><array/></array>
  <key>Nested</key><dict><key>Inner</key><string>x</string></dict>
</dict>)"));
    ASSERT_TRUE(value) << value.error().description;
    const Value::Dictionary expected {
        { "Integer", Value(42) },
        { "Negative", Value(-7) },
        { "Real", Value(0.5) },
        { "Yes", Value(true) },
        { "No", Value(false) },
        { "Text", Value("Gr\xC3\xBC\xC3\x9F" "e & more") },
        { "Data", Value(Value::Data { 0x00, 0x01, 0x02, 0xFF }) },
        { "Date", Value("2024-03-01T12:30:00Z") },
        { "List", Value(Value::Array { Value("a"), Value(1), Value(Value::Array {}) }) },
        { "Nested", Value(Value::Dictionary { { "Inner", Value("x") } }) },
    };
    EXPECT_EQ(*value, Value(expected)) << value->debugDescription();
    // Numbers keep their kind: an integer is not a real, a Boolean not a number.
    EXPECT_TRUE(value->find("Integer")->isInteger());
    EXPECT_TRUE(value->find("Real")->isReal());
    EXPECT_TRUE(value->find("Yes")->isBoolean());
}

TEST(PropertyList, ReadsBinaryPropertyLists)
{
    // bplist00 of {"CFBundleVersion": 7, "Name": "Fixture", "On": true}.
    const std::vector<std::uint8_t> bytes {
        0x62, 0x70, 0x6c, 0x69, 0x73, 0x74, 0x30, 0x30, 0xd3, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x5f,
        0x10, 0x0f, 0x43, 0x46, 0x42, 0x75, 0x6e, 0x64, 0x6c, 0x65, 0x56, 0x65, 0x72, 0x73, 0x69, 0x6f,
        0x6e, 0x54, 0x4e, 0x61, 0x6d, 0x65, 0x52, 0x4f, 0x6e, 0x10, 0x07, 0x57, 0x46, 0x69, 0x78, 0x74,
        0x75, 0x72, 0x65, 0x09, 0x08, 0x0f, 0x21, 0x26, 0x29, 0x2b, 0x33, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x34,
    };
    auto value = PropertyList::parse(std::span<const std::uint8_t>(bytes));
    ASSERT_TRUE(value) << value.error().description;
    const Value::Dictionary expected { { "CFBundleVersion", Value(7) }, { "Name", Value("Fixture") }, { "On", Value(true) } };
    EXPECT_EQ(*value, Value(expected)) << value->debugDescription();
}

TEST(PropertyList, RejectsMalformedInput)
{
    std::string deep;
    for (std::size_t level = 0; level <= PropertyList::maximumDepth + 1; ++level)
        deep += "<array>";
    for (std::size_t level = 0; level <= PropertyList::maximumDepth + 1; ++level)
        deep += "</array>";
    const std::vector<std::string> cases {
        "",
        "not a property list",
        xmlPropertyList("<dict><key>a</key><integer>1</integer>"),
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>",
        "bplist00\x01\x02",
        xmlPropertyList(deep),
    };
    for (const auto& bytes : cases) {
        auto value = PropertyList::parse(bytes);
        ASSERT_FALSE(value) << bytes.substr(0, 80);
        EXPECT_EQ(value.error().domain, cocoaErrorDomain);
        EXPECT_EQ(value.error().code, PropertyList::readCorruptErrorCode);
    }
}

TEST(PropertyList, FileReadsAreBoundedAndReportTheirFailure)
{
    platform::testing::TemporaryDirectory directory;
    const auto big = directory / "Big.plist";
    platform::testing::writeFile(big, "");
    std::filesystem::resize_file(big, PropertyList::maximumFileSize + 1);

    const std::vector<std::pair<std::filesystem::path, std::int64_t>> cases {
        { directory / "Absent.plist", PropertyList::fileNoSuchFileErrorCode },
        { directory.path(), PropertyList::fileReadUnknownErrorCode },
        { big, PropertyList::fileTooLargeErrorCode },
    };
    for (const auto& [path, code] : cases) {
        auto value = PropertyList::readFile(path.string());
        ASSERT_FALSE(value) << path;
        EXPECT_EQ(value.error().code, code) << path;
        EXPECT_NE(value.error().description.find(path.string()), std::string::npos);
    }

    platform::testing::writeFile(directory / "Info.plist", xmlPropertyList("<dict><key>K</key><string>v</string></dict>"));
    auto value = PropertyList::readFile((directory / "Info.plist").string());
    ASSERT_TRUE(value);
    EXPECT_EQ(*value->find("K"), Value("v"));
}

TEST(PropertyList, StringsFormatIsAcceptedWhereAskedFor)
{
    platform::testing::TemporaryDirectory directory;
    platform::testing::writeFile(directory / "Saver.strings", "\"title\" = \"Titel\";\n");
    platform::testing::writeFile(directory / "Broken.strings", "\"title\" = ");

    EXPECT_FALSE(PropertyList::readFile((directory / "Saver.strings").string()));
    auto table = PropertyList::readFileAcceptingStrings((directory / "Saver.strings").string());
    ASSERT_TRUE(table);
    EXPECT_EQ(*table, Value(Value::Dictionary { { "title", Value("Titel") } }));

    auto broken = PropertyList::readFileAcceptingStrings((directory / "Broken.strings").string());
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().code, PropertyList::readCorruptErrorCode);
}
