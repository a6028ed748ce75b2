/*
 * Turns inline Markdown (emphasis, strikethrough, code, links, autolinks and backslash escapes)
 * into a flat list of runs, each with text, intent bits and an optional link. Constructing the
 * parser finds the code spans of the whole text first, as they bind tighter than other markup.
 * level() then scans one range from left to right into pieces and calls itself for the text of a
 * link. When a range is scanned, processEmphasis() pairs its delimiter runs by index. parse()
 * finally drops empty pieces and merges neighbours that agree in intent and link.
 */
#include "Platform/Foundation/InlineMarkdown.h"

#include "Platform/Foundation/TextUtilities.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <tuple>

namespace platform {

namespace {

    using Run = InlineMarkdown::Run;

    // Brackets nested deeper than this are read as text, so that recursion
    // stays shallow whatever the input.
    constexpr int maximumNesting = 32;

    bool isASCIIPunctuation(char c)
    {
        return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
    }

    // The code point that ends just before `at`, or U+0020 at the start.
    UChar32 codePointBefore(std::string_view text, std::size_t at)
    {
        // The start of the text counts as a space, so a delimiter there can open but not close.
        if (at == 0)
            return ' ';
        std::int32_t offset = std::int32_t(at);
        UChar32 c = 0;
        U8_PREV(reinterpret_cast<const std::uint8_t*>(text.data()), 0, offset, c);
        return c;
    }

    // The code point that starts at the index, or a space at the end of the text. It looks at the
    // whole text and not at a level's range, so a delimiter that ends a link's text sees the
    // bracket after it.
    UChar32 codePointAt(std::string_view text, std::size_t at)
    {
        if (at >= text.size())
            return ' ';
        std::int32_t offset = std::int32_t(at);
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), offset, std::int32_t(text.size()), c);
        return c;
    }

    // Tabs and line ends are control characters in Unicode, not space separators, so they are
    // named one by one.
    bool isWhitespace(UChar32 c) { return c == '\t' || c == '\n' || c == '\r' || c == '\f' || u_charType(c) == U_SPACE_SEPARATOR; }

    bool isPunctuation(UChar32 c)
    {
        if (c < 0x80)
            return isASCIIPunctuation(char(c));
        // Symbols count along with punctuation, so a euro sign beside a delimiter acts as a dollar
        // sign does in the ASCII test.
        const std::uint32_t mask = U_GC_P_MASK | U_GC_S_MASK;
        return (U_MASK(u_charType(c)) & mask) != 0;
    }

    // One piece of a level: text with its attributes, or a run of delimiter
    // characters still waiting for a partner.
    struct Piece {
        // For a delimiter run, the markers not yet used up; whatever is left at the end is shown
        // as text.
        std::string text;
        // Intent bits added together, as emphasis can lie within other emphasis.
        std::uint8_t intent = 0;
        std::optional<std::string> link;
        char delimiter = 0; // '*', '_' or '~' while it may still open or close
        // Markers still unpaired; text is cut to this length whenever some are used.
        std::size_t count = 0;
        // The length before any pairing, which the multiple-of-three rule in processEmphasis()
        // needs even after count has dropped.
        std::size_t originalCount = 0;
        bool canOpen = false;
        bool canClose = false;
    };

    // Holds a view of the text, so the source must outlive the parser. The code spans are found
    // once, in the constructor, and the other methods only read them.
    class Parser {
    public:
        explicit Parser(std::string_view text) : m_text(text) { matchCodeSpans(); }

        std::vector<Piece> level(std::size_t begin, std::size_t end, int depth);

    private:
        void matchCodeSpans();
        std::map<std::size_t, std::size_t> matchBrackets(std::size_t begin, std::size_t end) const;
        std::optional<std::pair<std::string, std::size_t>> destination(std::size_t open) const;
        std::optional<std::pair<std::string, std::size_t>> autolink(std::size_t at, std::size_t end) const;
        Piece delimiterRun(std::size_t at, std::size_t end) const;

        std::string_view m_text;
        // Start of a backtick run → the start of its closing run.
        std::map<std::size_t, std::size_t> m_codeSpans;
        // Start of a backtick run → its length, with the same keys as m_codeSpans.
        std::map<std::size_t, std::size_t> m_codeSpanLengths;
    };

    // The number of characters equal to c from the index on. It counts to the end of the text, so
    // a caller that works on a range must clip the result itself.
    std::size_t runLength(std::string_view text, std::size_t at, char c)
    {
        std::size_t end = at;
        while (end < text.size() && text[end] == c)
            ++end;
        return end - at;
    }

    void Parser::matchCodeSpans()
    {
        // Every backtick run, left to right; a run closes the nearest earlier
        // open run of its length. Escaped backticks do not open a run.
        std::map<std::size_t, std::size_t> openByLength;
        for (std::size_t at = 0; at < m_text.size();) {
            // A backslash within a code span is plain text, so escapes are honoured only while no
            // run is open.
            if (m_text[at] == '\\' && at + 1 < m_text.size() && openByLength.empty()) {
                at += 2;
                continue;
            }
            if (m_text[at] != '`') {
                ++at;
                continue;
            }
            const std::size_t length = runLength(m_text, at, '`');
            // At most one run of each length is open. With runs of 2, 1 and 2 backticks, the third
            // closes the first, and the single backtick between them is dropped as part of the
            // span's content.
            if (auto open = openByLength.find(length); open != openByLength.end()) {
                m_codeSpans[open->second] = at;
                m_codeSpanLengths[open->second] = length;
                // Runs opened after the matched one are now inside the span.
                for (auto later = openByLength.begin(); later != openByLength.end();)
                    later = later->second > open->second ? openByLength.erase(later) : std::next(later);
                openByLength.erase(length);
            } else {
                openByLength[length] = at;
            }
            at += length;
        }
    }

    // Pairs brackets with a stack, so a closing bracket takes the innermost open one. The result
    // maps each matched "[" to its "]"; brackets without a partner are left out, and escaped ones
    // or those in code spans are skipped as text.
    std::map<std::size_t, std::size_t> Parser::matchBrackets(std::size_t begin, std::size_t end) const
    {
        std::map<std::size_t, std::size_t> matches;
        std::vector<std::size_t> open;
        for (std::size_t at = begin; at < end;) {
            const char c = m_text[at];
            if (c == '\\' && at + 1 < end) {
                at += 2;
            } else if (auto span = m_codeSpans.find(at); span != m_codeSpans.end() && span->second < end) {
                // Jumps past the closing run. A span whose closing run starts outside the range
                // does not count, and its backticks are stepped over as text.
                at = span->second + m_codeSpanLengths.at(at);
            } else if (c == '`') {
                at += runLength(m_text, at, '`');
            } else {
                if (c == '[')
                    open.push_back(at);
                else if (c == ']' && !open.empty()) {
                    matches[open.back()] = at;
                    open.pop_back();
                }
                ++at;
            }
        }
        return matches;
    }

    // The inline destination after "](" whose "(" is at `open`: the
    // destination and the index after the closing ")".
    std::optional<std::pair<std::string, std::size_t>> Parser::destination(std::size_t open) const
    {
        // The scan may run past the caller's range, up to the end of the text; level() rejects a
        // result that ends beyond its own end.
        std::size_t at = open + 1;
        const auto skipSpaces = [&] {
            while (at < m_text.size() && (m_text[at] == ' ' || m_text[at] == '\t'))
                ++at;
        };
        skipSpaces();
        std::string target;
        if (at < m_text.size() && m_text[at] == '<') {
            // Within angle brackets the target may hold spaces and unbalanced parentheses, but a
            // second "<" or a missing ">" makes it no destination.
            for (++at; at < m_text.size() && m_text[at] != '>'; ++at) {
                if (m_text[at] == '<')
                    return std::nullopt;
                if (m_text[at] == '\\' && at + 1 < m_text.size() && isASCIIPunctuation(m_text[at + 1]))
                    ++at;
                target += m_text[at];
            }
            if (at >= m_text.size())
                return std::nullopt;
            ++at;
        } else {
            int depth = 0;
            for (; at < m_text.size(); ++at) {
                const char c = m_text[at];
                // The unsigned cast keeps the bytes of multi-byte UTF-8 characters, 0x80 and
                // above, from looking like control characters.
                if (c == ' ' || c == '\t' || std::uint8_t(c) < 0x20 || c == 0x7f)
                    break;
                if (c == '\\' && at + 1 < m_text.size() && isASCIIPunctuation(m_text[at + 1])) {
                    target += m_text[++at];
                    continue;
                }
                if (c == '(' && ++depth > maximumNesting)
                    return std::nullopt;
                // Parentheses in a bare target must balance. In "(a(b)c)" the inner pair takes the
                // depth to 1 and back to 0, and the last ")" meets depth 0 and ends the target
                // "a(b)c".
                if (c == ')' && depth-- == 0)
                    break;
                target += c;
            }
        }
        skipSpaces();
        // An optional title is stepped over and not returned. It must follow a space or tab; the
        // bound on the index makes sure that the character looked at lies after the opening
        // parenthesis.
        if (at < m_text.size() && (m_text[at] == '"' || m_text[at] == '\'' || m_text[at] == '(') && at > open + 1
            && (m_text[at - 1] == ' ' || m_text[at - 1] == '\t')) {
            const char close = m_text[at] == '(' ? ')' : m_text[at];
            for (++at; at < m_text.size() && m_text[at] != close; ++at) {
                if (m_text[at] == '\\' && at + 1 < m_text.size())
                    ++at;
            }
            if (at >= m_text.size())
                return std::nullopt;
            ++at;
            skipSpaces();
        }
        // Whatever else follows the target makes this no link: "(a b)" stops here at the b.
        if (at >= m_text.size() || m_text[at] != ')')
            return std::nullopt;
        return std::pair { target, at + 1 };
    }

    // "<scheme:…>" or "<name@host>" at `at`: the destination and the index after ">".
    std::optional<std::pair<std::string, std::size_t>> Parser::autolink(std::size_t at, std::size_t end) const
    {
        // A space, a control character or another "<" before the ">" leaves the text as it is, so
        // "<a b>" is no link.
        std::size_t close = at + 1;
        while (close < end && m_text[close] != '>' && m_text[close] != '<' && m_text[close] != ' '
            && std::uint8_t(m_text[close]) >= 0x20)
            ++close;
        if (close >= end || m_text[close] != '>')
            return std::nullopt;
        const std::string_view inside = m_text.substr(at + 1, close - at - 1);
        std::size_t scheme = 0;
        // A scheme starts with a letter and has 2 to 32 characters. The count may reach 33, so
        // that a longer one fails the check below instead of passing as one of 32.
        while (scheme < inside.size() && scheme <= 32
            && (std::isalpha(std::uint8_t(inside[scheme]))
                || (scheme > 0 && (std::isdigit(std::uint8_t(inside[scheme])) || inside[scheme] == '+' || inside[scheme] == '-' || inside[scheme] == '.'))))
            ++scheme;
        if (scheme >= 2 && scheme <= 32 && scheme < inside.size() && inside[scheme] == ':')
            return std::pair { std::string(inside), close + 1 };
        // Without a scheme, an "@" with something on both sides makes a mail address. Only the
        // destination gets the mailto: prefix; level() takes the visible text from the source.
        const std::size_t atSign = inside.find('@');
        if (atSign != std::string_view::npos && atSign > 0 && atSign + 1 < inside.size() && inside.find('\\') == std::string_view::npos)
            return std::pair { "mailto:" + std::string(inside), close + 1 };
        return std::nullopt;
    }

    Piece Parser::delimiterRun(std::size_t at, std::size_t end) const
    {
        const char c = m_text[at];
        const std::size_t length = std::min(runLength(m_text, at, c), end - at);
        const UChar32 before = codePointBefore(m_text, at);
        const UChar32 after = codePointAt(m_text, at + length);
        // A run opens towards text that follows it directly and closes after text that precedes it
        // directly. Punctuation on the inner side counts only if the outer side is a space or
        // punctuation too: in a*"b" the asterisk stands between a letter and a quote, so it can
        // close but not open.
        const bool left = !isWhitespace(after) && (!isPunctuation(after) || isWhitespace(before) || isPunctuation(before));
        const bool right = !isWhitespace(before) && (!isPunctuation(before) || isWhitespace(after) || isPunctuation(after));
        Piece piece;
        piece.text.assign(length, c);
        piece.delimiter = c;
        piece.count = piece.originalCount = length;
        if (c == '_') {
            // An underscore within a word is text: in snake_case both neighbours are letters, so
            // left and right both hold and it can neither open nor close. An asterisk in the same
            // place could do both.
            piece.canOpen = left && (!right || isPunctuation(before));
            piece.canClose = right && (!left || isPunctuation(after));
        } else {
            piece.canOpen = left;
            piece.canClose = right;
        }
        // Strikethrough takes one or two tildes only.
        if (c == '~' && length > 2)
            piece.delimiter = 0;
        return piece;
    }

    void appendText(std::vector<Piece>& pieces, std::string_view text, std::uint8_t intent = 0)
    {
        // Text joins the last piece only if that is no delimiter run, has the same intent and no
        // link. A delimiter run must stay a piece of its own, as pairing cuts its text to its
        // count.
        if (!pieces.empty() && !pieces.back().delimiter && pieces.back().intent == intent && !pieces.back().link) {
            pieces.back().text += text;
            return;
        }
        Piece piece;
        piece.text = std::string(text);
        piece.intent = intent;
        pieces.push_back(std::move(piece));
    }

    // Pairs the delimiter runs of one level and marks what lies between.
    void processEmphasis(std::vector<Piece>& pieces)
    {
        // The lowest opener still worth searching, per delimiter kind.
        std::map<std::tuple<char, bool, std::size_t>, std::size_t> bottoms;
        for (std::size_t closer = 0; closer < pieces.size(); ++closer) {
            // One closer may pair several times. In "***a***" the first round uses two markers on
            // each side for strong emphasis, and the second uses the remaining one for emphasis,
            // so the a carries both bits.
            while (pieces[closer].delimiter && pieces[closer].canClose && pieces[closer].count > 0) {
                Piece& close = pieces[closer];
                // The key holds what decides whether a closer fits an opener: the character,
                // whether it can open too, and its length modulo 3. Tilde runs are one or two
                // long, so for them the remainder is the length itself.
                const auto key = std::tuple { close.delimiter, close.canOpen, close.originalCount % 3 };
                const std::size_t bottom = bottoms.contains(key) ? bottoms[key] : 0;
                std::optional<std::size_t> found;
                // The search goes backwards from the piece before the closer, down to and
                // including the bottom, so the nearest fitting opener wins.
                for (std::size_t index = closer; index-- > bottom;) {
                    const Piece& open = pieces[index];
                    if (open.delimiter != close.delimiter || !open.canOpen || open.count == 0)
                        continue;
                    if (close.delimiter == '~') {
                        // Tilde runs pair only at equal length: "~a~~" stays text.
                        if (open.count != close.count)
                            continue;
                    } else if ((open.canClose || close.canOpen) && (open.originalCount + close.originalCount) % 3 == 0
                        && !(open.originalCount % 3 == 0 && close.originalCount % 3 == 0)) {
                        // If either run could both open and close, lengths that add up to a
                        // multiple of 3 do not pair unless both are multiples themselves. In
                        // "*a**b*" the middle run fits neither neighbour (1 + 2 = 3), so the outer
                        // asterisks pair around a**b.
                        continue;
                    }
                    found = index;
                    break;
                }
                if (!found) {
                    // Later closers with this key need not search below this point again, which
                    // keeps long rows of unmatched delimiters from being searched over and over.
                    bottoms[key] = closer;
                    break;
                }
                Piece& open = pieces[*found];
                const std::size_t used = close.delimiter == '~' ? close.count : (open.count >= 2 && close.count >= 2 ? 2 : 1);
                const std::uint8_t intent = close.delimiter == '~' ? InlineMarkdown::strikethrough
                    : used == 2                                    ? InlineMarkdown::stronglyEmphasized
                                                                   : InlineMarkdown::emphasized;
                // Delimiter runs between the pair become text, so two emphasised stretches cannot
                // overlap in part.
                for (std::size_t inside = *found + 1; inside < closer; ++inside) {
                    pieces[inside].intent |= intent;
                    pieces[inside].delimiter = 0;
                }
                open.count -= used;
                // A run that is used up stays in the list with empty text, as removing it here
                // would shift the indices in use.
                open.text.resize(open.count);
                close.count -= used;
                close.text.resize(close.count);
            }
        }
    }

    // Scans one range into pieces; depth counts the link texts around it. The text of a link gets
    // its own emphasis pass, so markers inside a link do not pair with those outside.
    std::vector<Piece> Parser::level(std::size_t begin, std::size_t end, int depth)
    {
        std::vector<Piece> pieces;
        const auto brackets = matchBrackets(begin, end);
        // Start of the plain text not yet turned into a piece. A branch that only advances the
        // index leaves its character in that text; one that adds pieces must flush first and then
        // move this past what it consumed.
        std::size_t textStart = begin;
        const auto flush = [&](std::size_t at) {
            if (at > textStart)
                appendText(pieces, m_text.substr(textStart, at - textStart));
        };
        for (std::size_t at = begin; at < end;) {
            const char c = m_text[at];
            if (c == '\\' && at + 1 < end && isASCIIPunctuation(m_text[at + 1])) {
                flush(at);
                // Added as text at once, so the character cannot act as markup. A backslash before
                // anything but ASCII punctuation is kept as it stands.
                appendText(pieces, m_text.substr(at + 1, 1));
                at += 2;
                textStart = at;
            } else if (c == '`') {
                flush(at);
                const std::size_t length = runLength(m_text, at, '`');
                if (auto span = m_codeSpans.find(at); span != m_codeSpans.end() && span->second < end) {
                    std::string_view inside = m_text.substr(at + length, span->second - at - length);
                    // One space is taken off each end if both are there, so that code can begin or
                    // end with a backtick; content of spaces alone is kept.
                    if (inside.size() >= 2 && inside.front() == ' ' && inside.back() == ' ' && inside.find_first_not_of(' ') != std::string_view::npos)
                        inside = inside.substr(1, inside.size() - 2);
                    appendText(pieces, inside, InlineMarkdown::code);
                    at = span->second + length;
                } else {
                    appendText(pieces, m_text.substr(at, std::min(length, end - at)));
                    at += length;
                }
                textStart = at;
            } else if (c == '[' && depth < maximumNesting && brackets.contains(at)) {
                const std::size_t close = brackets.at(at);
                std::optional<std::pair<std::string, std::size_t>> target;
                if (close + 1 < end && m_text[close + 1] == '(')
                    target = destination(close + 1);
                if (!target || target->second > end) {
                    // Only the bracket is stepped over, so what follows it is still scanned here
                    // for emphasis, code and other links.
                    ++at;
                    continue;
                }
                flush(at);
                std::vector<Piece> inside = level(at + 1, close, depth + 1);
                // Links do not nest: around a link, the brackets and the
                // destination are text.
                if (std::any_of(inside.begin(), inside.end(), [](const Piece& piece) { return piece.link.has_value(); })) {
                    appendText(pieces, "[");
                    // These pieces keep their delimiters, so markers left over inside the brackets
                    // can still pair with runs of this level.
                    pieces.insert(pieces.end(), std::make_move_iterator(inside.begin()), std::make_move_iterator(inside.end()));
                    appendText(pieces, m_text.substr(close, target->second - close));
                    at = target->second;
                    textStart = at;
                    continue;
                }
                // Delimiters used up by emphasis leave empty pieces behind.
                std::erase_if(inside, [](const Piece& piece) { return piece.text.empty(); });
                // Emphasis within the link is settled, so leftover markers become text. This
                // level's pass can still add its intent to the pieces when the whole link is
                // emphasised.
                for (Piece& piece : inside) {
                    piece.link = target->first;
                    piece.delimiter = 0;
                }
                // A link without text, such as "[](b)", keeps one empty piece to carry its
                // destination.
                if (inside.empty()) {
                    Piece empty;
                    empty.link = target->first;
                    inside.push_back(std::move(empty));
                }
                pieces.insert(pieces.end(), std::make_move_iterator(inside.begin()), std::make_move_iterator(inside.end()));
                at = target->second;
                textStart = at;
            } else if (c == '<') {
                if (auto link = autolink(at, end)) {
                    flush(at);
                    Piece piece;
                    // The index after ">" less the start and the two angle brackets gives the
                    // length: for "<ab:c>" at 0 it is 6 - 0 - 2 = 4.
                    piece.text = std::string(m_text.substr(at + 1, link->second - at - 2));
                    piece.link = link->first;
                    pieces.push_back(std::move(piece));
                    at = link->second;
                    textStart = at;
                } else {
                    ++at;
                }
            } else if (c == '*' || c == '_' || c == '~') {
                flush(at);
                Piece piece = delimiterRun(at, end);
                at += piece.text.size();
                textStart = at;
                // Three or more tildes come back without a delimiter and are added as plain text.
                if (piece.delimiter)
                    pieces.push_back(std::move(piece));
                else
                    appendText(pieces, piece.text);
            } else {
                ++at;
            }
        }
        flush(end);
        // Pairing works with indices into the finished list, so it runs after the last piece is
        // added.
        processEmphasis(pieces);
        return pieces;
    }

} // namespace

ErrorOr<std::vector<InlineMarkdown::Run>> InlineMarkdown::parse(std::string_view source)
{
    // Checked first, so that the code points read beside delimiters are not the negative value
    // ICU's macros give for ill-formed text.
    if (!isValidUTF8(source))
        return Error { cocoaErrorDomain, 259, "The text is not valid UTF-8." };
    Parser parser(source);
    std::vector<Run> runs;
    for (Piece& piece : parser.level(0, source.size(), 0)) {
        // Drops the delimiter runs that pairing used up, but keeps an empty link.
        if (piece.text.empty() && !piece.link)
            continue;
        // Unpaired markers are plain text by now and join their neighbours, so "2 * 3" comes out
        // as one run. Adjacent links with the same destination and intent are joined as well.
        if (!runs.empty() && runs.back().intent == piece.intent && runs.back().link == piece.link) {
            runs.back().text += piece.text;
            continue;
        }
        runs.push_back(Run { std::move(piece.text), piece.intent, std::move(piece.link) });
    }
    return runs;
}

} // namespace platform
