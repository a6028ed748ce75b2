#pragma once

#include "HVCoreScreenSaver/Quotes/HVQuote.h"
#include "Platform/Foundation/Export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hv {

// One library of a quote catalogue. JSON: {"id", "title", "language",
// "revision", "source", "quotes": [quote, ...]}.
struct HV_EXPORT HVQuoteLibrary {
    std::string id;            // matched against the identifiers the effect expects
    std::string title;         // 1 to 128 characters
    std::string language;      // 1 to 32 characters
    std::int64_t revision = 1; // at least 1
    std::string source;        // at most 512 characters, may be empty
    std::vector<HVQuote> quotes; // 1 to 1000

    friend bool operator==(const HVQuoteLibrary&, const HVQuoteLibrary&) = default;
};

} // namespace hv
