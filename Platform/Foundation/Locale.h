#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A locale value named by an identifier ("en", "de-CH", "ar", "zh-Hans").
// Any identifier is accepted, as the platform does; an unknown one simply
// formats like the root locale. [any thread]
class Locale {
public:
    Locale() : Locale("en") {}
    explicit Locale(std::string identifier);

    // The user's current locale: the first preferred language.
    static Locale current();

    const std::string& identifier() const { return m_identifier; }
    // The language part ("de" for "de-CH"); lower case.
    std::string languageCode() const;
    bool characterDirectionIsRightToLeft() const;

    friend bool operator==(const Locale&, const Locale&) = default;

    // The user's preferred languages as BCP 47 tags, best first, never empty:
    // the override when one is set, else LANGUAGE (a colon list), then the
    // first of LC_ALL, LC_MESSAGES, LANG that is set; else "en".
    static std::vector<std::string> preferredLanguages();

    // Replaces the environment for preferredLanguages(); nullopt restores it.
    // Tests set and reset this. An empty list counts as "en".
    static void setPreferredLanguagesOverride(std::optional<std::vector<std::string>> languages);

    // The same parsing over any variable source (name → value when set).
    using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
    static std::vector<std::string> preferredLanguagesFromEnvironment(const EnvironmentLookup& lookup);

    // "de_DE.UTF-8@euro" → "de-DE"; "C" and "POSIX" → "en"; empty → nullopt.
    static std::optional<std::string> languageTagFromPosixLocale(std::string_view posixLocale);

    // Orders `available` against `preferences` as the platform's
    // preferredLocalizationsFromArray:forPreferences: does: for the first
    // preference that matches anything, the exact matches (case and `_`/`-`
    // ignored) followed by the language-only matches (de-CH ↔ de). With no
    // match, "en" when available, else the first of `available`. Empty only
    // when `available` is empty. Entries keep their spelling from `available`.
    static std::vector<std::string> preferredLocalizations(const std::vector<std::string>& available,
                                                           const std::vector<std::string>& preferences);

private:
    std::string m_identifier;
};

} // namespace platform
