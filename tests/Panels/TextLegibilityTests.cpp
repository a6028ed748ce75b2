/*
 * Plays small drawings of one word into two contexts and checks what the legibility code makes of
 * them. A drawing is a function of a context, so the same one can go into a bitmap that skips
 * text, giving the picture behind the word, and into a recorder, whose operations give the run
 * itself. drawnTexts finds the run there, and legibility weighs its colour against the bitmap,
 * with a contrast of 3 as the pass mark.
 */
#include "tests/Panels/TextLegibility.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/Graphics/Text/AttributedString.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/Graphics/Text/TextLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace TextLegibilityTests {

using namespace hv::panels::test;
using namespace platform;

namespace {

constexpr Size canvas { 120, 40 };
// Where the word lands: its glyphs lie within about 10…60 × 10…26.
constexpr Point wordAt { 10, 10 };

using Drawing = std::function<void(GraphicsContext&)>;

void word(GraphicsContext& context, const Color& color)
{
    TextLayout(AttributedString("Legible", TextStyle(*Font::systemFont(16), color))).draw(context, wordAt);
}

// The closure copies its arguments, since it runs after this function has returned. `after` comes
// last because only what is drawn later than the word can cover it.
Drawing onFill(Color background, Color text, Drawing after = {})
{
    return [=](GraphicsContext& context) {
        context.setFillColor(background);
        context.fillRect({ { 0, 0 }, canvas });
        word(context, text);
        if (after)
            after(context);
    };
}

Drawing fill(Rect rect, Color color)
{
    return [=](GraphicsContext& context) {
        GraphicsStateSaver saver(context);
        context.setFillColor(color);
        context.fillRect(rect);
    };
}

struct Case {
    const char* name;
    Drawing draw;
    bool shown; // the run is left on the canvas at all
    // Read only when `shown` is true, as is `covered`; the values in the clipped case have no
    // effect.
    bool legible;
    bool covered;
};

// The fill at x 20…28 crosses the word's 10…60 and covers it when opaque, but not at 0.2 opacity,
// which is below the limit of a third. The underline has the text's own colour, and the fill at x
// 90…110 misses the word.
const Case cases[] = {
    { "black on white", onFill(Color::white(), Color::black()), true, true, false },
    { "white on black", onFill(Color::black(), Color::white()), true, true, false },
    { "near-black on black", onFill(Color::black(), Color::grey(0.1)), true, false, false },
    { "white faded by a layer on black",
        [](GraphicsContext& context) {
            context.fillRect({ { 0, 0 }, canvas });
            // The word's own colour is full white, so this case fails the contrast check only if
            // the layer's 0.2 is counted into the run's colour.
            context.beginTransparencyLayer(0.2);
            word(context, Color::white());
            context.endTransparencyLayer();
        },
        true, false, false },
    { "clipped away",
        [](GraphicsContext& context) {
            context.clipToRect({ 80, 0, 40, 40 });
            word(context, Color::black());
        },
        false, true, false },
    { "under an opaque fill drawn later", onFill(Color::white(), Color::black(), fill({ 20, 5, 8, 30 }, Color::grey(0.5))), true, true, true },
    { "under a faint fill drawn later", onFill(Color::white(), Color::black(), fill({ 20, 5, 8, 30 }, Color::black(0.2))), true, true, false },
    { "underlined in its own colour", onFill(Color::white(), Color::black(), fill({ 10, 11, 50, 1 }, Color::black())), true, true, false },
    { "beside a fill drawn later", onFill(Color::white(), Color::black(), fill({ 90, 5, 20, 30 }, Color::black())), true, true, false },
};

TEST(TextLegibility, ARunIsJudgedByThePixelsUnderItsGlyphsAndByWhatIsDrawnOverIt)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto behind = BitmapContext::make(int(canvas.width), int(canvas.height));
        ASSERT_TRUE(behind);
        // Text must be off before the drawing runs, or the word's own pixels would count as its
        // background.
        behind->setDrawsText(false);
        c.draw(*behind);
        RecordingGraphicsContext recording(canvas);
        c.draw(recording);
        const auto texts = drawnTexts(recording.operations(), { { 0, 0 }, canvas });
        ASSERT_EQ(texts.size(), c.shown ? 1u : 0u);
        if (!c.shown)
            continue;
        EXPECT_EQ(texts[0].text, "Legible");
        EXPECT_EQ(legibility(texts[0], behind->makeImage(), Color::white()) >= 3, c.legible);
        EXPECT_EQ(texts[0].covered.has_value(), c.covered);
    }
}

// Where the drawing leaves its canvas see-through, the backdrop shows.
TEST(TextLegibility, SeeThroughPixelsShowTheBackdrop)
{
    // Nothing is drawn into this bitmap, so the backdrop alone decides: the 0.2 grey stands out on
    // white but not on a grey of 0.16.
    auto behind = BitmapContext::make(int(canvas.width), int(canvas.height));
    ASSERT_TRUE(behind);
    RecordingGraphicsContext recording(canvas);
    word(recording, Color::grey(0.2));
    const auto texts = drawnTexts(recording.operations(), { { 0, 0 }, canvas });
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_GE(legibility(texts[0], behind->makeImage(), Color::white()), 3);
    EXPECT_LT(legibility(texts[0], behind->makeImage(), Color::grey(0.16)), 3);
}

} // namespace

} // namespace TextLegibilityTests
