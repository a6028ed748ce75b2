#pragma once

#include "Platform/Foundation/Export.h"

#include <string>

namespace hv {

// One quotation of a quote library. JSON: {"title": text, "text": text}.
struct HV_EXPORT HVQuote {
    std::string title; // kept, not drawn; at most 512 characters
    std::string text;  // the words shown; not blank, at most 8000 characters

    // The JSON object of the quote, with the same two keys.
    std::string encodedJSON() const;

    friend bool operator==(const HVQuote&, const HVQuote&) = default;
};

} // namespace hv
