/*
 * Covers how a user's languages are found and put to use: POSIX locale names become language tags,
 * environment variables become an ordered preference list, and that list picks among the available
 * localizations. Most tests are tables whose rows go straight to a Locale function. The
 * environment is passed in as a lookup function, so those rows don't depend on the machine; only
 * the override test touches the process-wide preferences.
 */
#include "Platform/Foundation/Locale.h"

#include "FoundationFixtures.h"

#include <gtest/gtest.h>

#include <map>

namespace LocaleTests {

using namespace platform;

using Strings = std::vector<std::string>;

TEST(Locale, TurnsPosixLocaleNamesIntoLanguageTags)
{
    // The encoding after the dot and the modifier after the at sign are dropped, and the
    // underscore becomes a hyphen: "pt_BR.ISO-8859-1@euro" gives "pt-BR". C and POSIX count as
    // English. A name with no language before the underscore or dot, or with a space in it, gives
    // no tag.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases {
        { "de_DE.UTF-8", "de-DE" },
        { "de_DE", "de-DE" },
        { "fr", "fr" },
        { "sr_RS@latin", "sr-RS" },
        { "pt_BR.ISO-8859-1@euro", "pt-BR" },
        { "C", "en" },
        { "C.UTF-8", "en" },
        { "POSIX", "en" },
        { "", std::nullopt },
        { ".UTF-8", std::nullopt },
        { "de DE", std::nullopt },
        { "_DE", std::nullopt },
    };
    for (const auto& [posix, tag] : cases)
        EXPECT_EQ(Locale::languageTagFromPosixLocale(posix), tag) << posix;
}

TEST(Locale, ReadsPreferredLanguagesFromTheEnvironment)
{
    using Environment = std::map<std::string, std::string>;
    // LC_ALL beats LC_MESSAGES, which beats LANG, and an empty variable counts as unset. LANGUAGE
    // is a colon-separated list placed ahead of that locale: "fr:de_CH::pt_BR" with LANG en_US
    // gives fr, de-CH, pt-BR, en-US, the empty item being skipped. Repeated tags appear once, and
    // "en" stands in when nothing usable is found.
    const std::vector<std::pair<Environment, Strings>> cases {
        { {}, { "en" } },
        { { { "LANG", "de_DE.UTF-8" } }, { "de-DE" } },
        { { { "LANG", "C" } }, { "en" } },
        { { { "LANG", "de_DE.UTF-8" }, { "LC_MESSAGES", "fr_FR.UTF-8" } }, { "fr-FR" } },
        { { { "LANG", "de_DE.UTF-8" }, { "LC_MESSAGES", "fr_FR" }, { "LC_ALL", "it_IT" } }, { "it-IT" } },
        { { { "LANG", "de_DE.UTF-8" }, { "LC_ALL", "" } }, { "de-DE" } },
        { { { "LANGUAGE", "fr:de_CH::pt_BR" }, { "LANG", "en_US.UTF-8" } }, { "fr", "de-CH", "pt-BR", "en-US" } },
        { { { "LANGUAGE", "de:de" }, { "LANG", "de.UTF-8" } }, { "de" } },
        { { { "LANGUAGE", "" }, { "LANG", "ja_JP.UTF-8" } }, { "ja-JP" } },
        { { { "LANG", "!!" } }, { "en" } },
    };
    // Not a structured binding: clang 14 cannot capture one in the lambda.
    for (const auto& [environmentCase, expected] : cases) {
        const Environment& environment = environmentCase;
        // Absent variables yield nullopt while empty ones yield an empty string, so the parser
        // meets both forms of "not set".
        const auto languages = Locale::preferredLanguagesFromEnvironment([&](const char* name) -> std::optional<std::string> {
            const auto found = environment.find(name);
            return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
        });
        EXPECT_EQ(languages, expected) << ::testing::PrintToString(environment);
    }
}

TEST(Locale, PreferredLanguagesOverrideIsScopedAndNeverEmpty)
{
    {
        // The override lasts as long as this object, hence the inner braces: the next block must
        // start without it.
        platform::testing::ScopedPreferredLanguages languages({ "de-CH", "fr" });
        EXPECT_EQ(Locale::preferredLanguages(), (Strings { "de-CH", "fr" }));
        EXPECT_EQ(Locale::current().identifier(), "de-CH");
    }
    {
        platform::testing::ScopedPreferredLanguages languages({});
        EXPECT_EQ(Locale::preferredLanguages(), (Strings { "en" }));
    }
    // With both overrides gone the list comes from the machine running the test, so only its not
    // being empty can be asserted.
    EXPECT_FALSE(Locale::preferredLanguages().empty());
}

TEST(Locale, OrdersAvailableLocalizationsAgainstPreferences)
{
    // The expected list runs from best match to weakest.
    struct Case {
        Strings available;
        Strings preferences;
        Strings expected;
    };
    // Results keep the spelling of the available list, not that of the preference: "zh_hant" finds
    // "zh-Hant", and the English fallback returns "EN" as given. With nothing available the result
    // is empty, even though English was asked for.
    const std::vector<Case> cases {
        { { "en", "de", "fr" }, { "fr" }, { "fr" } },                       // exact
        { { "en", "de", "fr" }, { "de-CH" }, { "de" } },                    // regional preference, plain language available
        { { "en", "de-CH" }, { "de" }, { "de-CH" } },                       // and the other way round
        { { "en", "en-GB" }, { "en-GB" }, { "en-GB", "en" } },              // exact before language-only
        { { "de-AT", "de", "en" }, { "de-CH" }, { "de", "de-AT" } },        // plain language before siblings
        { { "zh-Hans", "zh-Hant" }, { "zh_hant" }, { "zh-Hant" } },         // case and separator ignored
        { { "zh-Hans", "en" }, { "zh-Hant" }, { "en" } },                   // scripts differ: no match
        { { "en", "fr" }, { "ja", "fr" }, { "fr" } },                       // first preference that matches
        { { "de", "en" }, { "ja" }, { "en" } },                             // no match: English
        { { "de", "fr" }, { "ja" }, { "de" } },                             // no match, no English: the first
        { { "de", "EN" }, {}, { "EN" } },                                   // no preferences
        { {}, { "en" }, {} },
    };
    for (const auto& [available, preferences, expected] : cases)
        EXPECT_EQ(Locale::preferredLocalizations(available, preferences), expected)
            << ::testing::PrintToString(available) << " for " << ::testing::PrintToString(preferences);
}

TEST(Locale, KnowsLanguageAndCharacterDirection)
{
    // The identifier is kept as written, while the language code ends at the first hyphen or
    // underscore, so "zh_Hans" gives "zh". Direction follows the language, so a region changes
    // nothing: "ar-EG" is right to left like "ar".
    const std::vector<std::tuple<std::string, std::string, bool>> cases {
        { "en", "en", false },
        { "de-CH", "de", false },
        { "zh_Hans", "zh", false },
        { "ar", "ar", true },
        { "ar-EG", "ar", true },
        { "he", "he", true },
        { "fa", "fa", true },
        { "ur", "ur", true },
        { "", "", false },
    };
    for (const auto& [identifier, language, rightToLeft] : cases) {
        const Locale locale(identifier);
        EXPECT_EQ(locale.identifier(), identifier);
        EXPECT_EQ(locale.languageCode(), language) << identifier;
        EXPECT_EQ(locale.characterDirectionIsRightToLeft(), rightToLeft) << identifier;
    }
}

} // namespace LocaleTests
