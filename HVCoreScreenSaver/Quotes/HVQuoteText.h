#pragma once

#include "Platform/Foundation/Export.h"

#include <cstddef>
#include <string_view>

namespace hv {

// Word and blank tests on quote texts (UTF-8). White space is the Unicode
// White_Space property, line breaks included; an ill-formed byte counts as
// one character that is not white space. [any thread]
struct HV_EXPORT HVQuoteText {
    HVQuoteText() = delete;

    static bool isWhiteSpace(char32_t scalar);
    // Maximal runs of characters that are not white space.
    static std::size_t wordCount(std::string_view text);
    // True when nothing but white space remains after trimming both ends.
    static bool isBlank(std::string_view text) { return wordCount(text) == 0; }
};

} // namespace hv
