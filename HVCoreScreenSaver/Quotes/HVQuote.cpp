/*
 * Writes a quote as compact JSON, title first; dump() throws on invalid UTF-8.
 */
#include "HVCoreScreenSaver/Quotes/HVQuote.h"

#include <nlohmann/json.hpp>

namespace hv {

std::string HVQuote::encodedJSON() const
{
    nlohmann::ordered_json object;
    object["title"] = title;
    object["text"] = text;
    return object.dump();
}

} // namespace hv
