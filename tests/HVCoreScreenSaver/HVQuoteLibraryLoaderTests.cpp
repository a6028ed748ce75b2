/*
 * Checks which quote files become a renderer and which are refused, and what gets reported on
 * refusal. A test writes JSON into the fixture's bundle, makes a renderer through one of the
 * fixture's two factories, then looks at the renderer's contents or at the events the receiver
 * recorded. A refusal shows as a null renderer together with exactly one event. Bundle and
 * receiver are shared by all cases of a test, so the loops that count events clear them before
 * each case.
 */
#include "HVCoreScreenSaver/Quotes/HVQuoteLibraryLoader.h"
#include "HVCoreScreenSaver/Quotes/HVQuoteRenderer.h"
#include "Platform/Foundation/Bundle.h"
#include "QuoteTestSupport.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/SpecialFile.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace HVQuoteLibraryLoaderTests {

using namespace hv;
using namespace hv::test;
using Json = nlohmann::ordered_json;
using Kind = HVControl::Kind;

namespace {

// Both factories pass these controls, but only makeCatalogue names TestLibrary as the control that
// selects a library. Its value is an index, with 0 as the default, and its three choices match the
// three-library catalogues used below.
const std::vector<HVControl> controls {
    HVControl("TestWPM", "Words per minute", Kind::integer(25, 800), 150, {}, true),
    HVControl("TestFrameRate", "Frames per second", Kind::integer(10, 100), 30, {}, true),
    HVControl("TestLibrary", "Library", Kind::choice({ "A", "B", "C" }), 0),
};

// Counts units, not bytes: 8000 repeats of the three-byte accented character give 24000 bytes,
// which lets a test tell a limit on characters from one on bytes.
std::string repeated(const std::string& unit, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

// "e" + combining acute accent: one character of three bytes.
const std::string accented = "e\xCC\x81";

// Builds an entry that passes every rule when it has at least one quote, so a test can spoil a
// single field and know what caused the refusal. The empty source is part of that valid entry.
Json library(const std::string& id, std::size_t quoteCount = 1)
{
    // Starting from an explicit array makes a count of 0 come out as an empty list; a default Json
    // value would be null and fail for another reason.
    Json quotes = Json::array();
    for (const HVQuote& quote : numberedQuotes(quoteCount))
        quotes.push_back({ { "title", quote.title }, { "text", quote.text } });
    return { { "id", id }, { "title", "Library " + id }, { "language", "en" }, { "revision", 1 }, { "source", "" }, { "quotes", quotes } };
}

// Wraps the libraries in schema 1, the version the accepted cases use. An empty vector still
// becomes an empty array.
Json catalogue(std::vector<Json> libraries)
{
    return { { "schema", 1 }, { "libraries", libraries } };
}

class QuoteLibraryTest : public QuoteBundleTest {
protected:
    // Reads Quotes.json as a bare list: no library control is named and no identifiers are
    // expected. The result is null when the file is refused.
    std::shared_ptr<HVQuoteRenderer> makePlain(const HVPreferences::Reader& read = nullptr)
    {
        return HVQuoteRenderer::make(bundle, "Quotes", controls, "TestFrameRate", "TestWPM", std::nullopt, {}, read);
    }
    // Reads Library.json, whose library identifiers must equal `expected` in number and order.
    std::shared_ptr<HVQuoteRenderer> makeCatalogue(const std::vector<std::string>& expected, const HVPreferences::Reader& read = nullptr)
    {
        return HVQuoteRenderer::make(bundle, "Library", controls, "TestFrameRate", "TestWPM", std::string("TestLibrary"), expected, read);
    }
};

} // namespace

// Limits are tested in pairs, the last accepted value and the first refused one. The accented
// cases show that length is counted in whole characters: 8000 of them pass although they hold
// 16000 code points. One blank quote refuses the entire list, and blank includes Unicode spaces
// and line separators.
TEST_F(QuoteLibraryTest, PlainListLimitsHoldAtEachBound)
{
    struct Case {
        const char* what;
        std::vector<HVQuote> quotes;
        bool accepted;
    };
    const Case cases[] = {
        { "no quote", {}, false },
        { "one quote", numberedQuotes(1), true },
        { "1000 quotes", numberedQuotes(1000), true },
        { "1001 quotes", numberedQuotes(1001), false },
        { "text of 8000 characters", { { "", repeated("a", 8000) } }, true },
        { "text of 8001 characters", { { "", repeated("a", 8001) } }, false },
        { "text of 8000 accented characters", { { "", repeated(accented, 8000) } }, true },
        { "text of 8001 accented characters", { { "", repeated(accented, 8001) } }, false },
        { "title of 512 characters", { { repeated(accented, 512), "x" } }, true },
        { "title of 513 characters", { { repeated("t", 513), "x" } }, false },
        { "text of spaces and line breaks", { { "", " \n\t \r\n " } }, false },
        { "text of Unicode spaces", { { "", "\u3000\u00A0\u2028\u2029\u0085" } }, false },
        { "blank second quote", { { "", "fine" }, { "", "   " } }, false },
        { "text padded with spaces", { { "", "  x  " } }, true },
    };
    for (const auto& c : cases) {
        // Without this, the event of a refused case would still be there when the next case counts
        // its own.
        receiver->events.clear();
        writeResource("Quotes.json", plainJSON(c.quotes));
        auto renderer = makePlain();
        EXPECT_EQ(bool(renderer), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_TRUE(receiver->events.empty()) << c.what;
            // Compared with the quotes as written, so the padded text must come back as "  x  ":
            // spaces count when judging blankness but are not trimmed away.
            EXPECT_EQ(renderer->quotes(), c.quotes) << c.what;
            EXPECT_TRUE(renderer->libraries().empty());
        } else {
            // An assertion rather than an expectation, because the next line reads the first
            // event.
            ASSERT_EQ(receiver->events.size(), 1u) << c.what;
            EXPECT_EQ(receiver->events[0], invalidContentEvent("Quotes.json")) << c.what;
        }
    }
}

// The same three quotes are used at every size, so the outcome can depend on nothing but the
// length of the file. The cap itself is still accepted, and one byte more is refused.
TEST_F(QuoteLibraryTest, FileSizeIsCappedAtOneMillionBytes)
{
    const std::string list = plainJSON(numberedQuotes(3));
    for (std::size_t size : { HVQuoteLibraryLoader::maximumFileBytes, HVQuoteLibraryLoader::maximumFileBytes + 1, 3 * HVQuoteLibraryLoader::maximumFileBytes }) {
        receiver->events.clear();
        // Trailing spaces are legal JSON whitespace, so the padded file still parses to the same
        // list. The subtraction is unsigned and needs the list to be shorter than the cap.
        writeResource("Quotes.json", list + std::string(size - list.size(), ' '));
        auto renderer = makePlain();
        if (size <= HVQuoteLibraryLoader::maximumFileBytes) {
            ASSERT_TRUE(renderer) << size;
            EXPECT_EQ(renderer->quotes().size(), 3u);
        } else {
            EXPECT_FALSE(renderer) << size;
            ASSERT_EQ(receiver->events.size(), 1u) << size;
            EXPECT_EQ(receiver->events[0], invalidContentEvent("Quotes.json")) << size;
        }
    }
}

// Separates three failures: contents that do not decode, a resource that is not there, and
// something at the resource's path that cannot be read as a file.
TEST_F(QuoteLibraryTest, MissingUnreadableAndUndecodableFilesReportTheirError)
{
    const std::string corrupt = "The data couldn't be read because it isn't in the correct format.";
    const std::string missing = "The data couldn't be read because it is missing.";
    struct Case {
        const char* what;
        std::optional<std::string> contents;
        std::string domain;
        std::int64_t code;
        std::string detail;
    };
    // A title left out and a text of null both count as missing, code 4865. A wrong type, broken
    // syntax, ill-formed UTF-8 and an empty file count as corrupt, code 4864.
    const Case cases[] = {
        { "not JSON", std::string("[{\"title\": "), "NSCocoaErrorDomain", 4864, corrupt },
        { "an object, not a list", std::string("{\"title\": \"a\", \"text\": \"b\"}"), "NSCocoaErrorDomain", 4864, corrupt },
        { "title missing", std::string("[{\"text\": \"b\"}]"), "NSCocoaErrorDomain", 4865, missing },
        { "text null", std::string("[{\"title\": \"a\", \"text\": null}]"), "NSCocoaErrorDomain", 4865, missing },
        { "text a number", std::string("[{\"title\": \"a\", \"text\": 3}]"), "NSCocoaErrorDomain", 4864, corrupt },
        { "ill-formed UTF-8", std::string("[{\"title\": \"a\", \"text\": \"\xC3\"}]"), "NSCocoaErrorDomain", 4864, corrupt },
        { "empty file", std::string(), "NSCocoaErrorDomain", 4864, corrupt },
    };
    for (const auto& c : cases) {
        receiver->events.clear();
        // Every case must set its contents, since the optional is dereferenced unchecked.
        writeResource("Quotes.json", *c.contents);
        EXPECT_FALSE(makePlain()) << c.what;
        ASSERT_EQ(receiver->events.size(), 1u) << c.what;
        EXPECT_EQ(receiver->events[0], quoteFailureEvent("quoteResourceInvalid", "Quotes.json", c.domain, c.code, c.detail)) << c.what;
    }

    receiver->events.clear();
    std::filesystem::remove(std::filesystem::path(bundle->resourcePath()) / "Quotes.json");
    writeResource("Quotes", plainJSON(numberedQuotes(1))); // the name without its extension is not the resource
    EXPECT_FALSE(makePlain());
    ASSERT_EQ(receiver->events.size(), 1u);
    EXPECT_EQ(receiver->events[0], quoteFailureEvent("quoteResourceUnavailable", "Quotes.json", "", 0, ""));

    receiver->events.clear();
    // A directory under the right name is found but cannot be read, so the reason is
    // quoteResourceInvalid with code 256, not quoteResourceUnavailable as for the absent file
    // above.
    std::filesystem::create_directory(std::filesystem::path(bundle->resourcePath()) / "Quotes.json");
    EXPECT_FALSE(makePlain());
    ASSERT_EQ(receiver->events.size(), 1u);
    EXPECT_EQ(*receiver->events[0].find("reason"), platform::Value("quoteResourceInvalid"));
    EXPECT_EQ(*receiver->events[0].find("code"), platform::Value(256));

    // A FIFO or a device in its place is an unreadable file too, refused at
    // once (the read happens in a child, which a wait for a writer would
    // keep past its deadline).
    const auto quotes = std::filesystem::path(bundle->resourcePath()) / "Quotes.json";
    // The path still holds the directory from the previous step, which has to go before a special
    // file can take its name.
    std::filesystem::remove_all(quotes);
    for (const test::SpecialFile kind : test::everySpecialFile) {
        ASSERT_TRUE(test::makeSpecialFile(quotes, kind));
        // Events recorded in the child do not reach this process's receiver, so the child sums
        // them up in the JSON it returns.
        const auto result = test::runInChildProcess([&] {
            receiver->events.clear();
            const bool made = makePlain() != nullptr;
            // With no event the reason and code fall back to "" and 0, so the comparison below
            // fails with readable values instead of reading past an empty list.
            return nlohmann::json { { "made", made }, { "events", receiver->events.size() },
                { "reason", receiver->events.empty() ? "" : *receiver->events[0].find("reason")->text() },
                { "code", receiver->events.empty() ? 0 : receiver->events[0].find("code")->integer().value_or(0) } };
        }, std::chrono::seconds(2));
        // Checked first, so that a blocked read is reported as a timeout and not as a mismatch of
        // results.
        ASSERT_FALSE(result.contains("timedOut")) << test::specialFileName(kind);
        EXPECT_EQ(result, (nlohmann::json { { "made", false }, { "events", 1 }, { "reason", "quoteResourceInvalid" }, { "code", 256 } })) << test::specialFileName(kind);
    }
}

// Covers files that decode properly but break a rule of the catalogue; each of these gives the
// same invalid-content event, whichever rule was broken.
TEST_F(QuoteLibraryTest, CatalogueRulesHoldAtEachBound)
{
    // Takes the library by value and returns the changed copy, so each case alters one field of a
    // fresh valid entry.
    auto with = [](Json libraryValue, const char* key, Json value) {
        libraryValue[key] = std::move(value);
        return libraryValue;
    };
    const std::vector<std::string> abc { "a", "b", "c" };
    struct Case {
        const char* what;
        Json file;
        std::vector<std::string> expected;
        bool accepted;
    };
    // The quote limit applies to the catalogue as a whole: 500 and 500 make 1000 and pass, while
    // 600 and 600 make 1200 and fail, though either library alone would fit. A revision of 1.0
    // passes because its value is whole. Expected identifiers must be present and distinct, even
    // when the file agrees with them.
    const Case cases[] = {
        { "three libraries as expected", catalogue({ library("a"), library("b"), library("c") }), abc, true },
        { "schema 2", { { "schema", 2 }, { "libraries", { library("a"), library("b"), library("c") } } }, abc, false },
        { "another order", catalogue({ library("b"), library("a"), library("c") }), abc, false },
        { "one library fewer", catalogue({ library("a"), library("b") }), abc, false },
        { "nothing expected", catalogue({}), {}, false },
        { "duplicate expected identifier", catalogue({ library("a"), library("a") }), { "a", "a" }, false },
        { "empty title", catalogue({ with(library("a"), "title", "") }), { "a" }, false },
        { "title of 128 characters", catalogue({ with(library("a"), "title", repeated(accented, 128)) }), { "a" }, true },
        { "title of 129 characters", catalogue({ with(library("a"), "title", repeated("t", 129)) }), { "a" }, false },
        { "empty language", catalogue({ with(library("a"), "language", "") }), { "a" }, false },
        { "language of 32 characters", catalogue({ with(library("a"), "language", repeated("l", 32)) }), { "a" }, true },
        { "language of 33 characters", catalogue({ with(library("a"), "language", repeated("l", 33)) }), { "a" }, false },
        { "revision 0", catalogue({ with(library("a"), "revision", 0) }), { "a" }, false },
        { "revision 1.0", catalogue({ with(library("a"), "revision", 1.0) }), { "a" }, true },
        { "source of 512 characters", catalogue({ with(library("a"), "source", repeated("s", 512)) }), { "a" }, true },
        { "source of 513 characters", catalogue({ with(library("a"), "source", repeated("s", 513)) }), { "a" }, false },
        { "library without quotes", catalogue({ library("a", 0) }), { "a" }, false },
        { "500 and 500 quotes", catalogue({ library("a", 500), library("b", 500) }), { "a", "b" }, true },
        { "600 and 600 quotes", catalogue({ library("a", 600), library("b", 600) }), { "a", "b" }, false },
        { "blank quote in a library", catalogue({ with(library("a"), "quotes", Json::array({ { { "title", "" }, { "text", " " } } })) }), { "a" }, false },
    };
    for (const auto& c : cases) {
        receiver->events.clear();
        writeResource("Library.json", c.file.dump());
        auto renderer = makeCatalogue(c.expected);
        EXPECT_EQ(bool(renderer), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(renderer->libraries().size(), c.expected.size()) << c.what;
            EXPECT_TRUE(receiver->events.empty()) << c.what;
        } else {
            ASSERT_EQ(receiver->events.size(), 1u) << c.what;
            EXPECT_EQ(receiver->events[0], invalidContentEvent("Library.json")) << c.what;
        }
    }
}

// Here the file fails while being decoded, before the catalogue's rules matter, so the event
// carries the decoder's code. Revision 1.5 fails this way, whereas revision 0 above decodes and
// then breaks a rule.
TEST_F(QuoteLibraryTest, CatalogueDecodingErrorsCarryTheDecoderError)
{
    struct Case {
        const char* what;
        Json file;
        std::int64_t code;
    };
    // The key is removed, not emptied, because an empty source is valid.
    Json noSource = library("a");
    noSource.erase("source");
    // 18446744073709551615 is the largest unsigned 64-bit value, about twice what a signed 64-bit
    // integer can hold.
    const Case cases[] = {
        { "revision 1.5", catalogue({ [] { Json l = library("a"); l["revision"] = 1.5; return l; }() }), 4864 },
        { "revision beyond 64 bits", catalogue({ [] { Json l = library("a"); l["revision"] = 18446744073709551615ull; return l; }() }), 4864 },
        { "source missing", catalogue({ noSource }), 4865 },
        { "a plain list", Json::array(), 4864 },
    };
    for (const auto& c : cases) {
        receiver->events.clear();
        writeResource("Library.json", c.file.dump());
        EXPECT_FALSE(makeCatalogue({ "a" })) << c.what;
        ASSERT_EQ(receiver->events.size(), 1u) << c.what;
        EXPECT_EQ(*receiver->events[0].find("code"), platform::Value(c.code)) << c.what;
        EXPECT_EQ(*receiver->events[0].find("reason"), platform::Value("quoteResourceInvalid")) << c.what;
    }
}

// The libraries hold 1, 2 and 3 quotes, so the number of quotes tells which one was selected.
TEST_F(QuoteLibraryTest, StoredLibraryChoiceIsLimitedToTheLibrariesThereAre)
{
    writeResource("Library.json", catalogue({ library("a", 1), library("b", 2), library("c", 3) }).dump());
    struct Case {
        std::int64_t stored;
        std::size_t quoteCount;
    };
    // Indices outside 0 to 2 go to the nearest end: 5 selects the third library with 3 quotes, and
    // -1 the first with 1.
    for (const Case c : { Case { 0, 1 }, Case { 1, 2 }, Case { 2, 3 }, Case { 5, 3 }, Case { -1, 1 } }) {
        auto renderer = makeCatalogue({ "a", "b", "c" });
        ASSERT_TRUE(renderer);
        // Set as stored, past the control's validation, as a changed list of libraries would leave it.
        renderer->modifyPreferences([&](HVPreferences& preferences) { preferences.set("TestLibrary", c.stored); });
        // The same renderer is asked after the change, so its quotes must follow the stored
        // preference without being made again.
        EXPECT_EQ(renderer->quotes().size(), c.quoteCount) << c.stored;
    }
}

} // namespace HVQuoteLibraryLoaderTests
