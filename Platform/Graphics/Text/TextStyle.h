#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Text/Font.h"

#include <string>
#include <utility>

namespace platform {

// Where the lines of a paragraph sit in the layout width. `natural` is left
// for left-to-right text and right for right-to-left text; the last line of a
// justified paragraph is set naturally.
enum class TextAlignment { left, center, right, justified, natural };

// How lines break or shorten when the text is wider than the layout width.
enum class LineBreakMode { byWordWrapping, byCharWrapping, byClipping, byTruncatingHead, byTruncatingTail, byTruncatingMiddle };

// `natural` takes the direction of the text's first strong character.
enum class WritingDirection { natural, leftToRight, rightToLeft };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::natural;
    LineBreakMode lineBreakMode = LineBreakMode::byWordWrapping;
    WritingDirection baseWritingDirection = WritingDirection::natural;
    double lineSpacing = 0; // extra points between the lines of a paragraph

    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

// The attributes of a run of text.
struct TextStyle {
    explicit TextStyle(Font font, Color color = Color::black()) : font(std::move(font)), color(color) {}

    Font font;
    Color color;
    // Paragraph attributes count from the first run of a text.
    ParagraphStyle paragraph;
    // Extra space after every character, in points (0: the font's own spacing).
    double kerning = 0;
    // A line through the middle of the text, in its colour.
    bool strikethrough = false;
    // BCP 47 language of the text; it picks fallback faces and shaping.
    std::string language = "en";

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

} // namespace platform
