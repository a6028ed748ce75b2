/*
 * Turns a dictionary of stored values into a preferences record and back under the same six keys.
 * Reading starts from a complete record and replaces it field by field, so one bad entry leaves
 * the others intact. The record holds only the user's own flags: the system's are merged into a
 * separate result, so they are not stored as the user's choice.
 */
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinPreferences.h"

namespace hv {

namespace {

std::optional<std::string_view> textAt(const platform::Value::Dictionary& values, std::string_view key)
{
    const auto found = values.find(key);
    if (found == values.end())
        return std::nullopt;
    // The view borrows the stored text, so it must not outlive the dictionary.
    if (const auto* text = found->second.text())
        return std::string_view(*text);
    return std::nullopt;
}

bool flagAt(const platform::Value::Dictionary& values, std::string_view key, bool fallback)
{
    const auto found = values.find(key);
    if (found == values.end())
        return fallback;
    return found->second.boolean().value_or(fallback);
}

} // namespace

HVSkinPreferences::HVSkinPreferences(HVSkinSelection selection)
    : selection(selection)
{
}

HVSkinPreferences::HVSkinPreferences(const platform::Value::Dictionary& values, bool existingInstallation,
    HVSkinSelection existingSelection)
    : HVSkinPreferences(existingInstallation ? existingSelection : defaults().selection)
{
    if (values.empty())
        return;
    // Each field's present value is its own fallback: a known family beside an unknown appearance
    // is kept, and only the appearance comes from the selection set above.
    selection = HVSkinSelection(textAt(values, familyKey), textAt(values, appearanceKey), selection);
    animateAurora = flagAt(values, animateAuroraKey, animateAurora);
    increaseContrast = flagAt(values, increaseContrastKey, increaseContrast);
    reduceTransparency = flagAt(values, reduceTransparencyKey, reduceTransparency);
    reduceMotion = flagAt(values, reduceMotionKey, reduceMotion);
}

const HVSkinPreferences& HVSkinPreferences::defaults()
{
    // Uses the one-argument constructor, since the dictionary one may itself call defaults() while
    // this static is still being built.
    static const HVSkinPreferences value(HVSkinSelection(HVSkinFamily::chrome, HVSkinAppearance::system));
    return value;
}

platform::Value::Dictionary HVSkinPreferences::storedValues() const
{
    return {
        { familyKey, platform::Value(rawValue(selection.family)) },
        { appearanceKey, platform::Value(rawValue(selection.appearance)) },
        { animateAuroraKey, platform::Value(animateAurora) },
        { increaseContrastKey, platform::Value(increaseContrast) },
        { reduceTransparencyKey, platform::Value(reduceTransparency) },
        { reduceMotionKey, platform::Value(reduceMotion) },
    };
}

HVSkinDisplayOptions HVSkinPreferences::effective(const HVSkinDisplayOptions& system) const
{
    // Each flag is an OR, so a user's false cannot switch off what the system asks for.
    return { increaseContrast || system.increaseContrast, reduceTransparency || system.reduceTransparency,
        reduceMotion || system.reduceMotion };
}

} // namespace hv
