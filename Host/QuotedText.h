#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// Text a person typed, in quotes, as a message shows it back: a long value
// is cut (at a character boundary) and its length is given, so that a
// mistaken 100 KB argument is named, not printed.
std::string quoted(std::string_view text);

// The most of a typed text that a message shows, in bytes.
inline constexpr std::size_t quotedTextLimit = 64;

} // namespace host
