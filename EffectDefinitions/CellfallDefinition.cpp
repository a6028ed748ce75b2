/*
 * Moves the four Cellfall settings between a key-value store and a plain record. Reading sends
 * each integer through one helper with its fallback and range, and the flag through a separate
 * call; saving sets all four keys before it synchronizes.
 */
#include "EffectDefinitions/CellfallDefinition.h"

#include "HVCoreScreenSaver/Runtime/HVStoredValue.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"


namespace hv {

namespace {

// An empty reader counts as no stored value, because calling an empty std::function would throw.
std::int64_t readInteger(const CellfallSettings::Reader& read, const char* key, std::int64_t fallback,
    CellfallDefinition::Range range, bool zeroIsMissing)
{
    return HVStoredValue::setting(read ? read(key) : std::nullopt, fallback, range, zeroIsMissing);
}

} // namespace

// Density alone accepts a stored 0, which lies inside its range of 0 to 98.
CellfallSettings::CellfallSettings(const Reader& read)
    : density(readInteger(read, densityKey, CellfallDefinition::densityDefault, CellfallDefinition::densityRange, false))
    , eraseFrequency(readInteger(read, eraseKey, CellfallDefinition::eraseDefault, CellfallDefinition::eraseRange, true))
    , frameRate(readInteger(read, rateKey, CellfallDefinition::rateDefault, CellfallDefinition::rateRange, true))
{
    classicSize = HVStoredValue::flag(read ? read(classicKey) : std::nullopt);
}

const CellfallSettings& CellfallSettings::defaults()
{
    static const CellfallSettings shared;
    return shared;
}

platform::ErrorOrSuccess CellfallSettings::save(platform::UserDefaults& to) const
{
    to.setInteger(density, densityKey);
    to.setInteger(eraseFrequency, eraseKey);
    to.setInteger(frameRate, rateKey);
    to.setBool(classicSize, classicKey);
    // Other stores have no synchronize step here and report success at once.
    if (auto* screenSaverDefaults = dynamic_cast<platform::ScreenSaverDefaults*>(&to))
        return screenSaverDefaults->synchronize();
    return platform::Success {};
}

} // namespace hv
