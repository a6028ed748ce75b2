/*
 * Counts words in a single forward pass over the bytes: each scalar is decoded, classed as white
 * space or not, and a word is counted where a non-space follows a space or the start of the text.
 */
#include "HVCoreScreenSaver/Quotes/HVQuoteText.h"

#include <cstdint>

namespace hv {

namespace {

constexpr char32_t notAScalar = 0xFFFD;

// The scalar starting at `at`, advancing past it. Malformed input yields the
// replacement character for one byte, so reading always makes progress.
char32_t nextScalar(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<std::uint8_t>(text[at]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return notAScalar;
    }
    // The mask keeps the payload bits of the lead byte. For 0xE2 0x80 0x83 the length is 3 and
    // 0x7F >> 3 is 0x0F, leaving 2; the two continuation bytes then give 0x80 and 0x2003, a white
    // space scalar.
    char32_t scalar = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read again by
            // itself: a space after a cut-off 0xE2 still ends the word.
            ++at;
            return notAScalar;
        }
        scalar = (scalar << 6) | (next & 0x3F);
    }
    at += length;
    return scalar;
}

} // namespace

bool HVQuoteText::isWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::size_t HVQuoteText::wordCount(std::string_view text)
{
    std::size_t words = 0;
    bool inWord = false;
    for (std::size_t at = 0; at < text.size();) {
        const bool space = isWhiteSpace(nextScalar(text, at));
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

} // namespace hv
