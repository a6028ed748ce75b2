#include "AboutContent/Shared/AboutStrings.h"

#include "Platform/Foundation/Bundle.h"

#include <cstddef>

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

namespace {

    // The argument number of a positional specifier "%<n>$@" starting at `at`
    // (which holds '%'), with the specifier's length; 0 when there is none.
    std::pair<std::size_t, std::size_t> positionalArgument(std::string_view text, std::size_t at)
    {
        std::size_t index = at + 1;
        std::size_t number = 0;
        while (index < text.size() && text[index] >= '0' && text[index] <= '9' && number < 1000)
            number = number * 10 + std::size_t(text[index++] - '0');
        if (number == 0 || index + 1 >= text.size() || text[index] != '$' || text[index + 1] != '@')
            return { 0, 0 };
        return { number, index + 2 - at };
    }

} // namespace

std::string AboutStrings::format(std::string_view key, const std::vector<std::string>& arguments) const
{
    const std::string pattern = text(key);
    std::string result;
    std::size_t next = 0;
    for (std::size_t index = 0; index < pattern.size();) {
        if (pattern[index] != '%' || index + 1 >= pattern.size()) {
            result += pattern[index++];
            continue;
        }
        if (pattern[index + 1] == '%') {
            result += '%';
            index += 2;
        } else if (pattern[index + 1] == '@') {
            if (next < arguments.size())
                result += arguments[next];
            ++next;
            index += 2;
        } else if (const auto [number, length] = positionalArgument(pattern, index); length > 0) {
            if (number <= arguments.size())
                result += arguments[number - 1];
            index += length;
        } else {
            result += pattern[index++];
        }
    }
    return result;
}

} // namespace hv
