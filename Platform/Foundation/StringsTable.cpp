/*
 * Turns the bytes of a strings table into a map of keys to values. Input passes through a size
 * check, then decoding to valid UTF-8, then a parser that reads one entry after another; the first
 * failure at any stage is returned in place of a table. Inside the parser, a failing method
 * records the error in a shared member and returns an empty or false result, which its callers
 * pass up until parseEntries returns the recorded error.
 */
#include "Platform/Foundation/StringsTable.h"

#include "Platform/Foundation/BoundedFileRead.h"
#include "Platform/Foundation/TextUtilities.h"

#include <cctype>

namespace platform {

namespace {

Error encodingError(const std::string& reason)
{
    return Error { cocoaErrorDomain, StringsTable::inapplicableEncodingErrorCode,
                   "The strings table couldn't be read because its text encoding is not valid: " + reason + "." };
}

// Decodes the table's bytes to UTF-8: a UTF-16 byte-order mark selects UTF-16
// in its endianness, a UTF-8 mark is dropped, anything else must be UTF-8.
ErrorOr<std::string> decodeText(std::span<const std::uint8_t> bytes)
{
    // The size is tested first, so empty or one-byte input never reads past the end and goes on to
    // the UTF-8 path.
    const bool littleEndian = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    const bool bigEndian = bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
    if (littleEndian || bigEndian) {
        const auto body = bytes.subspan(2);
        if (body.size() % 2 != 0)
            return encodingError("UTF-16 text with an odd number of bytes");
        std::u16string units;
        units.reserve(body.size() / 2);
        for (std::size_t index = 0; index + 1 < body.size(); index += 2) {
            const auto first = static_cast<char16_t>(body[index]);
            const auto second = static_cast<char16_t>(body[index + 1]);
            // The bytes are unsigned, so widening adds no sign bits. For the letter A,
            // little-endian 41 00 gives 0x41 | (0x00 << 8) = 0x0041, and big-endian 00 41 gives
            // the same.
            units.push_back(littleEndian ? static_cast<char16_t>(first | (second << 8)) : static_cast<char16_t>((first << 8) | second));
        }
        auto text = utf16ToUTF8(units);
        if (!text)
            return encodingError("unpaired UTF-16 surrogate");
        return std::move(*text);
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // Checked once here so that the parser can work byte by byte: in valid UTF-8 no byte of a
    // multi-byte character equals a quote, a backslash or other ASCII.
    if (!isValidUTF8(text))
        return encodingError("ill-formed UTF-8");
    return std::string(text);
}

// A recursive-descent reader of the entries. Every failure carries the line.
class Parser {
public:
    // Only a view is kept, so the text must outlive the parser.
    explicit Parser(std::string_view text) : m_text(text) {}

    // Entries are handed out only when the text ends between two entries. Empty text, or text with
    // only comments, gives an empty map and no error.
    ErrorOr<StringsTable::Entries> parseEntries()
    {
        StringsTable::Entries entries;
        for (;;) {
            if (!skipWhitespaceAndComments())
                return m_error;
            if (atEnd())
                return entries;
            auto key = parseString();
            if (!key)
                return m_error;
            if (!skipWhitespaceAndComments())
                return m_error;
            std::string value;
            if (consume('=')) {
                if (!skipWhitespaceAndComments())
                    return m_error;
                auto parsed = parseString();
                if (!parsed)
                    return m_error;
                value = std::move(*parsed);
                if (!skipWhitespaceAndComments())
                    return m_error;
            } else {
                // `"key";` alone stands for a key that is its own value.
                value = *key;
            }
            if (!consume(';')) {
                fail("expected ';' after an entry");
                return m_error;
            }
            // The key is moved only now, because an entry without '=' has copied its value from
            // it.
            entries.insert_or_assign(std::move(*key), std::move(value));
        }
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    // Past the end it gives a null character, so looking ahead needs no bounds check. A null byte
    // in the text looks the same, which is why the end is tested with atEnd.
    char peek(std::size_t ahead = 0) const
    {
        return m_position + ahead < m_text.size() ? m_text[m_position + ahead] : '\0';
    }
    bool consume(char expected)
    {
        if (atEnd() || m_text[m_position] != expected)
            return false;
        advance();
        return true;
    }
    // The only place that moves the position, so line breaks inside strings and comments are
    // counted too. It reads the current character and must not be called at the end.
    void advance()
    {
        if (m_text[m_position] == '\n')
            ++m_line;
        ++m_position;
    }

    // Returns nullopt so that methods with an optional result can fail in one statement. The line
    // is where reading stopped: for an unterminated string that is the last line, not the one with
    // the opening quote.
    std::nullopt_t fail(const std::string& reason)
    {
        m_error = Error { cocoaErrorDomain, StringsTable::readCorruptErrorCode,
                          "The data couldn't be read because it isn't in the correct format (line " + std::to_string(m_line) + ": " + reason + ")." };
        return std::nullopt;
    }

    // False only for an unterminated block comment, with the error already recorded. Reaching the
    // end of the text counts as success.
    bool skipWhitespaceAndComments()
    {
        while (!atEnd()) {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                advance();
            } else if (c == '/' && peek(1) == '/') {
                while (!atEnd() && peek() != '\n')
                    advance();
            } else if (c == '/' && peek(1) == '*') {
                advance();
                advance();
                while (!atEnd() && !(peek() == '*' && peek(1) == '/'))
                    advance();
                if (atEnd()) {
                    fail("unterminated comment");
                    return false;
                }
                advance();
                advance();
            } else {
                return true;
            }
        }
        return true;
    }

    static bool isUnquotedCharacter(char c)
    {
        // The cast matters where char is signed: bytes from 0x80 up would be negative, and isalnum
        // is undefined for those.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' || c == '$' || c == ':' || c == '/';
    }

    std::optional<std::string> parseString()
    {
        if (consume('"'))
            return parseQuotedBody();
        const std::size_t start = m_position;
        // A slash belongs to the word unless it starts a comment: a/b//c reads as "a/b" followed
        // by a comment.
        while (!atEnd() && isUnquotedCharacter(peek()) && !(peek() == '/' && (peek(1) == '/' || peek(1) == '*')))
            advance();
        // An unquoted string needs at least one character; an empty one has to be written as a
        // pair of quotes.
        if (m_position == start)
            return fail(atEnd() ? "unexpected end of text" : "unexpected character");
        return std::string(m_text.substr(start, m_position - start));
    }

    // Expects the opening quote to be consumed already. Line breaks inside the quotes are kept as
    // they are.
    std::optional<std::string> parseQuotedBody()
    {
        std::string out;
        for (;;) {
            if (atEnd())
                return fail("unterminated string");
            const char c = peek();
            advance();
            if (c == '"')
                return out;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (atEnd())
                return fail("unterminated string");
            if (!parseEscape(out))
                return std::nullopt;
        }
    }

    // The backslash is already consumed, and the caller has checked that a character follows it.
    bool parseEscape(std::string& out)
    {
        const char c = peek();
        advance();
        switch (c) {
        case 'n': out.push_back('\n'); return true;
        case 't': out.push_back('\t'); return true;
        case 'r': out.push_back('\r'); return true;
        case 'a': out.push_back('\a'); return true;
        case 'b': out.push_back('\b'); return true;
        case 'f': out.push_back('\f'); return true;
        case 'v': out.push_back('\v'); return true;
        case 'U':
        case 'u': return parseUnicodeEscape(out);
        default:
            // \" \\ and any other escaped character stand for themselves.
            out.push_back(c);
            return true;
        }
    }

    // Takes one to four digits and leaves a fifth as ordinary text. A short escape also absorbs
    // hex letters right after it: \U41 followed by b reads as 0x41B.
    std::optional<char16_t> parseHexUnit()
    {
        std::uint32_t unit = 0;
        std::size_t digits = 0;
        // At the end of the text peek gives a null character, which is no hex digit, so the loop
        // stops there.
        while (digits < 4 && std::isxdigit(static_cast<unsigned char>(peek()))) {
            const char h = peek();
            // For E the letter branch gives 'e' - 'a' + 10 = 14.
            const std::uint32_t nibble = std::isdigit(static_cast<unsigned char>(h)) ? static_cast<std::uint32_t>(h - '0')
                                                                                     : static_cast<std::uint32_t>(std::tolower(static_cast<unsigned char>(h)) - 'a' + 10);
            unit = (unit << 4) | nibble;
            advance();
            ++digits;
        }
        if (digits == 0) {
            fail("\\U escape without hexadecimal digits");
            return std::nullopt;
        }
        return static_cast<char16_t>(unit);
    }

    bool parseUnicodeEscape(std::string& out)
    {
        const auto unit = parseHexUnit();
        if (!unit)
            return false;
        char32_t scalar = *unit;
        if (*unit >= 0xD800 && *unit <= 0xDBFF) {
            // A high surrogate must be followed by an escaped low surrogate.
            if (!(peek() == '\\' && (peek(1) == 'U' || peek(1) == 'u'))) {
                fail("unpaired surrogate in \\U escape");
                return false;
            }
            advance();
            advance();
            const auto low = parseHexUnit();
            if (!low)
                return false;
            if (*low < 0xDC00 || *low > 0xDFFF) {
                fail("unpaired surrogate in \\U escape");
                return false;
            }
            // Each half carries ten bits. For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x10000
            // + 0xF400 + 0x200 = 0x1F600.
            scalar = 0x10000 + ((static_cast<char32_t>(*unit) - 0xD800) << 10) + (static_cast<char32_t>(*low) - 0xDC00);
        } else if (*unit >= 0xDC00 && *unit <= 0xDFFF) {
            // A low surrogate with no high one before it names no character and has no valid UTF-8
            // form.
            fail("unpaired surrogate in \\U escape");
            return false;
        }
        appendUTF8(out, scalar);
        return true;
    }

    std::string_view m_text;
    std::size_t m_position = 0;
    std::size_t m_line = 1;
    Error m_error;
};

} // namespace

ErrorOr<StringsTable> StringsTable::parse(std::span<const std::uint8_t> bytes)
{
    // Checked before decoding, so oversized input costs no further memory. Exactly 4,194,304 bytes
    // still pass.
    if (bytes.size() > maximumSize)
        return Error { cocoaErrorDomain, 263, "The strings table is larger than " + std::to_string(maximumSize) + " bytes." };
    auto text = decodeText(bytes);
    if (!text)
        return text.error();
    // The decoded text stays alive in this function while the temporary parser views it; the
    // entries own their strings.
    auto entries = Parser(*text).parseEntries();
    if (!entries)
        return entries.error();
    return StringsTable(std::move(*entries));
}

ErrorOr<StringsTable> StringsTable::parse(std::string_view bytes)
{
    return parse(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

ErrorOr<StringsTable> StringsTable::readFile(const std::string& path)
{
    auto bytes = readFileBounded(path, maximumSize);
    if (!bytes)
        return bytes.error();
    return parse(std::span<const std::uint8_t>(*bytes));
}

std::optional<std::string> StringsTable::lookup(std::string_view key) const
{
    // The map's transparent comparison lets a string_view be searched for without building a
    // std::string.
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return std::nullopt;
    return found->second;
}

Value StringsTable::dictionaryValue() const
{
    Value::Dictionary dictionary;
    for (const auto& [key, value] : m_entries)
        dictionary.emplace(key, Value(value));
    return Value(std::move(dictionary));
}

} // namespace platform
