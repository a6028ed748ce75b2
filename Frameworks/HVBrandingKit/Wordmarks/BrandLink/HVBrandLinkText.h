#pragma once

#include "Platform/Foundation/Export.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Bundle;
}

namespace hv {

// The website link's texts, looked up in the branding framework's
// "BrandLinks" strings tables. The keys are the English texts, so a missing
// table, folder or key shows English. [main thread]
namespace HVBrandLinkText {

// The table's name.
inline constexpr std::string_view table = "BrandLinks";

// "Visit " and the host of the maker's website: the link's label and tooltip.
HV_EXPORT const std::string& labelKey();
// "Opens ", the website, " in your default browser.": the link's help.
HV_EXPORT const std::string& helpKey();
// The host of an http or https URL (what lies between "//" and the path,
// without user or port); the text after the scheme when there is no "//".
HV_EXPORT std::string hostName(std::string_view url);

// The branding framework's bundle; null when its folder cannot be found.
HV_EXPORT std::shared_ptr<platform::Bundle> bundle();

// The translation of `key` for `language` (none: the user's preferred
// languages) in `bundle` (the framework's by default): the bundle's best
// localization for those preferences ("en" when none), that localization's
// folder opened as a bundle, and its "BrandLinks" entry, the key when any of
// them is missing.
HV_EXPORT std::string text(std::string_view key, const std::optional<std::string>& language);
HV_EXPORT std::string text(std::string_view key, const std::optional<std::string>& language, const platform::Bundle* bundle);

} // namespace HVBrandLinkText

} // namespace hv
