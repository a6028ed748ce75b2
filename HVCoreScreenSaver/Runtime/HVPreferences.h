#pragma once

#include "AboutContent/Shared/HVControl.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Bundle;
class UserDefaults;
}

namespace hv {

// The values of one settings list. Nothing stored is trusted: every value is
// read through a reader, checked against its control and replaced by the
// control's initial value or nearest bound when it does not fit.
// [main thread] A plain value, copied on assignment.
class HV_EXPORT HVPreferences {
public:
    // Given a key, the stored value, or nothing.
    using Reader = std::function<std::optional<platform::Value>(const std::string& key)>;

    // Longest text kept, in user-perceived characters.
    static constexpr std::size_t maximumTextLength = 128;

    // Calls `read` once per control, in list order; does not keep it. A null
    // reader reads nothing, which gives every control its default. When two
    // controls share a key the later one decides the entry.
    HVPreferences(std::vector<HVControl> controls, const Reader& read);

    const std::vector<HVControl>& controls() const { return m_controls; }
    const std::map<std::string, std::int64_t, std::less<>>& numbers() const { return m_numbers; }
    const std::map<std::string, std::string, std::less<>>& strings() const { return m_strings; }

    // The number stored for the key; 0 when there is none (text controls and
    // unknown keys included).
    std::int64_t operator[](std::string_view key) const;
    // Stores the number as given: no clamping, no check that a control has the key.
    void set(const std::string& key, std::int64_t value);

    // The text stored for the key; empty when there is none.
    std::string text(std::string_view key) const;
    // Stores the first 128 characters of the text under the key.
    void setText(std::string_view text, const std::string& key);

    // Writes every number, then every text, into `to`. Screen-saver defaults
    // are then synchronized once; when that fails and a bundle is given, a
    // "resources" failure event reports it for that saver, since the settings
    // the user just chose would otherwise be lost without a trace.
    void save(platform::UserDefaults& to, const std::shared_ptr<platform::Bundle>& reportingBundle = nullptr) const;
    // The failure event of settings that could not be written to `domain`,
    // for the saver of `bundle` (nothing without a bundle): the error's
    // domain, code and description go with it.
    static void reportSaveFailure(const std::shared_ptr<platform::Bundle>& bundle, const std::string& domain, const platform::Error& error);

    // Every text as a text value and every number as an integer value; a key
    // in both maps keeps its number.
    platform::Value::Dictionary dictionary() const;

    // The validated number of one numeric control for a stored value.
    static std::int64_t readNumber(const HVControl& control, const std::optional<platform::Value>& stored);
    // The text of one text control for a stored value, cut to 128 characters.
    static std::string readText(const HVControl& control, const std::optional<platform::Value>& stored);

private:
    std::vector<HVControl> m_controls;
    std::map<std::string, std::int64_t, std::less<>> m_numbers;
    std::map<std::string, std::string, std::less<>> m_strings;
};

} // namespace hv
