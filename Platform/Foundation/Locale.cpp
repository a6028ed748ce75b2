#include "Platform/Foundation/Locale.h"

#include <unicode/uloc.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

constexpr const char* fallbackLanguage = "en";

struct PreferredLanguagesOverride {
    std::mutex lock;
    std::optional<std::vector<std::string>> languages;
};

PreferredLanguagesOverride& preferredLanguagesOverride()
{
    static PreferredLanguagesOverride instance;
    return instance;
}

std::string lowercased(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Lower case with `-` as the only separator, so "zh_Hans" and "zh-hans" compare equal.
std::string normalizedTag(std::string_view tag)
{
    std::string out = lowercased(tag);
    std::replace(out.begin(), out.end(), '_', '-');
    return out;
}

std::vector<std::string> subtags(std::string_view tag)
{
    std::vector<std::string> parts;
    const std::string normalized = normalizedTag(tag);
    std::size_t start = 0;
    while (start <= normalized.size()) {
        const std::size_t end = std::min(normalized.find('-', start), normalized.size());
        parts.push_back(normalized.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string languageOf(std::string_view tag)
{
    return subtags(tag).front();
}

std::optional<std::string> scriptOf(std::string_view tag)
{
    const auto parts = subtags(tag);
    if (parts.size() >= 2 && parts[1].size() == 4 && std::all_of(parts[1].begin(), parts[1].end(), [](unsigned char c) { return std::isalpha(c); }))
        return parts[1];
    return std::nullopt;
}

// Same language, and no two different scripts (zh-Hans is not zh-Hant).
bool languageMatches(std::string_view a, std::string_view b)
{
    if (languageOf(a) != languageOf(b) || languageOf(a).empty())
        return false;
    const auto scriptA = scriptOf(a);
    const auto scriptB = scriptOf(b);
    return !(scriptA && scriptB && *scriptA != *scriptB);
}

void appendUnique(std::vector<std::string>& list, const std::string& entry)
{
    if (std::find(list.begin(), list.end(), entry) == list.end())
        list.push_back(entry);
}

std::vector<std::string> matchesFor(const std::vector<std::string>& available, const std::string& preference)
{
    std::vector<std::string> matches;
    const std::string wanted = normalizedTag(preference);
    for (const auto& candidate : available) {
        if (normalizedTag(candidate) == wanted)
            appendUnique(matches, candidate);
    }
    // The plain language ("de") before regional siblings ("de-AT").
    for (const auto& candidate : available) {
        if (normalizedTag(candidate) == languageOf(preference))
            appendUnique(matches, candidate);
    }
    for (const auto& candidate : available) {
        if (languageMatches(candidate, preference))
            appendUnique(matches, candidate);
    }
    return matches;
}

} // namespace

Locale::Locale(std::string identifier) : m_identifier(std::move(identifier)) {}

Locale Locale::current()
{
    return Locale(preferredLanguages().front());
}

std::string Locale::languageCode() const
{
    return languageOf(m_identifier);
}

bool Locale::characterDirectionIsRightToLeft() const
{
    const std::string tag = normalizedTag(m_identifier);
    char icuIdentifier[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_forLanguageTag(tag.c_str(), icuIdentifier, sizeof icuIdentifier, nullptr, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING)
        return false;
    return uloc_isRightToLeft(icuIdentifier) != 0;
}

std::optional<std::string> Locale::languageTagFromPosixLocale(std::string_view posixLocale)
{
    const std::size_t end = std::min(posixLocale.find_first_of(".@"), posixLocale.size());
    const std::string_view base = posixLocale.substr(0, end);
    if (base.empty())
        return std::nullopt;
    if (base == "C" || base == "POSIX")
        return std::string(fallbackLanguage);
    std::string tag(base);
    std::replace(tag.begin(), tag.end(), '_', '-');
    const bool wellFormed = std::all_of(tag.begin(), tag.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; })
        && tag.front() != '-' && tag.back() != '-';
    if (!wellFormed)
        return std::nullopt;
    return tag;
}

std::vector<std::string> Locale::preferredLanguagesFromEnvironment(const EnvironmentLookup& lookup)
{
    std::vector<std::string> languages;
    if (const auto list = lookup("LANGUAGE")) {
        std::size_t start = 0;
        while (start <= list->size()) {
            const std::size_t end = std::min(list->find(':', start), list->size());
            if (const auto tag = languageTagFromPosixLocale(std::string_view(*list).substr(start, end - start)))
                appendUnique(languages, *tag);
            start = end + 1;
        }
    }
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const auto value = lookup(name);
        if (!value || value->empty())
            continue;
        if (const auto tag = languageTagFromPosixLocale(*value))
            appendUnique(languages, *tag);
        break;
    }
    if (languages.empty())
        languages.emplace_back(fallbackLanguage);
    return languages;
}

std::vector<std::string> Locale::preferredLanguages()
{
    auto& state = preferredLanguagesOverride();
    {
        std::lock_guard guard(state.lock);
        if (state.languages)
            return state.languages->empty() ? std::vector<std::string> { fallbackLanguage } : *state.languages;
    }
    return preferredLanguagesFromEnvironment([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value)
            return std::nullopt;
        return std::string(value);
    });
}

void Locale::setPreferredLanguagesOverride(std::optional<std::vector<std::string>> languages)
{
    auto& state = preferredLanguagesOverride();
    std::lock_guard guard(state.lock);
    state.languages = std::move(languages);
}

std::vector<std::string> Locale::preferredLocalizations(const std::vector<std::string>& available,
                                                        const std::vector<std::string>& preferences)
{
    if (available.empty())
        return {};
    for (const auto& preference : preferences) {
        auto matches = matchesFor(available, preference);
        if (!matches.empty())
            return matches;
    }
    for (const auto& candidate : available) {
        if (normalizedTag(candidate) == fallbackLanguage)
            return { candidate };
    }
    return { available.front() };
}

} // namespace platform
