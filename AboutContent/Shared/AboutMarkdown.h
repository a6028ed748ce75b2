#pragma once

#include "AboutContent/Shared/AboutDocument.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"

#include <string_view>
#include <vector>

namespace hv {

// The about documents' Markdown subset: "#" to "###" headings, "- " bullets,
// paragraphs of inline Markdown (emphasis, links, code) and, on the Settings
// tab, one "{{setting:<id>}}" directive per line. Anything else that looks
// like block syntax is refused, so that no document shows what its writer did
// not mean; what is not syntax of the subset ("1. x", "* x") stays text.
struct HV_EXPORT AboutMarkdown {
    AboutMarkdown() = delete;

    // Largest document, in UTF-8 bytes.
    static constexpr std::size_t byteLimit = 131072;

    static constexpr const char* contentMessage = "Content must contain text and be no larger than 128 KB.";
    static constexpr const char* directiveMessage = "Unknown, duplicate or misplaced setting directive: ";
    static constexpr const char* generalMessage =
        "Use paragraphs, headings, emphasis, links and '- ' lists. HTML, images, code, tables and nested lists are not supported.";
    static constexpr const char* headingMessage = "Use headings beginning with '# ', '## ' or '### '.";
    static constexpr const char* settingsMessage = "Settings must contain each supported setting directive exactly once.";
    static constexpr const char* linkMessage = "Links must use https, http or mailto.";

    // The blocks of one document, ids 0, 1, 2, … in order; or the first
    // failure: an AboutFailure's error, or the inline reader's own error.
    static platform::ErrorOr<std::vector<AboutBlock>> parse(std::string_view text, AboutTab tab, std::string_view saver);
};

} // namespace hv
