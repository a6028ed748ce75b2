#include "Platform/Graphics/Text/LongWordBreaker.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace platform {

namespace {

// Lines are measured again on their own at most this many times while they
// are shortened one character at a time.
constexpr int remeasures = 8;

struct ByteRange {
    std::size_t start = 0;
    std::size_t end = 0;
};

// Whether a line may break before a character of class `next` that follows
// spaces, which follow a character of class `before`: always, by the
// Unicode line-breaking rules, unless the spaces follow an opening bracket
// or a quotation mark, or precede anything but a letter, digit or ideograph.
bool breaksAfterSpaces(GUnicodeBreakType before, GUnicodeBreakType next)
{
    if (before == G_UNICODE_BREAK_OPEN_PUNCTUATION || before == G_UNICODE_BREAK_QUOTATION)
        return false;
    return next == G_UNICODE_BREAK_ALPHABETIC || next == G_UNICODE_BREAK_HEBREW_LETTER || next == G_UNICODE_BREAK_NUMERIC
        || next == G_UNICODE_BREAK_IDEOGRAPHIC;
}

// Whether a line must break between characters of these classes.
bool endsLine(GUnicodeBreakType before, GUnicodeBreakType next)
{
    return before == G_UNICODE_BREAK_LINE_FEED || before == G_UNICODE_BREAK_MANDATORY || before == G_UNICODE_BREAK_NEXT_LINE
        || (before == G_UNICODE_BREAK_CARRIAGE_RETURN && next != G_UNICODE_BREAK_LINE_FEED);
}

// The pieces of the text between places where a line surely may break that
// hold more than `longestLeft` characters: only there can a long stretch
// be, and only there is the text measured. A quick pass: ordinary text of
// any language has such places between its words.
std::vector<ByteRange> longRanges(std::string_view text)
{
    std::vector<ByteRange> ranges;
    const char* begin = text.data();
    const char* end = begin + text.size();
    std::size_t start = 0;
    std::size_t characters = 0;
    GUnicodeBreakType last = G_UNICODE_BREAK_OPEN_PUNCTUATION; // nothing breaks before the first character
    bool spaces = false;
    for (const char* p = begin; p < end; p = g_utf8_next_char(p), ++characters) {
        const gunichar c = g_utf8_get_char(p);
        if (c == ' ') {
            spaces = true;
            continue;
        }
        const GUnicodeBreakType type = g_unichar_break_type(c);
        if (spaces ? breaksAfterSpaces(last, type) : endsLine(last, type)) {
            const std::size_t here = static_cast<std::size_t>(p - begin);
            if (characters > LongWordBreaker::longestLeft)
                ranges.push_back({ start, here });
            start = here;
            characters = 0;
        }
        last = type;
        spaces = false;
    }
    if (characters > LongWordBreaker::longestLeft)
        ranges.push_back({ start, text.size() });
    return ranges;
}

// The byte offset of every character of the text, and of its end.
std::vector<std::size_t> characterOffsets(std::string_view text)
{
    std::vector<std::size_t> offsets;
    for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p))
        offsets.push_back(static_cast<std::size_t>(p - text.data()));
    offsets.push_back(text.size());
    return offsets;
}

// The advance of every character of an unwrapped layout, in logical order.
std::vector<int> characterAdvances(PangoLayout* layout, const std::vector<std::size_t>& offsets)
{
    std::vector<int> advances(offsets.size() - 1, 0);
    const char* text = pango_layout_get_text(layout);
    for (GSList* line = pango_layout_get_lines_readonly(layout); line; line = line->next) {
        for (GSList* item = static_cast<PangoLayoutLine*>(line->data)->runs; item; item = item->next) {
            auto* run = static_cast<PangoGlyphItem*>(item->data);
            const std::size_t first = static_cast<std::size_t>(
                std::lower_bound(offsets.begin(), offsets.end(), static_cast<std::size_t>(std::max(run->item->offset, 0))) - offsets.begin());
            if (run->item->num_chars < 0 || first + static_cast<std::size_t>(run->item->num_chars) > advances.size())
                continue;
            pango_glyph_item_get_logical_widths(run, text, advances.data() + first);
        }
    }
    return advances;
}

// The last place after `from` and at or before `at` where a character may
// start a line; `from` when there is none.
std::size_t lastCharacterBreak(const PangoLogAttr* attributes, std::size_t from, std::size_t at)
{
    for (std::size_t i = at; i > from; --i) {
        if (attributes[i].is_char_break)
            return i;
    }
    return from;
}

// Fills lines with the characters [from, to) one after another, each line
// ending where the next character no longer fits and a character may start
// a line, and adds the index where each full line ends. A line is measured
// again on its own before it is taken, and shortened while it is too wide:
// an advance measured inside the stretch takes in the kerning with the next
// character, and letters that join take other forms where a line ends.
void fillLines(const std::vector<long long>& reach, const PangoLogAttr* attributes, std::size_t from, std::size_t to, int width,
    const std::function<int(std::size_t, std::size_t)>& widthOf, std::vector<std::size_t>& lineEnds)
{
    std::size_t lineStart = from;
    for (std::size_t i = from; i < to; ++i) {
        if (reach[i + 1] - reach[lineStart] <= width)
            continue;
        std::size_t end = lastCharacterBreak(attributes, lineStart, i);
        if (end == lineStart)
            continue; // a character wider than the line: it has the line to itself
        for (int tries = 0; tries < remeasures && widthOf(lineStart, end) > width; ++tries) {
            const std::size_t shorter = lastCharacterBreak(attributes, lineStart, end - 1);
            if (shorter == lineStart)
                break;
            end = shorter;
        }
        lineEnds.push_back(end);
        lineStart = end;
    }
}

// The line ends inside the long stretches of one range, as byte offsets of the text.
void addLineEnds(std::string_view text, const ByteRange& range, int width, const LongWordBreaker::Measure& measure,
    std::vector<std::size_t>& ends)
{
    const std::unique_ptr<PangoLayout, void (*)(gpointer)> layout(measure(range.start, range.end - range.start), g_object_unref);
    if (!layout)
        return;
    const std::vector<std::size_t> offsets = characterOffsets(text.substr(range.start, range.end - range.start));
    int attributeCount = 0;
    const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(layout.get(), &attributeCount);
    if (!attributes || attributeCount < 0 || static_cast<std::size_t>(attributeCount) != offsets.size())
        return;
    // How far the text reaches up to each character.
    const std::vector<int> advances = characterAdvances(layout.get(), offsets);
    std::vector<long long> reach(advances.size() + 1, 0);
    for (std::size_t i = 0; i < advances.size(); ++i)
        reach[i + 1] = reach[i] + advances[i];
    const auto widthOf = [&](std::size_t from, std::size_t to) {
        const std::unique_ptr<PangoLayout, void (*)(gpointer)> line(measure(range.start + offsets[from], offsets[to] - offsets[from]), g_object_unref);
        int lineWidth = 0;
        if (line)
            pango_layout_get_size(line.get(), &lineWidth, nullptr);
        return lineWidth;
    };
    const std::size_t count = advances.size();
    std::vector<std::size_t> lineEnds;
    std::size_t stretchStart = 0;
    for (std::size_t i = 1; i <= count; ++i) {
        if (i < count && !attributes[i].is_line_break)
            continue;
        if (i - stretchStart > LongWordBreaker::longestLeft)
            fillLines(reach, attributes, stretchStart, i, width, widthOf, lineEnds);
        stretchStart = i;
    }
    for (const std::size_t index : lineEnds)
        ends.push_back(range.start + offsets[index]);
}

} // namespace

std::vector<std::size_t> LongWordBreaker::lineEnds(std::string_view text, int width, const Measure& measure)
{
    std::vector<std::size_t> ends;
    for (const ByteRange& range : longRanges(text))
        addLineEnds(text, range, std::max(width, 0), measure, ends);
    return ends;
}

} // namespace platform
