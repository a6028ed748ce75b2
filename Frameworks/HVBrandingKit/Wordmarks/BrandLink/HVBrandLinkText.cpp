/*
 * Builds the link's English texts and translates them. The texts double as lookup keys: labelKey()
 * and helpKey() put them together once from the destination, and text() looks one up through two
 * bundles, the framework's and then the chosen language's folder inside it. Each step that finds
 * nothing falls back to the key, so callers get a readable text without handling errors.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandLinkText.h"

#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandLinkConfiguration.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Locale.h"

namespace hv::HVBrandLinkText {

std::string hostName(std::string_view url)
{
    const auto scheme = url.find("://");
    std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
    // The path, query and fragment go first, so that an '@' or ':' inside them is not taken for a
    // user or port mark. For example "u@host:80/a" becomes "u@host:80", then "host:80", then
    // "host".
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos)
        rest.remove_prefix(at + 1);
    if (const auto colon = rest.rfind(':'); colon != std::string_view::npos && rest.find(']') == std::string_view::npos)
        rest = rest.substr(0, colon);
    return std::string(rest);
}

const std::string& labelKey()
{
    // The host is part of the key, so the strings tables must hold an entry with exactly this
    // host; another destination needs new entries.
    static const std::string key = "Visit " + hostName(HVBrandLinkConfiguration::destination());
    return key;
}

const std::string& helpKey()
{
    static const std::string key = "Opens " + HVBrandLinkConfiguration::destination() + " in your default browser.";
    return key;
}

std::shared_ptr<platform::Bundle> bundle()
{
    // Looked up at each call, as the framework's other resources are, so a
    // resource override of a test holds.
    const std::string path = HVBrandingResources::frameworkBundleURL();
    return path.empty() ? nullptr : platform::Bundle::open(path);
}

std::string text(std::string_view key, const std::optional<std::string>& language)
{
    const auto framework = bundle();
    // The raw pointer stays valid for the whole lookup because `framework` holds the bundle until
    // the return.
    return text(key, language, framework.get());
}

std::string text(std::string_view key, const std::optional<std::string>& language, const platform::Bundle* bundle)
{
    if (!bundle)
        return std::string(key);
    // A set language stands alone in the list: the user's own preferences are not tried after it.
    const auto preferences = language ? std::vector<std::string> { *language } : platform::Locale::preferredLanguages();
    const auto choices = platform::Locale::preferredLocalizations(bundle->localizations(), preferences);
    const std::string localization = choices.empty() ? "en" : choices.front();
    const auto folder = bundle->pathForResource(localization, "lproj");
    const auto localized = folder ? platform::Bundle::open(*folder) : nullptr;
    if (!localized)
        return std::string(key);
    // The key is passed a second time as the value to show when the table has no entry for it.
    return localized->localizedString(key, key, table);
}

} // namespace hv::HVBrandLinkText
