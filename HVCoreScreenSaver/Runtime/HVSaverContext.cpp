/*
 * Reads a saver bundle's identity once, then answers language, number and text questions about it.
 * Contexts are built through make(), which refuses a null bundle, so the member functions use the
 * bundle without checking it. Numbers and texts both start from language(), which decides the
 * formatting locale and the folder the strings come from, so a text and the figures in it follow
 * the same language.
 */
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"

namespace hv {

namespace {

std::optional<std::string> infoText(const platform::Bundle& bundle, std::string_view key)
{
    // An entry of another type, such as a number, counts as absent, so the caller's fallback
    // applies.
    auto value = bundle.objectForInfoDictionaryKey(key);
    if (!value || !value->text())
        return std::nullopt;
    return *value->text();
}

constexpr const char* stringsTable = "Saver";

} // namespace

HVSaverContext::HVSaverContext(std::shared_ptr<platform::Bundle> bundle, std::string identifier, std::string name, std::string version, std::string build)
    : m_bundle(std::move(bundle))
    , m_identifier(std::move(identifier))
    , m_name(std::move(name))
    , m_version(std::move(version))
    , m_build(std::move(build))
{
}

std::optional<HVSaverContext> HVSaverContext::make(std::shared_ptr<platform::Bundle> bundle)
{
    if (!bundle)
        return std::nullopt;
    auto identifier = bundle->bundleIdentifier();
    if (!identifier)
        return std::nullopt;
    auto name = infoText(*bundle, "CFBundleName").value_or(*identifier);
    auto version = infoText(*bundle, "CFBundleShortVersionString").value_or("");
    auto build = infoText(*bundle, "CFBundleVersion").value_or("");
    return HVSaverContext(std::move(bundle), *identifier, std::move(name), std::move(version), std::move(build));
}

std::string HVSaverContext::language() const
{
    auto ordered = platform::Locale::preferredLocalizations(m_bundle->localizations(), platform::Locale::preferredLanguages());
    return ordered.empty() ? std::string("en") : ordered.front();
}

platform::Locale HVSaverContext::locale() const
{
    return platform::Locale(language());
}

bool HVSaverContext::isRightToLeft() const
{
    return locale().characterDirectionIsRightToLeft();
}

std::string HVSaverContext::number(std::int64_t n, bool percent) const
{
    // The percent style takes a fraction: 45 goes in as 0.45.
    auto formatted = percent ? platform::formatPercent(static_cast<double>(n) / 100.0, locale())
                             : platform::formatDecimal(static_cast<double>(n), locale());
    // When formatting fails the bare digits are returned, without a percent sign.
    return formatted.value_or(std::to_string(n));
}

std::string HVSaverContext::value(std::int64_t n, std::string_view suffix) const
{
    if (suffix == "s") {
        // When no duration can be formatted, 5 is shown as "5 s" in every language.
        if (auto duration = platform::formatDurationSeconds(n, locale()))
            return *duration;
        return std::to_string(n) + " s";
    }
    if (suffix == "%")
        return number(n, true);
    return number(n, false) + std::string(suffix);
}

std::string HVSaverContext::text(std::string_view key, std::string_view defaultText) const
{
    return text(key, defaultText, stringsTable);
}

std::string HVSaverContext::text(std::string_view key, std::string_view defaultText, std::string_view table) const
{
    std::shared_ptr<platform::Bundle> localized;
    // Opening the language folder as a bundle of its own pins the lookup to that language. If the
    // folder is absent or does not open, the saver bundle itself is asked.
    if (auto folder = m_bundle->pathForResource(language(), "lproj"))
        localized = platform::Bundle::open(*folder);
    return (localized ? *localized : *m_bundle).localizedString(key, defaultText, table);
}

} // namespace hv
