#include "AboutContent/Shared/AboutMarkdown.h"

#include "AboutContent/Shared/AboutSettings.h"
#include "Platform/Foundation/InlineMarkdown.h"
#include "Platform/Foundation/TextUtilities.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace hv {

namespace {

    platform::Error failure(std::string message) { return AboutFailure { std::move(message) }.error(); }

    bool isNewline(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }
    // The tab and the space separators (Unicode category Zs).
    bool isWhitespace(char32_t c)
    {
        return c == '\t' || c == ' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F
            || c == 0x3000;
    }

    // The scalar starting at `at` of valid UTF-8 text, and its length.
    std::pair<char32_t, std::size_t> scalarAt(std::string_view text, std::size_t at)
    {
        const auto byte = [&](std::size_t index) { return char32_t(std::uint8_t(text[index])); };
        const char32_t lead = byte(at);
        if (lead < 0x80)
            return { lead, 1 };
        if (lead < 0xE0)
            return { ((lead & 0x1F) << 6) | (byte(at + 1) & 0x3F), 2 };
        if (lead < 0xF0)
            return { ((lead & 0x0F) << 12) | ((byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F), 3 };
        return { ((lead & 0x07) << 18) | ((byte(at + 1) & 0x3F) << 12) | ((byte(at + 2) & 0x3F) << 6) | (byte(at + 3) & 0x3F), 4 };
    }

    // The start of the scalar that ends at `end` of valid UTF-8 text.
    std::size_t scalarStartBefore(std::string_view text, std::size_t end)
    {
        std::size_t start = end - 1;
        while (start > 0 && (std::uint8_t(text[start]) & 0xC0) == 0x80)
            --start;
        return start;
    }

    // The lines of a valid UTF-8 text; every newline character ends a line
    // on its own, so CR LF leaves an empty line between.
    std::vector<std::string_view> lines(std::string_view text)
    {
        std::vector<std::string_view> result;
        std::size_t start = 0;
        for (std::size_t at = 0; at < text.size();) {
            const auto [c, length] = scalarAt(text, at);
            if (isNewline(c)) {
                result.push_back(text.substr(start, at - start));
                start = at + length;
            }
            at += length;
        }
        result.push_back(text.substr(start));
        return result;
    }

    std::string_view trimmed(std::string_view line, bool newlinesToo = false)
    {
        const auto trims = [&](char32_t c) { return isWhitespace(c) || (newlinesToo && isNewline(c)); };
        std::size_t begin = 0;
        std::size_t end = line.size();
        while (begin < end) {
            const auto [c, length] = scalarAt(line, begin);
            if (!trims(c))
                break;
            begin += length;
        }
        while (end > begin) {
            const std::size_t previous = scalarStartBefore(line, end);
            if (!trims(scalarAt(line, previous).first))
                break;
            end = previous;
        }
        return line.substr(begin, end - begin);
    }

    // Prefixes compare as whole user-perceived characters: "- " followed by a
    // combining mark does not begin with "- ". Every prefix here is ASCII
    // other than a carriage return, after which only the next scalar can
    // continue the character, so the check reads the prefix and that scalar
    // alone, never the rest of a long line.
    bool hasPrefix(std::string_view text, std::string_view prefix)
    {
        if (!text.starts_with(prefix))
            return false;
        const std::size_t next = prefix.size() < text.size() ? scalarAt(text, prefix.size()).second : 0;
        return platform::prefixGraphemes(text.substr(0, prefix.size() + next), prefix.size()) == prefix;
    }

    // Likewise a suffix that begins with an ASCII character other than a line
    // feed is a whole character unless the scalar before it joins it (a
    // prepended mark): the check reads that scalar and the suffix alone.
    bool hasSuffix(std::string_view text, std::string_view suffix)
    {
        if (!text.ends_with(suffix))
            return false;
        const std::size_t head = text.size() - suffix.size();
        const std::string_view window = head == 0 ? suffix : text.substr(scalarStartBefore(text, head));
        return platform::graphemeCount(window) == (head == 0 ? 0 : 1) + platform::graphemeCount(suffix);
    }

    bool hasAnyPrefix(std::string_view text, std::initializer_list<std::string_view> prefixes)
    {
        return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view prefix) { return hasPrefix(text, prefix); });
    }

    // The scheme of a destination (RFC 3986: a letter, then letters, digits,
    // "+", "-" or ".", then ":"), lower-cased; empty when there is none.
    std::string scheme(std::string_view destination)
    {
        const std::size_t colon = destination.find(':');
        if (colon == std::string_view::npos || colon == 0 || !std::isalpha(std::uint8_t(destination[0])))
            return {};
        std::string result;
        for (const char c : destination.substr(0, colon)) {
            if (!std::isalnum(std::uint8_t(c)) && c != '+' && c != '-' && c != '.')
                return {};
            result += char(std::tolower(std::uint8_t(c)));
        }
        return result;
    }

    class DocumentParser {
    public:
        DocumentParser(AboutTab tab, std::string_view saver)
            : m_tab(tab)
            , m_ids(tab == AboutTab::settings ? AboutSettings::ids(saver) : std::set<std::string> {})
        {
        }

        std::optional<platform::Error> line(std::string_view raw);
        std::optional<platform::Error> finish();
        std::vector<AboutBlock> blocks() && { return std::move(m_blocks); }

    private:
        void append(AboutBlock::Kind kind, std::string text)
        {
            m_blocks.push_back(AboutBlock { std::int64_t(m_blocks.size()), std::move(kind), std::move(text) });
        }
        void flush()
        {
            if (m_paragraph.empty())
                return;
            std::string text;
            for (const std::string_view part : m_paragraph) {
                if (!text.empty())
                    text += ' ';
                text += part;
            }
            m_paragraph.clear();
            append(AboutBlock::Paragraph {}, std::move(text));
        }
        std::optional<platform::Error> heading(std::string_view line);

        AboutTab m_tab;
        std::set<std::string> m_ids;
        std::set<std::string> m_seen;
        std::vector<AboutBlock> m_blocks;
        std::vector<std::string_view> m_paragraph;
    };

    std::optional<platform::Error> DocumentParser::line(std::string_view raw)
    {
        const std::string_view line = trimmed(raw);
        if (line.empty()) {
            flush();
            return std::nullopt;
        }
        if (hasPrefix(line, "{{setting:") && hasSuffix(line, "}}") && line.size() >= 12) {
            flush();
            std::string id(line.substr(10, line.size() - 12));
            if (m_tab != AboutTab::settings || !m_ids.contains(id) || m_seen.contains(id))
                return failure(AboutMarkdown::directiveMessage + std::string(line));
            m_seen.insert(id);
            append(AboutBlock::Setting { std::move(id) }, {});
            return std::nullopt;
        }
        if (line.find("{{") != std::string_view::npos || line.find("![") != std::string_view::npos
            || hasAnyPrefix(line, { "<", "```", "~~~", "|", ">", "---" }) || hasAnyPrefix(raw, { "    ", "\t" })
            || (hasPrefix(line, "- ") && hasPrefix(raw, " ")))
            return failure(AboutMarkdown::generalMessage);
        if (hasPrefix(line, "#"))
            return heading(line);
        if (hasPrefix(line, "- ")) {
            flush();
            append(AboutBlock::Bullet {}, std::string(line.substr(2)));
            return std::nullopt;
        }
        m_paragraph.push_back(line);
        return std::nullopt;
    }

    std::optional<platform::Error> DocumentParser::heading(std::string_view line)
    {
        flush();
        int level = 1;
        while (level < 4 && hasPrefix(line, std::string(std::size_t(level) + 1, '#')))
            ++level;
        const std::string marker = std::string(std::size_t(level), '#') + ' ';
        if (level >= 4 || !hasPrefix(line, marker) || line.size() <= marker.size())
            return failure(AboutMarkdown::headingMessage);
        append(AboutBlock::Heading { level }, std::string(line.substr(marker.size())));
        return std::nullopt;
    }

    std::optional<platform::Error> DocumentParser::finish()
    {
        flush();
        if (m_tab == AboutTab::settings && m_seen != m_ids)
            return failure(AboutMarkdown::settingsMessage);
        for (const AboutBlock& block : m_blocks) {
            auto runs = platform::InlineMarkdown::parse(block.text);
            if (!runs)
                return runs.error();
            for (const auto& run : *runs) {
                if (!run.link)
                    continue;
                const std::string linkScheme = scheme(*run.link);
                if (linkScheme != "https" && linkScheme != "http" && linkScheme != "mailto")
                    return failure(AboutMarkdown::linkMessage);
            }
        }
        return std::nullopt;
    }

} // namespace

platform::ErrorOr<std::vector<AboutBlock>> AboutMarkdown::parse(std::string_view text, AboutTab tab, std::string_view saver)
{
    if (text.size() > byteLimit)
        return failure(contentMessage);
    // Only UTF-8 text is a document; the inline reader names the fault.
    if (!platform::isValidUTF8(text))
        return platform::InlineMarkdown::parse(text).error();
    if (trimmed(text, true).empty())
        return failure(contentMessage);
    DocumentParser parser(tab, saver);
    for (const std::string_view raw : lines(text)) {
        if (auto error = parser.line(raw))
            return *error;
    }
    if (auto error = parser.finish())
        return *error;
    return std::move(parser).blocks();
}

} // namespace hv
