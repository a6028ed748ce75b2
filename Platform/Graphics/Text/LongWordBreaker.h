#pragma once

// Internal to the text module: where a wrapped text's longest words end
// their lines.

#include <pango/pango.h>

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace platform {

// Pango wraps a paragraph line by line, and for each line it measures what
// is left of the stretch of text the line starts in up to the next place a
// line may break: a stretch without one that runs over many lines (one long
// word, a row of brackets) costs the square of its length. The breaker finds
// such stretches and measures each once, so that the layout can set every
// line of them on its own; the rest of the text is left to Pango.
struct LongWordBreaker {
    LongWordBreaker() = delete;

    // Stretches of up to this many characters are left to Pango: words of
    // any language are shorter, and so is the cost of wrapping them.
    static constexpr std::size_t longestLeft = 64;

    // An unwrapped layout of bytes [start, start + length) of the text, set
    // as the wrapped layout sets them; the breaker releases it.
    using Measure = std::function<PangoLayout*(std::size_t start, std::size_t length)>;

    // The byte offsets, ascending, where the lines of a layout `width` Pango
    // units wide end inside the long stretches of `text` (valid UTF-8):
    // after as many whole characters as fit, at least one.
    static std::vector<std::size_t> lineEnds(std::string_view text, int width, const Measure& measure);
};

} // namespace platform
