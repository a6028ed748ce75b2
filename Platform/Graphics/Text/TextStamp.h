#pragma once

#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Text/TextLayout.h"

#include <memory>

namespace platform {

class GraphicsContext;

// A text of one glyph in one opaque colour, drawn once into pixels of its own and
// then stamped wherever it is wanted, at any alpha, without shaping or
// rendering the glyph again: for a text drawn hundreds of times a frame.
// Cairo puts every glyph down on whole pixels, so a stamp gives the very
// pixels the layout would give there, for white or black text; it is made
// for contexts of one pixel per point that neither turn nor scale text. In
// any other context (a recording one, a scaled one), or for a text of more
// than one glyph, it draws its layout instead. [main thread]
class TextStamp {
public:
    explicit TextStamp(TextLayout layout);

    const TextLayout& layout() const { return m_layout; }
    Size size() const { return m_layout.size(); }

    // What drawing the layout with the layout box's bottom-left corner at
    // `origin` gives, with the text's alpha multiplied by `alpha`.
    void draw(GraphicsContext& context, Point origin, double alpha = 1) const;

    struct Pixels;

private:
    TextLayout m_layout;
    std::shared_ptr<const Pixels> m_pixels; // null: the layout is drawn
};

} // namespace platform
