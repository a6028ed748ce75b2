#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/Graphics/Text/AttributedString.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/Graphics/Text/FontLibrary.h"
#include "Platform/Graphics/Text/TextStamp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace TextStampTests {

using namespace platform;

namespace {

class TextStampTest : public ::testing::Test {
protected:
    void SetUp() override { FontLibrary::reset(); }
    void TearDown() override { FontLibrary::reset(); }
};

AttributedString text(const std::string& characters, const char* fontName, const Color& color = Color::white())
{
    std::optional<Font> font = fontName ? Font::named(fontName, 16.2) : Font::systemFont(16.2);
    EXPECT_TRUE(font.has_value());
    return AttributedString(characters, TextStyle(font ? *font : *Font::systemFont(16.2), color));
}

// The pixels of a dark picture with `draw` done on it, at the given scale
// and global alpha.
std::vector<std::uint8_t> picture(const std::function<void(GraphicsContext&)>& draw, double scale = 1, double alpha = 1)
{
    auto context = BitmapContext::make(96, 64, scale);
    context->setFillColor(Color::rgb(0.1, 0.2, 0.3));
    context->fillRect({ 0, 0, 96, 64 });
    context->setAlpha(alpha);
    draw(*context);
    return context->unpremultipliedRGBA();
}

} // namespace

// A stamp puts down the pixels the layout itself draws there, whatever
// fraction of a pixel the origin falls on and whatever the alpha: periods,
// dingbats, a full-width form, a colour emoji, black text; in a context with
// an alpha of its own and in one of two pixels per point.
TEST_F(TextStampTest, StampsThePixelsTheLayoutDraws)
{
    struct Case {
        const char* characters;
        const char* font;
        Color color;
    };
    const Case cases[] = {
        { ".", nullptr, Color::white() },
        { "\u2726", nullptr, Color::white() },
        { "\u2042", nullptr, Color::white() },
        { "\uFF0A", "HiraginoSans-W4", Color::white() },
        { "\u2728", "Noto Color Emoji", Color::white() },
        { "\u24C4", "Noto Sans Symbols", Color::black() },
    };
    // Whole, half and near-half pixels, where rounding decides, and a walk
    // across the fractions between.
    std::vector<Point> origins { { 10, 10 }, { 20.5, 30.5 }, { 40.999, 7.0001 }, { -3.25, 50.6 }, { 40.49888671875, 49.8363125 }, { 53.49975671875, 57.5191225 } };
    for (int step = 0; step < 24; ++step)
        origins.push_back({ 5 + step * 1.3371, 8 + step * 1.8919 });
    const double alphas[] = { 1, 11.0 / 12, 0.5, 1.0 / 12, 0 };
    for (const Case& c : cases) {
        const AttributedString string = text(c.characters, c.font, c.color);
        const TextStamp stamp { TextLayout(string) };
        for (const double scale : { 1.0, 2.0 }) {
            for (const double contextAlpha : { 1.0, 0.6 }) {
                for (const Point origin : origins) {
                    for (const double alpha : alphas) {
                        SCOPED_TRACE(testing::Message() << c.characters << " at " << origin.x << "," << origin.y << " alpha " << alpha << " scale " << scale
                                                        << " context alpha " << contextAlpha);
                        const auto stamped = picture([&](GraphicsContext& context) { stamp.draw(context, origin, alpha); }, scale, contextAlpha);
                        const AttributedString faded(string.text(), TextStyle(string.firstStyle().font, c.color.withAlpha(alpha)));
                        const auto laidOut = picture([&](GraphicsContext& context) { TextLayout(faded).draw(context, origin); }, scale, contextAlpha);
                        ASSERT_EQ(stamped, laidOut);
                    }
                }
            }
        }
    }
}

// Where there are no pixels to stamp into, the layout is drawn: a recording
// context hears the text in its faded colour, and a text of several glyphs
// draws as its layout does.
TEST_F(TextStampTest, DrawsTheLayoutWhereItCannotStamp)
{
    const TextStamp star { TextLayout(text("\u2726", nullptr)) };
    RecordingGraphicsContext recording({ 96, 64 });
    star.draw(recording, { 12, 20 }, 0.25);
    bool heard = false;
    for (const RecordedOperation& operation : recording.operations()) {
        if (operation.kind == RecordedOperation::Kind::text) {
            heard = true;
            EXPECT_EQ(operation.text, "\u2726");
            EXPECT_DOUBLE_EQ(operation.textColor.alpha(), 0.25);
        }
    }
    EXPECT_TRUE(heard);

    const AttributedString word = text("Starfold", nullptr);
    const TextStamp stamp { TextLayout(word) };
    for (const double alpha : { 1.0, 0.5 }) {
        const AttributedString faded(word.text(), TextStyle(word.firstStyle().font, Color::white().withAlpha(alpha)));
        EXPECT_EQ(picture([&](GraphicsContext& context) { stamp.draw(context, { 3.3, 20.7 }, alpha); }),
            picture([&](GraphicsContext& context) { TextLayout(faded).draw(context, Point { 3.3, 20.7 }); }));
    }
}

} // namespace TextStampTests
