#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Text helpers over UTF-8 texts. Ill-formed UTF-8 is read with each bad byte
// as one replacement character; results keep the caller's original bytes
// where they return a part of the input. [any thread]

// Number of user-perceived characters (extended grapheme clusters).
std::size_t graphemeCount(std::string_view utf8);

// The first `count` user-perceived characters, never splitting a cluster
// (a combining sequence or an emoji sequence stays whole).
std::string prefixGraphemes(std::string_view utf8, std::size_t count);
// The same, keeping only the whole characters that fit in `maximumBytes`; only
// the text up to the cut is read, however long the rest.
std::string prefixGraphemes(std::string_view utf8, std::size_t count, std::size_t maximumBytes);

// Unicode normalization form C; ill-formed input is returned unchanged.
std::string normalizeNFC(std::string_view utf8);

bool isValidUTF8(std::string_view bytes);

// UTF-16 to UTF-8; nothing for unpaired surrogates.
std::optional<std::string> utf16ToUTF8(std::u16string_view utf16);

// UTF-8 to UTF-16; nothing for ill-formed UTF-8.
std::optional<std::u16string> utf8ToUTF16(std::string_view utf8);

// Appends the UTF-8 form of a scalar value; false (and nothing appended) for
// surrogates and values above U+10FFFF.
bool appendUTF8(std::string& out, char32_t scalar);

} // namespace platform
