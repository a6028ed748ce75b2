/*
 * Joins two lookups into one key: the identifier comes straight from the bundle, the version
 * through infoText, and a null bundle passes through both as "unknown:unknown" instead of failing.
 */
#include "SaverBootstrap/SaverEntry/SaverIdentity.h"

#include "Platform/Foundation/Bundle.h"
#include "SaverBootstrap/SaverEntry/EntryNames.h"

namespace hv::entry {

std::optional<std::string> infoText(const platform::Bundle* bundle, std::string_view key)
{
    if (!bundle)
        return std::nullopt;
    auto value = bundle->objectForInfoDictionaryKey(key);
    // A value that is not a text counts as missing.
    if (!value || !value->text())
        return std::nullopt;
    return *value->text();
}

std::string saverIdentity(const platform::Bundle* bundle)
{
    std::string identifier = bundle ? bundle->bundleIdentifier().value_or(names::unknown) : names::unknown;
    return identifier + ":" + infoText(bundle, "CFBundleVersion").value_or(names::unknown);
}

} // namespace hv::entry
