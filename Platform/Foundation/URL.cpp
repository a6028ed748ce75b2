/*
 * Takes a URL's text apart and turns paths into file URLs and back. Parsing first refuses bad
 * characters and escapes, then finds the scheme, and looks for the host only in what follows it.
 * Nothing is resolved or rewritten: the text stays as given, and path() reads it again, using the
 * scheme's length to find where the rest begins.
 */
#include "Platform/Foundation/URL.h"

#include <algorithm>

namespace platform {

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Expects a character that passed isHexDigit. Setting bit 0x20 turns "A" to "F" into lower
    // case, so "C" gives 12.
    return (c | 0x20) - 'a' + 10;
}

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAllowedCharacter(unsigned char c)
{
    if (c <= 0x20 || c >= 0x7f)
        return false;
    for (char forbidden : std::string_view("\"<>\\^`{|}"))
        if (c == static_cast<unsigned char>(forbidden))
            return false;
    return true;
}

bool hasWellFormedEscapes(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        // Two characters must follow the percent sign: "%41" passes, while "%4" at the end of the
        // text fails.
        if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
            return false;
        i += 2;
    }
    return true;
}

// The scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
std::optional<std::string> schemeOf(std::string_view text)
{
    if (text.empty() || !isAlpha(text.front()))
        return std::nullopt;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == ':')
            return std::string(text.substr(0, i));
        // Any other character before the first colon means there is no scheme, so "a/b:c" is a
        // relative reference.
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    return std::nullopt;
}

// The host of "//authority/..." at the start of `rest`.
std::optional<std::string> hostOf(std::string_view rest)
{
    if (!rest.starts_with("//"))
        return std::nullopt;
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // The last "@" ends the user information, so an earlier one counts as part of it.
    // "//u@host:80/a" comes down to "host".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority;
    // Colons inside brackets belong to the address and do not start a port: "[::1]:80" gives
    // "[::1]", brackets kept. Without the closing bracket there is no host.
    if (host.starts_with('[')) {
        const auto close = host.find(']');
        host = close == std::string_view::npos ? std::string_view {} : host.substr(0, close + 1);
    } else if (const auto colon = host.find(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    if (host.empty())
        return std::nullopt;
    return std::string(host);
}

// "/" is let through so that separators survive. "%", "?" and "#" are not, so a path holding them
// is encoded, and path() neither cuts there nor decodes them wrongly.
bool isUnreservedInPath(unsigned char c)
{
    return isAlpha(char(c)) || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '_' || c == '~'
        || c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' || c == ','
        || c == ';' || c == '=' || c == ':' || c == '@';
}

constexpr std::string_view fileScheme = "file://";

} // namespace

std::optional<URL> URL::parse(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    for (unsigned char c : text)
        if (!isAllowedCharacter(c))
            return std::nullopt;
    if (!hasWellFormedEscapes(text))
        return std::nullopt;
    URL url;
    url.m_text = std::string(text);
    url.m_scheme = schemeOf(text);
    const std::string_view rest = url.m_scheme ? text.substr(url.m_scheme->size() + 1) : text;
    url.m_host = hostOf(rest);
    return url;
}

URL URL::fileURL(std::string_view absolutePath)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text(fileScheme);
    for (unsigned char c : absolutePath) {
        if (isUnreservedInPath(c)) {
            text += char(c);
        } else {
            text += '%';
            text += digits[c >> 4];
            text += digits[c & 15];
        }
    }
    URL url;
    url.m_text = std::move(text);
    url.m_scheme = "file";
    return url;
}

bool URL::isFileURL() const
{
    // The length must be settled first, since std::equal reads as many characters of "file" as the
    // scheme has.
    if (!m_scheme || m_scheme->size() != 4)
        return false;
    return std::equal(m_scheme->begin(), m_scheme->end(), "file", [](char a, char b) { return (a | 0x20) == b; });
}

std::string URL::path() const
{
    if (!isFileURL())
        return {};
    std::string_view rest = std::string_view(m_text).substr(m_scheme->size() + 1);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        rest = rest.substr(std::min(rest.size(), rest.find('/')));
    }
    // Cut before decoding, so that an encoded "%3F" stays in the path as "?" and does not end it.
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string decoded;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && isHexDigit(rest[i + 1]) && isHexDigit(rest[i + 2])) {
            decoded += char(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]));
            i += 2;
        } else {
            decoded += rest[i];
        }
    }
    return decoded;
}

} // namespace platform
