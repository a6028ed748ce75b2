// The Quotewire renderer over quote lists written into a scratch saver bundle.

#include "HVCoreScreenSaver/Quotes/HVQuoteLibraryLoader.h"
#include "HVCoreScreenSaver/Quotes/HVQuoteText.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Quotewire/QuotewireConfiguration.h"
#include "Quotewire/QuotewireRenderer.h"
#include "tests/HVCoreScreenSaver/QuoteTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>

namespace QuotewireTests {

using namespace hv;
using namespace hv::test;
using platform::Rect;
using platform::Value;
using Kind = platform::RecordedOperation::Kind;

namespace {

using Operation = platform::RecordedOperation;

// Matches keep the order they were drawn in, so index 0 is the first operation of that kind in the
// frame.
std::vector<Operation> ofKind(const std::vector<Operation>& operations, Kind kind)
{
    std::vector<Operation> matching;
    std::copy_if(operations.begin(), operations.end(), std::back_inserter(matching), [kind](const Operation& op) { return op.kind == kind; });
    return matching;
}

// What one rendered frame showed.
struct Shown {
    std::string text;
    // Taken from the text colour's alpha, which is how a fade shows up in a recorded frame.
    double alpha = 0;
    double pointSize = 0;
};

// Stands in for the stored settings. The lambda holds its own copy of the map, so the reader stays
// valid after the caller's map is gone. A key that is absent gives nullopt, which is how the first
// settings case reaches the defaults 150 and 30.
HVPreferences::Reader storing(std::map<std::string, Value> values)
{
    return [values](const std::string& key) -> std::optional<Value> {
        auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional<Value>(found->second);
    };
}

class QuotewireTest : public QuoteBundleTest {
protected:
    // The list has to be in the bundle before the renderer is made, because making one without
    // Quotes.json fails. With no reader given, the renderer runs on its default settings, which
    // the frame numbers in the tests below rely on: 150 words per minute and 30 frames per second.
    std::shared_ptr<QuotewireRenderer> make(const std::vector<HVQuote>& quotes, const HVPreferences::Reader& read = nullptr)
    {
        writeResource("Quotes.json", plainJSON(quotes));
        return QuotewireRenderer::make(bundle, read);
    }

    // Every operation of one frame.
    static std::vector<Operation> record(QuotewireRenderer& renderer, std::uint64_t index, std::uint64_t seed = 0, Rect rect = { 0, 0, 320, 200 })
    {
        // The recording surface stays 320 by 200 whatever `rect` is. Tests may pass a larger
        // rectangle, such as one 2300 wide, since they compare the recorded geometry and not
        // pixels.
        platform::RecordingGraphicsContext recording({ 320, 200 });
        // render() is given no context, so the recording one must be current before the call and
        // stay so until it returns.
        platform::CurrentGraphicsContext current(&recording);
        renderer.render(rect, { index, renderer.framesPerSecond(), seed });
        return recording.operations();
    }

    static Shown shown(QuotewireRenderer& renderer, std::uint64_t index, std::uint64_t seed = 0)
    {
        auto texts = ofKind(record(renderer, index, seed), Kind::text);
        // A fatal assertion can't be used in a function that returns a value. The count is
        // therefore checked without stopping, and the empty case returns a blank Shown so that
        // texts[0] is never read out of range.
        EXPECT_EQ(texts.size(), 1u);
        if (texts.empty())
            return {};
        return { texts[0].text, texts[0].textColor.alpha(), texts[0].pointSize };
    }
};

} // namespace

TEST_F(QuotewireTest, SettingsDefaultAndValidate)
{
    const auto& controls = quotewireControls();
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0].key, "QuotewireWPM");
    EXPECT_EQ(controls[0].title, "Words per minute");
    EXPECT_EQ(controls[1].key, "QuotewireFrameRate");
    EXPECT_EQ(controls[1].title, "Frames per second");
    struct Case {
        std::map<std::string, Value> stored;
        std::int64_t wpm;
        std::int64_t rate;
    };
    // A stored 0 falls back to the default and is not raised to the lower bound. Other values are
    // clamped: 10 becomes 25 and 900 becomes 800 for the speed, 500 becomes 100 and 9 becomes 10
    // for the frame rate.
    const Case cases[] = {
        { {}, 150, 30 },
        { { { "QuotewireWPM", Value(0) }, { "QuotewireFrameRate", Value(0) } }, 150, 30 },
        { { { "QuotewireWPM", Value(10) }, { "QuotewireFrameRate", Value(500) } }, 25, 100 },
        { { { "QuotewireWPM", Value(900) }, { "QuotewireFrameRate", Value(9) } }, 800, 10 },
        { { { "QuotewireWPM", Value(300) }, { "QuotewireFrameRate", Value(60) } }, 300, 60 },
    };
    for (const auto& c : cases) {
        auto renderer = make(numberedQuotes(1), storing(c.stored));
        ASSERT_TRUE(renderer);
        EXPECT_EQ(renderer->preferences()["QuotewireWPM"], c.wpm);
        EXPECT_EQ(renderer->framesPerSecond(), c.rate);
    }
}

TEST_F(QuotewireTest, MissingQuoteListMakesNoRenderer)
{
    // Nothing has been written to the bundle yet, so this call meets a missing file. The next one
    // meets a file that is present but has the wrong shape, and the two must report different
    // reasons.
    EXPECT_FALSE(QuotewireRenderer::make(bundle, nullptr));
    ASSERT_EQ(receiver->events.size(), 1u);
    EXPECT_EQ(receiver->events[0], quoteFailureEvent("quoteResourceUnavailable", "Quotes.json", "", 0, ""));

    // Cleared so that the count below covers the second failure alone.
    receiver->events.clear();
    writeResource("Quotes.json", "{\"schema\": 1, \"libraries\": []}"); // a catalogue is not a plain list
    EXPECT_FALSE(QuotewireRenderer::make(bundle, nullptr));
    ASSERT_EQ(receiver->events.size(), 1u);
    EXPECT_EQ(*receiver->events[0].find("reason"), Value("quoteResourceInvalid"));
}

TEST_F(QuotewireTest, EachQuoteStaysForItsWordsAtTheReadingSpeedWithinFiveToFortyFiveSeconds)
{
    // At 30 frames per second and 150 words per minute: 10 words → 5 s (the
    // least), 50 words → 20 s, 200 words → 45 s (the most).
    const std::vector<HVQuote> quotes { { "", words(10) }, { "", words(50) }, { "", words(200) } };
    auto renderer = make(quotes);
    ASSERT_TRUE(renderer);
    struct Case {
        std::uint64_t index;
        std::size_t quote;
    };
    // In frames the quotes last 150, 600 and 1350, so they start at 0, 150 and 750 and the cycle
    // is 2100 long. The rows sit on both sides of each boundary. The last one, frame 10650, is
    // five whole cycles plus 150 and so lands on the second quote again.
    const Case cases[] = {
        { 0, 0 }, { 149, 0 }, { 150, 1 }, { 749, 1 }, { 750, 2 }, { 2099, 2 }, { 2100, 0 }, { 2100 * 5 + 150, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(*renderer, c.index).text, quotes[c.quote].text) << c.index;

    // A new speed applies at the next frame: at 300 words per minute the
    // 50-word quote lasts 10 s and the 200-word one 40 s.
    renderer->modifyPreferences([](HVPreferences& preferences) { preferences.set("QuotewireWPM", 300); });
    // The 10-word quote would now need 2 s but still gets the least, 150 frames. The others take
    // 300 and 1200, which moves the boundaries to 450 and 1650.
    EXPECT_EQ(shown(*renderer, 449).text, quotes[1].text);
    EXPECT_EQ(shown(*renderer, 450).text, quotes[2].text);
    EXPECT_EQ(shown(*renderer, 1649).text, quotes[2].text);
    EXPECT_EQ(shown(*renderer, 1650).text, quotes[0].text);
}

TEST_F(QuotewireTest, QuotesFadeInFromHalfAndOutOverTheirLastSecond)
{
    auto renderer = make({ { "", words(10) }, { "", words(10) } });
    ASSERT_TRUE(renderer);
    struct Case {
        std::uint64_t index;
        double alpha;
    };
    // Each quote lasts 150 frames. Fading in, frame i has opacity (15 + i) / 30 and is full from
    // frame 15. Fading out it is (150 - i) / 30, still 1 at frame 120 and 1/30 at frame 149, so no
    // frame is fully transparent. Frame 150 is the next quote's first and starts at one half
    // again.
    const Case cases[] = {
        { 0, 15.0 / 30 }, { 1, 16.0 / 30 }, { 15, 1 }, { 119, 1 }, { 120, 1 }, { 121, 29.0 / 30 }, { 149, 1.0 / 30 }, { 150, 15.0 / 30 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(shown(*renderer, c.index).alpha, c.alpha) << c.index;
}

TEST_F(QuotewireTest, TheSeedChoosesTheQuoteTheCycleStartsWith)
{
    const std::vector<HVQuote> quotes { { "", "first" }, { "", "second" }, { "", "third" } };
    auto renderer = make(quotes);
    ASSERT_TRUE(renderer);
    // One-word quotes last the minimum of 150 frames, so frames 0, 150 and 300 are the first
    // frames of three successive quotes.
    EXPECT_EQ(shown(*renderer, 0, 7).text, "second"); // 7 mod 3 = 1
    EXPECT_EQ(shown(*renderer, 150, 7).text, "third");
    EXPECT_EQ(shown(*renderer, 300, 7).text, "first"); // wraps to the start of the list
    // The largest seed must be reduced as an unsigned number. Read as signed it would be -1, whose
    // remainder by 3 in C++ is -1 and not a valid index.
    EXPECT_EQ(shown(*renderer, 0, 0xFFFFFFFFFFFFFFFFull).text, "first"); // 2^64 - 1 mod 3 = 0
}

TEST_F(QuotewireTest, FramesAreBlackFilledAndTextIsCentredAndBounded)
{
    auto renderer = make({ { "", "Brevity is the soul of wit." } });
    ASSERT_TRUE(renderer);
    struct Case {
        const char* what;
        Rect rect;
    };
    const Case cases[] = {
        { "wide: sized by the height", { 10, 20, 2300, 110 } },
        { "tall: sized by the width", { 0, 0, 230, 1100 } },
        { "tiny: the lower bound of one point", { 0, 0, 50, 40 } },
    };
    for (const auto& c : cases) {
        // Frame 30 lies after the fade-in and before the fade-out, so the text is at full opacity,
        // as the colour check below requires.
        auto recording = record(*renderer, 30, 0, c.rect);
        ASSERT_FALSE(recording.empty()) << c.what;
        // The fill has to be the first operation, since a later one would paint over the text.
        const auto& fill = recording.front();
        EXPECT_EQ(fill.kind, Kind::fillRect) << c.what;
        EXPECT_EQ(fill.rect, c.rect) << c.what;
        EXPECT_EQ(fill.fillColor, platform::Color::black()) << c.what;
        auto texts = ofKind(recording, Kind::text);
        ASSERT_EQ(texts.size(), 1u) << c.what;
        // The smaller of height / 11 and width / 23 sets the size, with a floor of a hundredth of
        // the shorter side or one point. For 2300 by 110 that is min(10, 100) = 10, and for 230 by
        // 1100 it is min(100, 10) = 10.
        const double ceiling = std::max(std::min(c.rect.height() / 11, c.rect.width() / 23), std::max(std::min(c.rect.width(), c.rect.height()) / 100, 1.0));
        EXPECT_LE(texts[0].pointSize, ceiling) << c.what;
        EXPECT_GT(texts[0].pointSize, ceiling * 0.9) << c.what; // a short quote fits near the ceiling
        EXPECT_NEAR(texts[0].rect.midX(), c.rect.midX(), c.rect.width() * 0.1) << c.what;
        EXPECT_NEAR(texts[0].rect.midY(), c.rect.midY(), 1e-6) << c.what;
        EXPECT_EQ(texts[0].textColor, platform::Color::grey(0.95, 1)) << c.what;
        auto clips = ofKind(recording, Kind::clip);
        ASSERT_EQ(clips.size(), 1u) << c.what;
        // The inset applies on both sides, leaving 80% of the width and 76% of the height. The
        // 2300 by 110 rectangle gives a clip of 1840 by 83.6.
        EXPECT_EQ(clips[0].rect, c.rect.insetBy(c.rect.width() * 0.1, c.rect.height() * 0.12)) << c.what;
    }
}

TEST_F(QuotewireTest, LongQuotesShrinkToFitTheTextRectangle)
{
    auto renderer = make({ { "", words(200) } });
    ASSERT_TRUE(renderer);
    const Rect rect { 0, 0, 640, 400 };
    auto texts = ofKind(record(*renderer, 0, 0, rect), Kind::text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_LT(texts[0].pointSize, rect.height() / 11);
    // 0.76 is what remains after the 12% margins at top and bottom, here 304 of 400 points.
    EXPECT_LE(texts[0].rect.height(), rect.height() * 0.76);
}

TEST_F(QuotewireTest, ARendererKeptFromFrameToFrameDrawsWhatAFreshOneDraws)
{
    // The set text is kept between frames: a change of quote, opacity or
    // rectangle must still give the frame a fresh renderer gives.
    const std::vector<HVQuote> quotes { { "", "Brevity is the soul of wit." }, { "", words(40) } };
    auto kept = make(quotes);
    ASSERT_TRUE(kept);
    const std::int64_t rate = kept->framesPerSecond();
    // The first quote is short enough to get the minimum time, so this is also the frame at which
    // the second quote starts.
    const std::uint64_t firstLength = kept->framesPerSecond() * std::uint64_t(HVQuoteRenderer::minimumSeconds);
    struct Case {
        std::uint64_t index;
        Rect rect;
    };
    const Rect small { 0, 0, 320, 200 }, wide { 5, 10, 900, 180 };
    // The order matters, as each row tests what the row before left behind. Frames 0 and 1 differ
    // in opacity alone, and frame rate + 1 is drawn in two rectangles before returning to the
    // small one. The rows then cross from the fade-out into the second quote, and the last goes
    // back to frame 0, since frames need not come in rising order.
    const std::vector<Case> cases {
        { 0, small }, { 1, small }, { std::uint64_t(rate), small }, { std::uint64_t(rate) + 1, small }, { std::uint64_t(rate) + 1, wide },
        { std::uint64_t(rate) + 2, small }, { firstLength - 2, small }, { firstLength - 1, small }, { firstLength, small },
        { firstLength + std::uint64_t(rate), small }, { 0, small },
    };
    for (const Case& c : cases) {
        // Made anew for each row, so it has no text kept from an earlier frame and can serve as
        // the reference.
        auto fresh = make(quotes);
        ASSERT_TRUE(fresh);
        const auto expected = ofKind(record(*fresh, c.index, 0, c.rect), Kind::text);
        const auto drawn = ofKind(record(*kept, c.index, 0, c.rect), Kind::text);
        ASSERT_EQ(drawn.size(), 1u) << "frame " << c.index;
        ASSERT_EQ(expected.size(), 1u) << "frame " << c.index;
        EXPECT_EQ(drawn[0].text, expected[0].text) << "frame " << c.index;
        EXPECT_EQ(drawn[0].textColor, expected[0].textColor) << "frame " << c.index;
        EXPECT_EQ(drawn[0].pointSize, expected[0].pointSize) << "frame " << c.index;
        EXPECT_EQ(drawn[0].rect, expected[0].rect) << "frame " << c.index;
    }
}

TEST_F(QuotewireTest, InvalidRectanglesDrawNothing)
{
    auto renderer = make(numberedQuotes(2));
    ASSERT_TRUE(renderer);
    // An empty and an unbounded rectangle. Not even the black fill may be recorded.
    for (Rect rect : { Rect(0, 0, 0, 100), Rect(0, 0, 100, std::numeric_limits<double>::infinity()) })
        EXPECT_TRUE(record(*renderer, 3, 0, rect).empty());
}

TEST_F(QuotewireTest, ShippedQuoteListLoadsWithinEveryLimit)
{
    const std::filesystem::path shipped = std::filesystem::path(HV_SOURCE_ROOT) / "Resources/Quotewire/Quotes.json";
    std::ifstream file(shipped, std::ios::binary);
    ASSERT_TRUE(file) << shipped;
    const std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The shipped bytes are copied unchanged into the scratch bundle, so the list passes through
    // the same loading and limits as in the other tests.
    writeResource("Quotes.json", contents);
    auto renderer = QuotewireRenderer::make(bundle, nullptr);
    ASSERT_TRUE(renderer);
    EXPECT_TRUE(receiver->events.empty());
    const auto& quotes = renderer->quotes();
    EXPECT_GE(quotes.size(), 300u);
    EXPECT_LE(quotes.size(), HVQuoteLibraryLoader::maximumQuoteCount);
    std::set<std::string> texts;
    for (const HVQuote& quote : quotes) {
        EXPECT_FALSE(quote.title.empty()) << quote.text;
        // insert() gives false for a text already in the set. Only the text must be unique, so
        // several quotes may share a title.
        EXPECT_TRUE(texts.insert(quote.text).second) << "repeated: " << quote.text;
    }
}

} // namespace QuotewireTests
