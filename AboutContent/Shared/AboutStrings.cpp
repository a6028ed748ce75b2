#include "AboutContent/Shared/AboutStrings.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FormatTemplate.h"

namespace hv {

AboutStrings::AboutStrings(std::string language, std::shared_ptr<const platform::Bundle> bundle)
    : m_language(std::move(language))
    , m_bundle(std::move(bundle))
{
}

std::string AboutStrings::text(std::string_view key) const
{
    const std::string keyText(key);
    if (!m_bundle)
        return keyText;
    const auto chosen = platform::Locale::preferredLocalizations(m_bundle->localizations(), { m_language });
    // Both passes run even when the chosen one is English: a translation equal
    // to its key falls through to the English table's value.
    for (const std::string& candidate : { chosen.empty() ? std::string("en") : chosen.front(), std::string("en") }) {
        const auto folder = m_bundle->pathForResource(candidate, "lproj");
        if (!folder)
            continue;
        const auto localization = platform::Bundle::open(*folder);
        if (!localization)
            continue;
        std::string value = localization->localizedString(keyText, keyText, table);
        if (value != keyText)
            return value;
    }
    return keyText;
}

std::string AboutStrings::format(std::string_view key, const std::vector<std::string>& arguments) const
{
    // The key is the English text: a translation whose placeholders differ
    // from it is refused in favour of the English template.
    return platform::renderTranslatedFormat(key, text(key), arguments);
}

} // namespace hv
