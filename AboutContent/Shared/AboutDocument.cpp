/*
 * Maps the about tabs to and from their external names and decodes a saver's descriptor from JSON
 * bytes. The name lookup runs through the same function that produces the names, so the two
 * directions cannot drift apart. Decoding is all or nothing: the caller gets a filled descriptor
 * or nothing, without a reason.
 */
#include "AboutContent/Shared/AboutDocument.h"

#include <nlohmann/json.hpp>

namespace hv {

std::string rawValue(AboutTab tab)
{
    switch (tab) {
    case AboutTab::overview: return "Overview";
    case AboutTab::settings: return "Settings";
    case AboutTab::history: return "HistoryAndCredits";
    }
    return "Overview";
}

std::optional<AboutTab> aboutTab(std::string_view raw)
{
    for (const AboutTab tab : aboutTabAllCases) {
        if (raw == rawValue(tab))
            return tab;
    }
    return std::nullopt;
}

std::string title(AboutTab tab)
{
    return tab == AboutTab::history ? "History & Credits" : rawValue(tab);
}

std::optional<AboutDescriptor> AboutDescriptor::decode(std::span<const std::uint8_t> json)
{
    // With exceptions off, malformed JSON gives a discarded value, which is not an object, so the
    // next check covers syntax errors too.
    const auto object = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    const auto schema = object.find("schema");
    const auto saver = object.find("saver");
    const auto languages = object.find("languages");
    // These checks come before the typed reads below, which would throw on a mismatch. A schema of
    // 1.0 is a float and is refused.
    if (schema == object.end() || !schema->is_number_integer() || saver == object.end() || !saver->is_string()
        || languages == object.end() || !languages->is_array())
        return std::nullopt;
    AboutDescriptor descriptor;
    // An unsigned schema beyond the signed range is not a schema any reader knows.
    if (schema->is_number_unsigned() && schema->get<std::uint64_t>() > std::uint64_t(INT64_MAX))
        return std::nullopt;
    descriptor.schema = schema->get<std::int64_t>();
    descriptor.saver = saver->get<std::string>();
    for (const auto& language : *languages) {
        if (!language.is_string())
            return std::nullopt;
        descriptor.languages.push_back(language.get<std::string>());
    }
    return descriptor;
}

} // namespace hv
