/*
 * Quotes a typed text for a message, stepping back from the limit over UTF-8 continuation bytes so
 * that a cut falls between characters.
 */
#include "Host/QuotedText.h"

namespace host {

namespace {

bool continuesACharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

} // namespace

std::string quoted(std::string_view text)
{
    if (text.size() <= quotedTextLimit)
        return "'" + std::string(text) + "'";
    std::size_t cut = quotedTextLimit;
    while (cut > 0 && continuesACharacter(text[cut]))
        --cut;
    return "'" + std::string(text.substr(0, cut)) + "…' (" + std::to_string(text.size()) + " bytes)";
}

} // namespace host
