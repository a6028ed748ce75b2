#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/Graphics/Text/TextStyle.h"
#include "Platform/UI/LayoutDirection.h"

#include <optional>
#include <string>

namespace platform {

class GraphicsContext;

// The text and bezel helpers the controls measure and draw with. Colours
// are the caller's, resolved from its environment (NamedColor).
namespace ControlDrawing {

// How a text is set in a control's rectangle.
struct TextOptions {
    TextAlignment alignment = TextAlignment::natural;
    bool wraps = false;
    // Centred vertically in the rectangle; otherwise the first line sits at its top.
    bool centredVertically = true;
    // The paragraph's direction: the environment's, so that neutral
    // characters at either end (a trailing "…") stand on the reading side
    // and natural alignment is the leading edge. `natural` takes the
    // direction of the text's first strong character.
    WritingDirection baseDirection = WritingDirection::natural;
    // Static text (a sentence, a notice) reads in the direction of its first
    // strong character, as any paragraph does, so that an English sentence
    // in a right-to-left panel keeps its full stop at its end; the base
    // direction above is then for a text with none (digits and signs), and
    // natural alignment stays the view's leading edge.
    bool directionFromText = false;
};

// The paragraph direction of a view laid out in `direction`.
WritingDirection writingDirection(LayoutDirection direction);

// The size of the text in one line, or wrapped in `wrapWidth`; zero without
// a font or text.
Size measureText(const std::string& text, const std::optional<Font>& font, std::optional<double> wrapWidth = std::nullopt);

// Draws the text into `rect`, clipped to it. Nothing without a font or text.
// [main thread]
void drawText(GraphicsContext& context, const std::string& text, const std::optional<Font>& font, const Color& color, const Rect& rect, const TextOptions& options);

// A rounded bezel: filled, then outlined with a hairline.
void drawBezel(GraphicsContext& context, const Rect& rect, double radius, const Color& fill, const Color& border);

} // namespace ControlDrawing

} // namespace platform
