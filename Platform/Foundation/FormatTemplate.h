#pragma once

#include "Platform/Foundation/Export.h"

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A translated format string reduced to what the collection's texts use:
// "%@" takes the next argument, "%N$@" the Nth (from 1), "%%" is a percent
// sign, and a "%" before anything else that is not a letter or digit stays
// as it is ("Speed (%)"). Any other conversion ("%d", "%s", "%1$d") makes
// the text no template. [any thread]
class HV_EXPORT FormatTemplate {
public:
    // Empty when the text is no template: an unsupported conversion, a
    // position 0 or beyond 99, or "%@" mixed with positional placeholders.
    static std::optional<FormatTemplate> parse(std::string_view text);

    // The text with each placeholder replaced; an argument that is missing
    // leaves its place empty.
    std::string render(std::span<const std::string> arguments) const;
    // The argument positions the text uses (from 1), each once.
    const std::set<int>& positions() const { return m_positions; }

private:
    struct Piece {
        std::string literal;
        int position = 0; // 0: literal only
    };
    std::vector<Piece> m_pieces;
    std::set<int> m_positions;
};

// The translation rendered when it is a template that uses exactly the
// English text's argument positions; otherwise the English text. English
// that is no template is returned as it stands. [any thread]
HV_EXPORT std::string renderTranslatedFormat(std::string_view english, std::string_view translation, std::span<const std::string> arguments);

} // namespace platform
