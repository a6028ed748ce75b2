#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Locale.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Bundle;
}

namespace hv {

// One installed saver bundle: its identity and the helpers that pick its
// language and turn keys and numbers into localized texts. A plain copyable
// value; the bundle is held strongly. Nothing is cached: the language and
// every formatter are resolved again on each call (the helpers build option
// and about texts, never run per frame). [main thread]
class HV_EXPORT HVSaverContext {
public:
    // Nothing when the bundle has no bundle identifier.
    static std::optional<HVSaverContext> make(std::shared_ptr<platform::Bundle> bundle);

    const std::shared_ptr<platform::Bundle>& bundle() const { return m_bundle; }
    const std::string& identifier() const { return m_identifier; }
    // CFBundleName when it is a text, else the identifier.
    const std::string& name() const { return m_name; }
    // CFBundleShortVersionString when it is a text, else empty.
    const std::string& version() const { return m_version; }
    // CFBundleVersion when it is a text, else empty.
    const std::string& build() const { return m_build; }

    // The bundle's localizations ordered against the user's preferred
    // languages, first entry; "en" when the bundle has none.
    std::string language() const;
    platform::Locale locale() const;
    bool isRightToLeft() const;

    // n in the decimal style with grouping, or n / 100 in the percent style;
    // never fraction digits.
    std::string number(std::int64_t n, bool percent) const;
    // "s" gives a short duration in seconds, "%" a percentage, any other
    // suffix follows the decimal number unchanged (" FPS" brings its space).
    std::string value(std::int64_t n, std::string_view suffix) const;
    // The key's text in the "Saver" table of the saver's language, or `defaultText`.
    std::string text(std::string_view key, std::string_view defaultText) const;
    // The same from another strings table of the saver bundle: the table of
    // the saver's language folder when there is one, whatever the process
    // would choose for the bundle; the bundle's own choice otherwise.
    std::string text(std::string_view key, std::string_view defaultText, std::string_view table) const;

    // The screen-saver defaults module of the saver: its identifier.
    const std::string& preferenceDomain() const { return m_identifier; }

private:
    HVSaverContext(std::shared_ptr<platform::Bundle> bundle, std::string identifier, std::string name, std::string version, std::string build);

    std::shared_ptr<platform::Bundle> m_bundle;
    std::string m_identifier;
    std::string m_name;
    std::string m_version;
    std::string m_build;
};

} // namespace hv
