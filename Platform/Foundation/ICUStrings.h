#pragma once

// Internal to the platform layer: strings handed to and taken from ICU's C
// interface, which fills buffers its callers hand it.

#include <unicode/utypes.h>

#include <optional>
#include <string>

namespace platform {

// What an ICU call that fills a UTF-16 buffer writes: `fill(buffer, capacity,
// status)` answers the full length; it is called first without a buffer to
// learn that length, then with a buffer that holds it. Nothing on failure.
template<typename Fill>
std::optional<std::u16string> icuFilledString(Fill fill)
{
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = fill(nullptr, 0, &status);
    if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR)
        return std::nullopt;
    if (length <= 0)
        return std::u16string();
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    // The string keeps its own terminator: ICU's warning that it wrote none
    // is not a failure.
    fill(text.data(), length, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return text;
}

} // namespace platform
