#pragma once

#include "Platform/Foundation/Error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The platform's Markdown reading for inline syntax only: emphasis (* and _),
// strong emphasis, strikethrough (~ and ~~), code spans, links with inline
// destinations and autolinks, backslash escapes. Block syntax is not
// interpreted and every white-space character stays as written. No extended
// attributes. [any thread]
struct InlineMarkdown {
    InlineMarkdown() = delete;

    // The presentation of a run, as a set of these bits.
    enum Intent : std::uint8_t {
        emphasized = 1,
        stronglyEmphasized = 2,
        code = 4,
        strikethrough = 32,
    };

    struct Run {
        std::string text;
        std::uint8_t intent = 0;
        // The destination as written (escapes removed); a link's text may be empty.
        std::optional<std::string> link;

        friend bool operator==(const Run&, const Run&) = default;
    };

    // The runs of `source` in order, neighbours with equal attributes merged.
    // Fails (Cocoa domain, 259) only for text that is not UTF-8.
    static ErrorOr<std::vector<Run>> parse(std::string_view source);
};

} // namespace platform
