#pragma once

#include "AboutContent/Shared/AboutDocument.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"

#include <string>
#include <string_view>
#include <vector>

namespace hv {

// Loads the tab documents of a saver's about folder: picks the language,
// reads and checks one document per candidate language and falls back to
// English, then to an unavailable document. Every failure is absorbed here;
// the about sheet decides what to report. [main thread]
struct HV_EXPORT AboutLoader {
    AboutLoader() = delete;

    static constexpr const char* sizeMessage = "Document exceeds the 128 KB limit.";

    // The best of `supported` for `preferred`; "en" when nothing fits.
    static std::string language(const std::vector<std::string>& preferred, const std::vector<std::string>& supported);
    // One tab of the about folder in the language, or in the next candidate
    // (the language, the descriptor's best match, English); unavailable when
    // none gives a valid document or the folder's About.json names no
    // catalogued saver. Never fails.
    static AboutLoadedDocument load(const std::string& directory, const std::string& language, AboutTab tab);
    // A document's text: a regular file of at most 131,072 bytes, opened
    // without waiting, read once, valid UTF-8.
    static platform::ErrorOr<std::string> read(const std::string& path);
    // A language tag that can name a folder: 1 to 64 ASCII letters, digits,
    // hyphens and underscores. Anything else ("/", "..", NUL) never becomes a path.
    static bool isPlainLanguageTag(std::string_view tag);
};

} // namespace hv
