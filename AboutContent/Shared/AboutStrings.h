#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Locale.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv {

// The about sheet's texts in one language, from the `AboutUI` tables of the
// bundle's `<language>.lproj` folders; the key is the English text. Nothing
// is cached: every lookup reads the table again. [main thread]
class HV_EXPORT AboutStrings {
public:
    static constexpr const char* table = "AboutUI";

    AboutStrings(std::string language, std::shared_ptr<const platform::Bundle> bundle);

    const std::string& language() const { return m_language; }
    const std::shared_ptr<const platform::Bundle>& bundle() const { return m_bundle; }
    platform::Locale locale() const { return platform::Locale(m_language); }

    // The best of the bundle's localizations for the language, then English;
    // a value equal to its key counts as missing. The key when neither has it.
    std::string text(std::string_view key) const;
    // text(key) with its "%@" and positional "%1$@" placeholders filled by
    // the arguments; a translation that is no template or uses other
    // positions than the English key gives the key filled instead.
    std::string format(std::string_view key, const std::vector<std::string>& arguments) const;

private:
    std::string m_language;
    std::shared_ptr<const platform::Bundle> m_bundle;
};

} // namespace hv
