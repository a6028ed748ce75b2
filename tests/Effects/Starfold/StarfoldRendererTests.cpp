/*
 * Draws frames with StarfoldRenderer and checks what comes out: recorded operations for positions,
 * text, size and alpha, bitmaps for exact pixels. Most tests build a renderer from a map of stored
 * settings, pass it through draw with a rectangle and a frame of tick, frame rate and seed, and
 * narrow the result to its text operations. A picture has to follow from settings, rectangle and
 * frame alone, so many tests compare one renderer with another that has a different past. The
 * glyph event tests also share the diagnostic router's registry, which has to be cleared around
 * each of them.
 */
#include "tests/Effects/EffectTestSupport.h"

#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Starfold/StarfoldRenderer.h"

#include <gtest/gtest.h>

#include <set>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace hv::StarfoldRendererTests {
namespace {

using platform::RecordedOperation;
using Kind = RecordedOperation::Kind;

std::shared_ptr<StarfoldRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {},
    std::shared_ptr<platform::Bundle> bundle = nullptr)
{
    // The lambda holds its own copy of the map, so the renderer can go on reading settings after
    // this function's argument is gone.
    return StarfoldRenderer::make(std::move(bundle), [stored](const std::string& key) -> std::optional<platform::Value> {
        auto found = stored.find(key);
        // A key that was not stored reads as nullopt rather than 0, which lets the renderer use
        // its default, such as 200 stars.
        if (found == stored.end())
            return std::nullopt;
        return platform::Value(found->second);
    });
}

// What one render drew, recorded.
std::vector<RecordedOperation> draw(StarfoldRenderer& renderer, platform::Rect rect, const HVFrame& frame)
{
    platform::RecordingGraphicsContext context(rect.size);
    // render takes no context, so the recording one has to be made current first and stay so until
    // the call returns.
    platform::CurrentGraphicsContext current(&context);
    renderer.render(rect, frame);
    return context.operations();
}

// Keeps the order of drawing. The fade-in test relies on it when it takes the first text for star
// 0.
std::vector<RecordedOperation> texts(const std::vector<RecordedOperation>& operations)
{
    std::vector<RecordedOperation> found;
    for (const auto& operation : operations) {
        if (operation.kind == Kind::text)
            found.push_back(operation);
    }
    return found;
}

// Where and how every glyph was drawn; equal lists mean the same picture.
std::vector<std::tuple<std::string, double, double, double>> glyphPlacements(const std::vector<RecordedOperation>& operations)
{
    // The coordinates and alpha are compared as exact doubles, with no tolerance, so two frames
    // match only if their arithmetic gives identical results. Font and point size are not part of
    // the comparison.
    std::vector<std::tuple<std::string, double, double, double>> placements;
    for (const auto& text : texts(operations))
        placements.emplace_back(text.text, text.rect.midX(), text.rect.midY(), text.textColor.alpha());
    return placements;
}

// The centre is at (320, 200), and the shorter side of 400 points is the one that sets the font
// size.
const platform::Rect screen { { 0, 0 }, { 640, 400 } };

TEST(StarfoldRenderer, DefaultsDrawTwoHundredGlyphsOverBlack)
{
    auto renderer = makeRenderer();
    auto operations = draw(*renderer, screen, { 5, renderer->framesPerSecond(), 42 });

    ASSERT_FALSE(operations.empty());
    EXPECT_EQ(operations.front().kind, Kind::fillRect);
    EXPECT_EQ(operations.front().rect, screen);
    EXPECT_EQ(operations.front().fillColor, platform::Color::black());
    EXPECT_EQ(renderer->framesPerSecond(), 30);
    EXPECT_EQ(texts(operations).size(), 200u);
    // The renderer's own count has to agree with the text operations recorded, so a glyph that is
    // still fully transparent counts as drawn too.
    EXPECT_EQ(renderer->starsDrawn(), 200);
}

TEST(StarfoldRenderer, InvalidRectangleDrawsNothingAndCountsNothing)
{
    // A good frame comes first so that the count stands at 200. The zero read after the first bad
    // rectangle then shows that the count was cleared and not merely never set.
    auto renderer = makeRenderer();
    (void)draw(*renderer, screen, { 5, 30, 42 });
    ASSERT_EQ(renderer->starsDrawn(), 200);
    for (platform::Rect rect : { platform::Rect { { 0, 0 }, { 0, 400 } }, platform::Rect { { 0, 0 }, { INFINITY, 400 } } }) {
        EXPECT_TRUE(draw(*renderer, rect, { 5, 30, 42 }).empty());
        EXPECT_EQ(renderer->starsDrawn(), 0);
    }
}

// The flight runs on 30 ticks per second whatever the frame rate: the same
// moment drawn at 10 and at 60 frames per second is the same picture.
TEST(StarfoldRenderer, FlightSpeedDoesNotDependOnTheFrameRate)
{
    auto slow = makeRenderer({ { "StarfoldFrameRate", 10 } });
    auto fast = makeRenderer({ { "StarfoldFrameRate", 60 } });
    ASSERT_EQ(slow->framesPerSecond(), 10);
    ASSERT_EQ(fast->framesPerSecond(), 60);
    for (std::uint64_t seconds : { 0u, 1u, 7u, 100u }) {
        SCOPED_TRACE(seconds);
        // Seven seconds, for example, is tick 70 at 10 frames per second and tick 420 at 60. Both
        // stand for 210 ticks of the flight, so every glyph must have the same place and alpha.
        auto atTen = glyphPlacements(draw(*slow, screen, { seconds * 10, 10, 9 }));
        auto atSixty = glyphPlacements(draw(*fast, screen, { seconds * 60, 60, 9 }));
        EXPECT_EQ(atTen, atSixty);
    }
    // One second on, the picture has moved.
    EXPECT_NE(glyphPlacements(draw(*slow, screen, { 10, 10, 9 })), glyphPlacements(draw(*slow, screen, { 20, 10, 9 })));
}

TEST(StarfoldRenderer, SpeedScalesProgress)
{
    // Two seconds at double speed is four seconds at normal speed.
    auto doubled = makeRenderer({ { "StarfoldSpeed", 200 } });
    auto normal = makeRenderer();
    auto quarter = makeRenderer({ { "StarfoldSpeed", 25 } });
    // At speed 200 tick 60 gives 60 x 200 / 100 = 120, the progress of tick 120 at the default
    // speed. At speed 25 tick 120 gives 30.
    EXPECT_EQ(glyphPlacements(draw(*doubled, screen, { 60, 30, 3 })), glyphPlacements(draw(*normal, screen, { 120, 30, 3 })));
    EXPECT_EQ(glyphPlacements(draw(*quarter, screen, { 120, 30, 3 })), glyphPlacements(draw(*normal, screen, { 30, 30, 3 })));
}

TEST(StarfoldRenderer, ProgressIsTheFlooredProductEvenWhereItWouldOverflow)
{
    const std::uint64_t largest = ~std::uint64_t { 0 };
    for (auto [tick, speed] : { std::pair<std::uint64_t, std::int64_t> { 0, 100 }, { 99, 25 }, { 101, 25 }, { 12345, 200 },
             { largest, 25 }, { largest, 200 }, { largest / 3, 199 } }) {
        // The 128-bit product cannot overflow, so it serves as the reference. 99 x 25 / 100 is
        // 24.75 and floors to 24, while 101 x 25 / 100 gives 25. For the largest tick at speed 200
        // even the quotient is too big for 64 bits; the cast keeps its low 64 bits, and progress
        // has to wrap in the same way.
        const auto exact = static_cast<std::uint64_t>(static_cast<unsigned __int128>(tick) * static_cast<unsigned __int128>(speed) / 100);
        EXPECT_EQ(StarfoldRenderer::progress(tick, speed), exact) << tick << " x " << speed;
    }
}

TEST(StarfoldRenderer, FontSizeFollowsTheShorterSideWithAMinimumOfSix)
{
    // The size is 1.5 percent of the shorter side: 1000 gives 15 and 1080 gives 16.2. A side of
    // 100 would give 1.5, which is raised to the minimum of 6.
    for (auto [width, height, size] : { std::tuple { 200.0, 100.0, 6.0 }, std::tuple { 1600.0, 1000.0, 15.0 }, std::tuple { 1920.0, 1080.0, 16.2 } }) {
        auto renderer = makeRenderer({ { "StarfoldStarCount", 50 } });
        auto drawn = texts(draw(*renderer, { { 0, 0 }, { width, height } }, { 3, 30, 11 }));
        ASSERT_EQ(drawn.size(), 50u);
        for (const auto& text : drawn)
            EXPECT_DOUBLE_EQ(text.pointSize, size) << width << "x" << height;
    }
}

// Star 0 is followed to age 0 and age 6 of its flight: at the centre and
// invisible, then a little way out at half alpha.
TEST(StarfoldRenderer, GlyphsFadeInAsTheyLeaveTheCentre)
{
    const std::uint64_t seed = 77;
    const auto atStart = StarfoldRenderer::star(screen, seed, 0, 0);
    const std::uint64_t q = atStart.period;
    for (std::uint64_t age : { 0u, 6u, 24u }) {
        // Solves (phase + progress) % q == age for progress. With a period of 100 and a phase of
        // 30, age 6 needs progress 76, since 30 + 76 is 106. Adding q before subtracting keeps the
        // unsigned difference from wrapping below zero. The result can be used as a tick because
        // the default speed is 100.
        const std::uint64_t progress = (age + q - atStart.phase) % q;
        auto renderer = makeRenderer({ { "StarfoldStarCount", 50 } });
        auto drawn = texts(draw(*renderer, screen, { progress, 30, seed }));
        ASSERT_FALSE(drawn.empty());
        // Star 0 has to be drawn first, and also at age 0 where its alpha is 0. If invisible stars
        // were left out, the front of the list would be another star.
        const auto& first = drawn.front();
        const double distance = std::hypot(first.rect.midX() - screen.midX(), first.rect.midY() - screen.midY());
        // The distance grows linearly with age, from 0 at the centre to the full reach at the end
        // of the period.
        EXPECT_NEAR(distance, atStart.reach * static_cast<double>(age) / static_cast<double>(q), 1e-6) << age;
        // Alpha rises over the first 12 ticks: 0 at age 0, 0.5 at age 6, and held at 1 by age 24.
        EXPECT_DOUBLE_EQ(first.textColor.alpha(), std::min(static_cast<double>(age) / 12, 1.0)) << age;
    }
}

TEST(StarfoldRenderer, AtTickZeroTheGlyphsAreSpreadAlongTheirPaths)
{
    auto renderer = makeRenderer();
    auto drawn = texts(draw(*renderer, screen, { 0, 30, 5 }));
    std::size_t atCentre = 0;
    for (const auto& text : drawn) {
        if (std::hypot(text.rect.midX() - screen.midX(), text.rect.midY() - screen.midY()) < 1)
            ++atCentre;
    }
    // Each star starts at its own phase. If all 200 began at age 0 they would all sit at the
    // centre in the first frame; up to four may be there by chance.
    EXPECT_LT(atCentre, 5u);
}

TEST(StarfoldRenderer, ReachEndsAtTheEdgeInTheStarsDirection)
{
    for (std::uint64_t index = 0; index < 64; ++index) {
        const auto star = StarfoldRenderer::star(screen, 1234, index, 0);
        // Splits the path's end into its distances from the centre, without sign, so one check
        // serves all four edges. At 45 degrees the top or bottom edge limits the path: the reach
        // is 200 / sin 45°, about 282.8, and both distances are 200, well inside the 320 allowed
        // sideways.
        const double x = std::abs(std::cos(star.angle)) * star.reach;
        const double y = std::abs(std::sin(star.angle)) * star.reach;
        // The end of the path touches one edge and stays inside the other.
        EXPECT_LE(x, screen.width() / 2 + 1e-9);
        EXPECT_LE(y, screen.height() / 2 + 1e-9);
        EXPECT_TRUE(std::abs(x - screen.width() / 2) < 1e-6 || std::abs(y - screen.height() / 2) < 1e-6) << index;
    }
}

TEST(StarfoldRenderer, SameFrameGivesTheSamePictureInAnyOrder)
{
    auto renderer = makeRenderer();
    auto first = glyphPlacements(draw(*renderer, screen, { 400, 30, 8 }));
    (void)draw(*renderer, screen, { 9000, 30, 8 });
    // A fresh renderer and one that has been to tick 9000 and back must both repeat the first
    // picture, so no frame may depend on the one drawn before it.
    EXPECT_EQ(glyphPlacements(draw(*makeRenderer(), screen, { 400, 30, 8 })), first);
    EXPECT_EQ(glyphPlacements(draw(*renderer, screen, { 400, 30, 8 })), first);
}

// Glyphs laid out once and kept draw the pixels that glyphs laid out for the
// frame draw: a renderer that drew other frames first, at another size too,
// matches a fresh one, and so does it when it draws the frames again from
// the layouts it kept for them, fading glyphs included.
TEST(StarfoldRenderer, KeptGlyphLayoutsDrawTheSamePixelsAsFreshOnes)
{
    // Every call paints into a new bitmap, so pixels of an earlier frame cannot hide a difference.
    // Only what the renderer itself keeps is carried from call to call.
    auto pixels = [](StarfoldRenderer& renderer, const HVFrame& frame, platform::Rect rect = screen) {
        auto context = platform::BitmapContext::make(static_cast<int>(rect.width()), static_cast<int>(rect.height()));
        platform::CurrentGraphicsContext current(context.get());
        renderer.render(rect, frame);
        return context->unpremultipliedRGBA();
    };
    // At 1280 by 800 the glyphs are 12 points, at the usual 640 by 400 they are 6. A layout kept
    // from this frame and reused without regard to size would show in the comparisons below.
    auto warm = makeRenderer();
    (void)pixels(*warm, { 400, 30, 8 }, { { 0, 0 }, { 1280, 800 } });
    for (const std::uint64_t index : { 3u, 700u, 5000u })
        (void)pixels(*warm, { index, 30, 8 });
    // By the second pass the warm renderer has already drawn each of these frames, so layouts kept
    // from the first pass get used again.
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::uint64_t index : { 400u, 401u, 9000u }) {
            const auto fresh = pixels(*makeRenderer(), { index, 30, 8 });
            EXPECT_EQ(pixels(*warm, { index, 30, 8 }), fresh) << index << " pass " << pass;
        }
    }
    // The frames compared show glyphs in the middle of their fade-in.
    for (const std::uint64_t index : { 400u, 9000u }) {
        // Alpha strictly between 0 and 1 is required here because the pixel comparison would say
        // nothing about partly transparent glyphs if the chosen frames had none.
        const auto drawn = texts(draw(*makeRenderer(), screen, { index, 30, 8 }));
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const RecordedOperation& text) {
            return text.textColor.alpha() > 0 && text.textColor.alpha() < 1;
        })) << index;
    }
}

TEST(StarfoldRenderer, MostlyPeriodsWithTheOccasionalDingbat)
{
    auto renderer = makeRenderer({ { "StarfoldStarCount", 400 } });
    auto drawn = texts(draw(*renderer, screen, { 900, 30, 21 }));
    std::size_t periods = 0;
    for (const auto& text : drawn)
        periods += text.text == "." ? 1 : 0;
    // About one in five is a dingbat (some may still fall back to the period).
    EXPECT_GT(periods, drawn.size() / 2);
    // Of 400 glyphs more than 200 must be periods, but not all of them. The upper bound is what
    // proves that some symbol is drawn.
    EXPECT_LT(periods, drawn.size());
}

TEST(StarfoldRenderer, DrawableGlyphKeepsWhatTheFontCanDraw)
{
    auto font = platform::Font::systemFont(12);
    auto fallback = platform::Font::named("Helvetica", 9);
    ASSERT_TRUE(font && fallback);
    // These checks stand in for the font's coverage, so the choice of glyph can be tested without
    // depending on which fonts are installed.
    const auto none = [](const platform::Font&, std::string_view) { return false; };
    const auto onlyPeriod = [](const platform::Font&, std::string_view text) { return text == "."; };

    auto kept = StarfoldRenderer::drawableGlyph("\u2726", *font, *fallback, [](const platform::Font&, std::string_view) { return true; });
    EXPECT_EQ(kept.text, "\u2726");
    EXPECT_EQ(kept.font, *font);

    // Empty text is replaced even though no check function is given, and a symbol is replaced when
    // the check refuses it. Text and font change together: the period comes in the fallback font,
    // not in the one asked for.
    for (auto [text, check] : { std::pair<std::string_view, StarfoldRenderer::GlyphCheck> { "", nullptr }, { "\u2726", none } }) {
        auto replaced = StarfoldRenderer::drawableGlyph(text, *font, *fallback, check);
        EXPECT_EQ(replaced.text, ".");
        EXPECT_EQ(replaced.font, *fallback);
    }
    // One drawable character is enough.
    EXPECT_EQ(StarfoldRenderer::drawableGlyph("\u2726.", *font, *fallback, onlyPeriod).text, "\u2726.");
    // The installed system font draws the period itself.
    EXPECT_EQ(StarfoldRenderer::drawableGlyph(".", *font, *fallback).font, *font);
}

// A saver bundle whose diagnostic events a recorder hears, with the router's
// registrations cleared before and after.
struct GlyphEventsBundle {
    GlyphEventsBundle()
    {
        // Clearing has to come before registerFor, or the recorder's own registration would be
        // lost. The recorder stays null if the bundle does not open, which is why the tests assert
        // on the bundle before they use it.
        HVSaverDiagnosticRouter::resetRegistryForTesting();
        effects::test::writeBundleInfo(folder.path() / "Glyphs.saver", "com.example.glyphs");
        bundle = platform::Bundle::open((folder.path() / "Glyphs.saver").string());
        if (bundle)
            recorder = effects::test::EventRecorder::registerFor(bundle);
    }
    // The body runs before the members are destroyed, so the registrations go while the bundle and
    // the recorder still exist.
    ~GlyphEventsBundle() { HVSaverDiagnosticRouter::resetRegistryForTesting(); }

    // Declared first so that it is destroyed last, after the bundle opened from it.
    effects::test::TemporaryDirectory folder;
    std::shared_ptr<platform::Bundle> bundle;
    std::shared_ptr<effects::test::EventRecorder> recorder;
};

// With the fonts the collection installs, every symbol is drawn as itself,
// the full-width asterisk in its Japanese face, and nothing is reported.
TEST(StarfoldRenderer, InstalledFontsDrawEverySymbolWithoutAnEvent)
{
    GlyphEventsBundle glyphs;
    ASSERT_TRUE(glyphs.bundle);
    const auto& bundle = glyphs.bundle;
    const auto& recorder = glyphs.recorder;

    auto renderer = makeRenderer({ { "StarfoldStarCount", 400 } }, bundle);
    std::set<std::string> drawn;
    // 80 frames of 400 stars make 32000 glyphs, enough for each symbol to turn up at least once.
    // With far fewer, a rare symbol could be absent by chance and fail the count below.
    for (std::uint64_t index = 0; index < 40000; index += 500) {
        for (const auto& text : texts(draw(*renderer, screen, { index, 30, 4 })))
            drawn.insert(text.text);
    }
    // The message is evaluated only when the expectation fails. Then the list is not empty, so
    // front() is valid.
    EXPECT_TRUE(recorder->events.empty()) << recorder->events.front().debugDescription();
    EXPECT_TRUE(drawn.contains("\uFF0A"));
    // Since a set holds each text once, a symbol that was always replaced by the period would
    // leave the count one short.
    EXPECT_EQ(drawn.size(), StarfoldRenderer::characters().size() + 1); // every symbol and the period
}

TEST(StarfoldRenderer, AMissingGlyphIsDrawnAsAPeriodAndReportedOncePerRenderer)
{
    GlyphEventsBundle glyphs;
    ASSERT_TRUE(glyphs.bundle);
    const auto& bundle = glyphs.bundle;
    const auto& recorder = glyphs.recorder;
    const auto onlyPeriods = [](const platform::Font&, std::string_view text) { return text == "."; };

    auto renderer = makeRenderer({ { "StarfoldStarCount", 400 } }, bundle);
    // Set before the first draw, so that no glyph has yet been chosen and kept under the installed
    // fonts.
    renderer->setGlyphCheck(onlyPeriods);
    for (std::uint64_t index : { 0u, 300u, 9000u }) {
        for (const auto& text : texts(draw(*renderer, screen, { index, 30, 4 })))
            EXPECT_EQ(text.text, ".");
    }
    // Three frames replace many symbols, yet one event is expected. This has to be an assertion
    // that stops the test, because front() needs an element.
    ASSERT_EQ(recorder->events.size(), 1u);
    const auto& event = recorder->events.front();
    EXPECT_EQ(*event.find("category")->text(), "rendering");
    EXPECT_EQ(*event.find("reason")->text(), "glyphUnavailable");
    EXPECT_EQ(*event.find("resource")->text(), "starfold-symbols");
    EXPECT_EQ(*event.find("action")->text(), "substitute-period");

    // A second renderer (the capture renderer, say) reports once of its own.
    auto capture = makeRenderer({ { "StarfoldStarCount", 400 } }, bundle);
    // The recorder is shared, so its count goes from 1 to 2: two frames from this renderer add a
    // single event.
    capture->setGlyphCheck(onlyPeriods);
    (void)draw(*capture, screen, { 0, 30, 4 });
    (void)draw(*capture, screen, { 1, 30, 4 });
    EXPECT_EQ(recorder->events.size(), 2u);
}

} // namespace
} // namespace hv::StarfoldRendererTests
