#pragma once

#include <filesystem>

namespace platform {

// The process's font set: the system's fontconfig configuration with the
// collection's own family mappings (Platform/Resources/fonts.conf) on top,
// and the caches of the text layer. Made on first use by any text call.
// [main thread] Fonts, layouts and this library are used from the main thread.
class FontLibrary {
public:
    FontLibrary() = delete;

    // The mapping file shipped with the platform layer.
    static std::filesystem::path defaultConfigurationFile();

    // Forgets the font set and every cache; the next text call builds them
    // again from the system configuration and `configurationFile` (which may
    // be missing: the system configuration alone then applies). Fonts and
    // layouts made before stay usable.
    static void reset(const std::filesystem::path& configurationFile = defaultConfigurationFile());

    // Whether the mapping file was found and loaded into the current font set
    // (builds the set when there is none yet).
    static bool hasOwnConfiguration();
};

} // namespace platform
