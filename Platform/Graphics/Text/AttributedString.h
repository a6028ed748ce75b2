#pragma once

#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Text/TextStyle.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// A UTF-8 text with styled runs. Every byte belongs to exactly one run;
// runs are in text order. A plain value.
class AttributedString {
public:
    struct Run {
        std::size_t start = 0;  // byte offset into the text
        std::size_t length = 0; // in bytes
        TextStyle style;
    };

    AttributedString(std::string text, TextStyle style);

    // Adds text in its own style at the end (an empty text adds nothing).
    void append(const std::string& text, const TextStyle& style);

    const std::string& text() const { return m_text; }
    const std::vector<Run>& runs() const { return m_runs; }
    // The style of the first run: it carries the paragraph attributes.
    const TextStyle& firstStyle() const { return m_firstStyle; }

    // Shorthands for a TextLayout of this string: the size set without a
    // width, and the logical rectangle of the lines wrapped to `width`
    // (y-up, origin at the bottom left of the layout box).
    Size size() const;
    Rect boundingRect(double width) const;

private:
    std::string m_text;
    TextStyle m_firstStyle;
    std::vector<Run> m_runs;
};

} // namespace platform
