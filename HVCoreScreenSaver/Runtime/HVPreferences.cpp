/*
 * Builds a checked set of numbers and texts from stored settings, lets callers change them and
 * writes them back. Construction reads each control and routes it by kind to the number map or the
 * text map; a number first passes a step that settles whether it counts as missing, then the
 * limits of its kind. Later changes go straight into the maps. Saving walks the maps, not the
 * controls, so a value set under a key without a control is written as well.
 */
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"

#include "HVCoreScreenSaver/Runtime/HVDiagnostics.h"
#include "HVCoreScreenSaver/Runtime/HVStoredValue.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/TextUtilities.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace hv {

namespace {

// Settles what counts as stored before any limits apply: an absent value, one with no integer
// reading, or a zero the control treats as missing gives the initial value. Even the initial value
// then goes through Validate.
std::int64_t rawNumber(const HVControl& control, const std::optional<platform::Value>& stored)
{
    if (!stored)
        return control.initial;
    const std::optional<std::int64_t> n = HVStoredValue::integer(stored);
    if (!n)
        return control.initial;
    // With an initial value of 30, a stored 0 becomes 30 when zeroIsMissing is set; otherwise the
    // 0 goes on to the limits, where a range of 5 to 60 makes it 5.
    if (*n == 0 && control.zeroIsMissing)
        return control.initial;
    return *n;
}

// Visitor with one overload per control kind, picked by std::visit. Integers and choices move to
// the nearest bound; a toggle accepts just its two values and otherwise falls back to the initial
// one.
struct Validate {
    const HVControl& control;
    std::int64_t n;

    // Should lower exceed upper, this order of min and max gives upper, whereas std::clamp would
    // be undefined.
    std::int64_t operator()(const HVControl::Kind::Integer& k) const { return std::min(std::max(n, k.lower), k.upper); }
    std::int64_t operator()(const HVControl::Kind::Toggle& k) const { return (n == k.off || n == k.on) ? n : control.initial; }
    std::int64_t operator()(const HVControl::Kind::Choice& k) const
    {
        // offset ... offset + count - 1, in 128 bits so that no offset can overflow.
        using Wide = __int128;
        Wide first = control.offset;
        Wide last = first + static_cast<Wide>(k.labels.size()) - 1;
        // Offset 1 with three labels allows 1 to 3, so a stored 7 becomes 3 and a stored 0 becomes
        // 1.
        Wide clamped = std::min(std::max(static_cast<Wide>(n), first), last);
        return static_cast<std::int64_t>(std::clamp<Wide>(clamped, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()));
    }
    // Lets the visit cover text controls; the constructor sends those to readText instead.
    std::int64_t operator()(const HVControl::Kind::Text&) const { return n; }
};

} // namespace

HVPreferences::HVPreferences(std::vector<HVControl> controls, const Reader& read)
    : m_controls(std::move(controls))
{
    for (const auto& control : m_controls) {
        std::optional<platform::Value> stored = read ? read(control.key) : std::nullopt;
        if (control.kind.isText())
            m_strings[control.key] = readText(control, stored);
        else
            m_numbers[control.key] = readNumber(control, stored);
    }
}

std::int64_t HVPreferences::readNumber(const HVControl& control, const std::optional<platform::Value>& stored)
{
    return std::visit(Validate { control, rawNumber(control, stored) }, control.kind.value);
}

std::string HVPreferences::readText(const HVControl& control, const std::optional<platform::Value>& stored)
{
    // A stored value that is not a text counts as absent. The initial text used in its place is
    // cut to the same limit.
    const std::string* text = stored ? stored->text() : nullptr;
    return platform::prefixGraphemes(text ? *text : control.initialText, maximumTextLength);
}

std::int64_t HVPreferences::operator[](std::string_view key) const
{
    auto it = m_numbers.find(key);
    return it == m_numbers.end() ? 0 : it->second;
}

void HVPreferences::set(const std::string& key, std::int64_t value)
{
    m_numbers[key] = value;
}

std::string HVPreferences::text(std::string_view key) const
{
    auto it = m_strings.find(key);
    return it == m_strings.end() ? std::string() : it->second;
}

void HVPreferences::setText(std::string_view text, const std::string& key)
{
    m_strings[key] = platform::prefixGraphemes(text, maximumTextLength);
}

void HVPreferences::save(platform::UserDefaults& to, const std::shared_ptr<platform::Bundle>& reportingBundle) const
{
    for (const auto& [key, number] : m_numbers)
        to.setInteger(number, key);
    for (const auto& [key, text] : m_strings)
        (void)to.setObject(platform::Value(text), key); // a text is always storable
    // Other kinds of defaults have the values set but are not synchronized here, and nothing is
    // reported for them.
    auto* screenSaverDefaults = dynamic_cast<platform::ScreenSaverDefaults*>(&to);
    if (!screenSaverDefaults)
        return;
    if (auto synchronized = screenSaverDefaults->synchronize(); !synchronized)
        reportSaveFailure(reportingBundle, screenSaverDefaults->moduleName(), synchronized.error());
}

void HVPreferences::reportSaveFailure(const std::shared_ptr<platform::Bundle>& bundle, const std::string& domain, const platform::Error& error)
{
    if (!bundle)
        return;
    // No detail of our own: the event's detail is the system's reason.
    HVDiagnostics::failure(bundle, {
        .category = "resources",
        .reason = "settingsSaveFailed",
        .resource = domain,
        .action = "keep-unsaved-settings",
        .error = error,
    });
}

platform::Value::Dictionary HVPreferences::dictionary() const
{
    // Texts go in first so that the number loop overwrites a key found in both maps.
    platform::Value::Dictionary result;
    for (const auto& [key, text] : m_strings)
        result[key] = platform::Value(text);
    for (const auto& [key, number] : m_numbers)
        result[key] = platform::Value(number);
    return result;
}

} // namespace hv
