/*
 * Splits a format string into pieces, each a stretch of literal text followed by at most one
 * argument position, and renders by joining literals and arguments in order. The positions
 * gathered while parsing let a translation be compared with its English text before it is used, so
 * a translation may reorder placeholders but not drop or add one.
 */
#include "Platform/Foundation/FormatTemplate.h"

namespace platform {

namespace {

constexpr int maximumPosition = 99;

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<FormatTemplate> FormatTemplate::parse(std::string_view text)
{
    FormatTemplate result;
    Piece current;
    int nextSequential = 1;
    bool sawSequential = false;
    bool sawPositional = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            current.literal += text[i];
            continue;
        }
        std::size_t j = i + 1;
        if (j < text.size() && text[j] == '%') {
            current.literal += '%';
            i = j;
            continue;
        }
        int position = 0;
        std::size_t digits = 0;
        while (j < text.size() && isAsciiDigit(text[j])) {
            // Further digits are consumed but no longer added, so a long number cannot overflow:
            // 12345 stops at 123, which the range check below rejects.
            if (position <= maximumPosition)
                position = position * 10 + (text[j] - '0');
            ++j;
            ++digits;
        }
        if (digits > 0) {
            // A digit after the percent sign commits the text to the positional form, so "%5"
            // alone makes it no template.
            if (j + 1 >= text.size() || text[j] != '$' || text[j + 1] != '@' || position < 1 || position > maximumPosition)
                return std::nullopt;
            sawPositional = true;
            i = j + 1;
        } else if (j < text.size() && text[j] == '@') {
            sawSequential = true;
            position = nextSequential++;
            i = j;
        } else if (j < text.size() && (isAsciiLetter(text[j]) || text[j] == '$')) {
            return std::nullopt; // a conversion this renderer does not make
        } else {
            // The index stays on the percent sign, so the loop reads the character after it as
            // ordinary input.
            current.literal += '%';
            continue;
        }
        if (sawSequential && sawPositional)
            return std::nullopt;
        current.position = position;
        result.m_positions.insert(position);
        result.m_pieces.push_back(std::move(current));
        current = {};
    }
    // Text after the last placeholder becomes a piece with position 0, which takes no argument.
    if (!current.literal.empty())
        result.m_pieces.push_back(std::move(current));
    return result;
}

std::string FormatTemplate::render(std::span<const std::string> arguments) const
{
    std::string out;
    for (const auto& piece : m_pieces) {
        out += piece.literal;
        if (piece.position >= 1 && static_cast<std::size_t>(piece.position) <= arguments.size())
            out += arguments[static_cast<std::size_t>(piece.position - 1)];
    }
    return out;
}

std::string renderTranslatedFormat(std::string_view english, std::string_view translation, std::span<const std::string> arguments)
{
    const auto englishTemplate = FormatTemplate::parse(english);
    if (!englishTemplate)
        return std::string(english);
    const auto translated = FormatTemplate::parse(translation);
    // "%@ of %@" and "%2$@ / %1$@" both use positions 1 and 2, so the translation is rendered.
    if (translated && translated->positions() == englishTemplate->positions())
        return translated->render(arguments);
    return englishTemplate->render(arguments);
}

} // namespace platform
