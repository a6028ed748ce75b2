#pragma once

#include "Platform/Foundation/Export.h"

#include <string>

namespace platform {

// The desktop's clipboard, through SDL's video system (which stays up once
// used, so the text stays offered). [main thread]
struct HV_EXPORT Clipboard {
    Clipboard() = delete;

    // Whether a display is there to hold a clipboard.
    static bool isAvailable();
    // Puts the text on the clipboard; false when it could not.
    static bool setText(const std::string& text);
};

} // namespace platform
