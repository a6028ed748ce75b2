/*
 * Feeds XML, binary and strings-format property lists to the parser and compares the resulting
 * value trees, or the error code when the input is bad. Good documents are written out by hand or
 * assembled by a fixture that adds objects one by one and refers to them by number. Bad ones probe
 * the limits on depth, value count and file size as well as damaged structure. Malformed input has
 * to end in the corrupt-data error, whichever format it came in.
 */
#include "Platform/Foundation/PropertyList.h"

#include "BinaryPropertyListFixture.h"
#include "FoundationFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace PropertyListTests {

using namespace platform;
using platform::testing::xmlPropertyList;

TEST(PropertyList, ReadsEveryXmlTypeIntoValues)
{
    // The character references become UTF-8, so &#252; turns into the bytes C3 BC. A date has no
    // value type of its own here and arrives as its text.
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
    // The "Text" literal is split before the "e" because a hexadecimal escape takes in every hex
    // digit that follows, so \x9F and the letter would merge into one escape.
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
    // These checks look at the kind directly and do not depend on how equality treats values of
    // different kinds.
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
    // Hands the parser raw bytes through a span, where most other tests pass a string.
    auto value = PropertyList::parse(std::span<const std::uint8_t>(bytes));
    ASSERT_TRUE(value) << value.error().description;
    const Value::Dictionary expected { { "CFBundleVersion", Value(7) }, { "Name", Value("Fixture") }, { "On", Value(true) } };
    EXPECT_EQ(*value, Value(expected)) << value->debugDescription();
}

TEST(PropertyList, RejectsMalformedInput)
{
    std::string deep;
    // The loop includes its upper bound, so it opens maximumDepth + 2 arrays. The second loop
    // closes the same number, which leaves depth as the only thing wrong with the document.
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
        // The nested case is long, so only its first 80 characters go into the failure message.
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
    // Extends the empty file to one byte over the limit without writing the contents out.
    std::filesystem::resize_file(big, PropertyList::maximumFileSize + 1);

    // Three failures a caller can tell apart by code: nothing at the path, something there that
    // cannot be read as a file, and a file over the size limit.
    const std::vector<std::pair<std::filesystem::path, std::int64_t>> cases {
        { directory / "Absent.plist", PropertyList::fileNoSuchFileErrorCode },
        { directory.path(), PropertyList::fileReadUnknownErrorCode },
        { big, PropertyList::fileTooLargeErrorCode },
    };
    for (const auto& [path, code] : cases) {
        auto value = PropertyList::readFile(path.string());
        ASSERT_FALSE(value) << path;
        EXPECT_EQ(value.error().code, code) << path;
        // The message must name the path, so that a failure can be traced to its file.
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

    // The plain reader refuses the strings format. A caller has to opt in through the accepting
    // variant, which still reports a broken table as corrupt.
    EXPECT_FALSE(PropertyList::readFile((directory / "Saver.strings").string()));
    auto table = PropertyList::readFileAcceptingStrings((directory / "Saver.strings").string());
    ASSERT_TRUE(table);
    EXPECT_EQ(*table, Value(Value::Dictionary { { "title", Value("Titel") } }));

    auto broken = PropertyList::readFileAcceptingStrings((directory / "Broken.strings").string());
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().code, PropertyList::readCorruptErrorCode);
}

namespace {

using platform::testing::BinaryPropertyListFixture;

// Arrays nested `levels` deep, each holding the next, around an empty one.
std::string nestedBinaryArrays(std::size_t levels)
{
    // Built from the inside out, because an array can refer only to objects whose numbers are
    // already known. With levels = 2 the result is three arrays, the innermost one empty.
    BinaryPropertyListFixture plist(4);
    std::uint64_t inner = plist.array({});
    for (std::size_t level = 0; level < levels; ++level)
        inner = plist.array({ inner });
    return plist.bytes(inner);
}

// A failed ASSERT leaves only this helper, so the loops that call it still go on to their
// remaining cases. The label tells which case failed.
void expectCorrupt(const std::string& bytes, const std::string& label)
{
    auto value = PropertyList::parse(bytes);
    ASSERT_FALSE(value) << label;
    EXPECT_EQ(value.error().domain, cocoaErrorDomain) << label;
    EXPECT_EQ(value.error().code, PropertyList::readCorruptErrorCode) << label;
}

} // namespace

TEST(PropertyList, BinaryDocumentsOfEveryTypeRead)
{
    BinaryPropertyListFixture plist;
    // Each entry is a marker byte followed by big-endian data. One byte FF reads as 255, while
    // eight bytes ending in F9 read as -7, so short integers are unsigned and eight-byte ones
    // signed. That is why the largest unsigned value needs the sixteen-byte form.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> objects {
        { "Byte", { 0x10, 0xFF } },
        { "Short", { 0x11, 0x01, 0x00 } },
        { "Negative", { 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF9 } },
        { "Huge", { 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF } },
        { "Float", { 0x22, 0x3F, 0x00, 0x00, 0x00 } },
        { "Double", { 0x23, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0 } },
        { "Date", { 0x33, 0x41, 0xC6, 0x1F, 0x1E, 0x82, 0x00, 0x00, 0x00 } }, // 742276356 s
        { "Data", { 0x43, 0x00, 0x01, 0xFF } },
        { "Wide", { 0x63, 0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00 } }, // "A" and U+1F600
        { "Uid", { 0x80, 0x05 } },
    };
    std::vector<std::pair<std::uint64_t, std::uint64_t>> entries;
    // The order in which a key and its value are added does not matter, since the dictionary
    // refers to both by the numbers returned here.
    for (const auto& [key, encoded] : objects)
        entries.emplace_back(plist.ascii(key), plist.add(encoded));
    entries.emplace_back(plist.ascii("List"), plist.array({ plist.boolean(false), plist.ascii("x") }));
    auto value = PropertyList::parse(plist.bytes(plist.dictionary(entries)));
    ASSERT_TRUE(value) << value.error().description;
    // Binary dates count seconds from the start of 2001 in UTC. 742276356 seconds are 8591 days
    // and 13956 seconds, which gives 10 July 2024 at 03:52:36. The two units D83D DE00 of "Wide"
    // form one character, which takes four bytes in UTF-8.
    const Value::Dictionary expected {
        { "Byte", Value(255) },
        { "Short", Value(256) },
        { "Negative", Value(-7) },
        { "Huge", Value(18446744073709551615ull) },
        { "Float", Value(0.5) },
        { "Double", Value(1.5) },
        { "Date", Value("2024-07-10T03:52:36Z") },
        { "Data", Value(Value::Data { 0x00, 0x01, 0xFF }) },
        { "Wide", Value("A\xF0\x9F\x98\x80") },
        { "Uid", Value(5u) },
        { "List", Value(Value::Array { Value(false), Value("x") }) },
    };
    EXPECT_EQ(*value, Value(expected)) << value->debugDescription();
}

// Documents that once aborted the process, overflowed its stack or ran for
// seconds are refused as corrupt, at once.
TEST(PropertyList, HostileBinaryDocumentsAreRefusedAsCorrupt)
{
    BinaryPropertyListFixture nulKey;
    // The explicit length of 3 keeps the NUL and the "b". Without it the string would end after
    // the "a".
    const std::string nulKeyBytes = nulKey.bytes(nulKey.dictionary({ { nulKey.ascii(std::string("a\0b", 3)), nulKey.boolean(true) } }));

    // Two references to the same array at every level: 2^200 values unfolded.
    BinaryPropertyListFixture shared(4);
    // The document stays small, with just 201 arrays, because every level refers twice to the one
    // before it. Only unfolding it makes it huge.
    std::uint64_t inner = shared.array({});
    for (int level = 0; level < 200; ++level)
        inner = shared.array({ inner, inner });

    BinaryPropertyListFixture numberKey;
    BinaryPropertyListFixture looping;
    looping.add({ 0xA1, 0x00 }); // an array holding itself
    BinaryPropertyListFixture longString;
    BinaryPropertyListFixture dangling;
    // This array is the document's one object, so its reference to object 7 leads nowhere.
    const auto danglingTop = dangling.array({ 7 });

    // Object 0 is the string that was added first, not the dictionary around it, so the variants
    // made from this document do not reach the bad key.
    const std::string good = nulKey.bytes(0);
    // Overwrites bytes in the trailer, the last 32 bytes of a binary property list. The position
    // counts from the trailer's start, so 6 means 26 bytes before the end. Each call changes a new
    // copy, so the damage does not add up.
    auto withTrailer = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        std::string changed = good;
        for (std::size_t index = 0; index < bytes.size(); ++index)
            changed[changed.size() - 32 + at + index] = static_cast<char>(bytes[index]);
        return changed;
    };

    // Some cases aim at the arithmetic. The long string claims 2^63 - 1 characters with a single
    // byte behind the length, so adding that length to a signed position would overflow. A table
    // offset of 2 points into the 8-byte signature, and 0x7FFF... points far beyond the end.
    const std::vector<std::pair<std::string, std::string>> cases {
        { "key holding NUL", nulKeyBytes },
        { "100000 levels", nestedBinaryArrays(100000) },
        { "40000 levels", nestedBinaryArrays(40000) },
        { "one level too deep", nestedBinaryArrays(PropertyList::maximumDepth + 1) },
        { "shared subtrees", shared.bytes(inner) },
        { "number as key", numberKey.bytes(numberKey.dictionary({ { numberKey.add({ 0x10, 0x01 }), numberKey.boolean(true) } })) },
        { "array holding itself", looping.bytes(0) },
        { "reference past the objects", dangling.bytes(danglingTop) },
        { "offset size 0", withTrailer(6, { 0 }) },
        { "reference size 9", withTrailer(7, { 9 }) },
        { "object count huge", withTrailer(8, { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }) },
        { "top outside", withTrailer(16, { 0, 0, 0, 0, 0, 0, 0, 9 }) },
        { "table past the end", withTrailer(24, { 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }) },
        { "table in the header", withTrailer(24, { 0, 0, 0, 0, 0, 0, 0, 2 }) },
        { "string longer than the data", longString.bytes(longString.add({ 0x5F, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x41 })) },
        { "signature only", "bplist00" },
    };
    for (const auto& [label, bytes] : cases)
        expectCorrupt(bytes, label);

    // The deepest nesting still allowed must parse. Together with the "one level too deep" case
    // this pins the limit exactly.
    EXPECT_TRUE(PropertyList::parse(nestedBinaryArrays(PropertyList::maximumDepth)));
}

// Every prefix and every single-byte change of a small document gives a
// value or the corrupt failure: nothing reads outside the data.
TEST(PropertyList, DamagedBinaryDocumentsNeverCrash)
{
    BinaryPropertyListFixture plist;
    // The string is referred to twice, from the dictionary and from the list, so damage to it or
    // to its offset is met on two paths.
    const auto text = plist.add({ 0x63, 0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00 });
    const auto list = plist.array({ plist.boolean(true), plist.add({ 0x13, 0, 0, 0, 0, 0, 0, 0, 7 }), text });
    const std::string good = plist.bytes(plist.dictionary({ { plist.ascii("Name"), text }, { plist.ascii("List"), list } }));
    // The undamaged document has to parse first, or the failures below would prove nothing.
    ASSERT_TRUE(PropertyList::parse(good));
    // The trailer sits at the end, so cutting off even one byte spoils the document and each
    // shorter prefix must fail.
    for (std::size_t length = 0; length < good.size(); ++length)
        EXPECT_FALSE(PropertyList::parse(good.substr(0, length))) << length;
    // Starting at 8 leaves the signature intact, so the data is still taken for a binary property
    // list.
    for (std::size_t at = 8; at < good.size(); ++at) {
        for (const int replacement : { 0x00, 0x01, 0x0F, 0x7F, 0x80, 0xAF, 0xDF, 0xFF }) {
            std::string changed = good;
            changed[at] = static_cast<char>(replacement);
            auto value = PropertyList::parse(changed);
            // Some changes still give a valid document, such as another letter in a key, so
            // success is accepted and only the error code is checked.
            if (!value) {
                EXPECT_EQ(value.error().code, PropertyList::readCorruptErrorCode) << at;
            }
        }
    }
}

TEST(PropertyList, HostileXmlDocumentsAreRefusedAsCorrupt)
{
    const std::size_t deepLevels = 500000; // libplist overflowed its stack on this
    // "<array>" is 7 characters long, so the text is allocated once at 3.5 million characters and
    // each tag overwrites its own slot.
    std::string deep(7 * deepLevels, ' ');
    for (std::size_t level = 0; level < deepLevels; ++level)
        deep.replace(7 * level, 7, "<array>");
    std::string wide = "<array>";
    // The bound is included and each round adds two values, which makes 2 * (maximumValueCount +
    // 1), well over the limit.
    for (std::size_t item = 0; item <= PropertyList::maximumValueCount; ++item)
        wide += "<true/><true/>";
    wide += "</array>";
    // libplist took minutes over a string of a million character references.
    std::string references = "<string>";
    // Each reference is 6 characters long, so this one string takes about 6 MB of XML and stands
    // for a million letters A.
    for (int reference = 0; reference < 1000000; ++reference)
        references += "&#x41;";
    references += "</string>";
    const std::vector<std::pair<std::string, std::string>> cases {
        { "a million character references", xmlPropertyList(references) },
        { "500000 levels, unclosed", xmlPropertyList(deep) },
        { "too many values", xmlPropertyList(wide) },
        { "key holding NUL", xmlPropertyList("<dict><key>a&#0;b</key><true/></dict>") },
    };
    for (const auto& [label, bytes] : cases)
        expectCorrupt(bytes, label);

    // Markup inside comments and CDATA counts for nothing.
    auto commented = PropertyList::parse(xmlPropertyList("<!-- <array><array> --><string><![CDATA[<dict>]]></string>"));
    ASSERT_TRUE(commented) << commented.error().description;
    EXPECT_EQ(*commented, Value("<dict>"));
    // Ordinary texts with references read as before.
    std::string some = "<array>";
    // These are 2000 references in total, two in each string, so a limit on references must leave
    // room for ordinary documents like this.
    for (int item = 0; item < 1000; ++item)
        some += "<string>a &amp; b &#x41;</string>";
    some += "</array>";
    auto referenced = PropertyList::parse(xmlPropertyList(some));
    ASSERT_TRUE(referenced) << referenced.error().description;
    // Index 999 is the last string, so this also shows that the array was read to its end.
    EXPECT_EQ(referenced->array()->at(999), Value("a & b A"));
}

} // namespace PropertyListTests
