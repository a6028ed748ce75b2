#pragma once

#include "HVCoreScreenSaver/Quotes/HVQuote.h"
#include "HVCoreScreenSaver/Quotes/HVQuoteLibrary.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv {

// Reads and checks a quote resource of a saver bundle, whole, before any
// quote is shown. Two forms: a plain JSON array of quotes, or a catalogue
// {"schema": 1, "libraries": [...]} whose library identifiers must be exactly
// the ones the effect expects. Character limits count user-perceived
// characters. Sends nothing: the caller reports a failure. [main thread]
struct HV_EXPORT HVQuoteLibraryLoader {
    HVQuoteLibraryLoader() = delete;

    // Files larger than this are refused unparsed.
    static constexpr std::size_t maximumFileBytes = 1'000'000;
    static constexpr std::size_t maximumQuoteCount = 1000; // per list and per catalogue
    static constexpr std::size_t maximumTextLength = 8000;
    static constexpr std::size_t maximumTitleLength = 512;
    static constexpr std::size_t maximumLibraryTitleLength = 128;
    static constexpr std::size_t maximumLanguageLength = 32;
    static constexpr std::size_t maximumSourceLength = 512;
    static constexpr std::int64_t catalogueSchema = 1;

    enum class Form { plain, catalogue };

    // What a valid file holds: the catalogue's libraries, or the plain
    // list's quotes; the other one is empty.
    struct Content {
        std::vector<HVQuoteLibrary> libraries;
        std::vector<HVQuote> singleQuotes;
    };

    // Why a file was refused: quoteResourceUnavailable (no such resource) or
    // quoteResourceInvalid, with the file, decoding or content error.
    struct Failure {
        std::string reason;
        std::optional<platform::Error> error;
    };

    using Result = std::variant<Content, Failure>;

    // The resource `resource`.json of the bundle, read in the given form.
    // `expectedLibraryIDs` matters only for a catalogue.
    static Result load(const platform::Bundle& bundle, std::string_view resource, Form form, const std::vector<std::string>& expectedLibraryIDs = {});

    // The same checks on bytes already read.
    static Result decode(std::span<const std::uint8_t> data, Form form, const std::vector<std::string>& expectedLibraryIDs = {});

    // 1 to 1000 quotes, each with a text that is not blank and at most 8000
    // characters long and a title of at most 512 characters.
    static bool valid(const std::vector<HVQuote>& quotes);

    // The error of a file too large or breaking a content rule.
    static platform::Error invalidContentError();
};

} // namespace hv
