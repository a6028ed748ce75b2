/*
 * Loads Beamfan's settings through a reader function, saves them to a defaults store and derives
 * the rainbow tuning from them. Numbers are read with the default and range of the definition, and
 * the same keys serve reading and saving, so a saved set can be loaded again.
 */
#include "EffectDefinitions/BeamfanDefinition.h"

#include "HVCoreScreenSaver/Runtime/HVStoredValue.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"

namespace hv {

namespace {

std::optional<platform::Value> lookUp(const BeamfanSettings::Reader& read, const char* key)
{
    // An empty reader is not called; every key then counts as not stored.
    return read ? read(key) : std::nullopt;
}

std::int64_t readInteger(const BeamfanSettings::Reader& read, const char* key, std::int64_t fallback, BeamfanDefinition::Range range,
    bool zeroIsMissing)
{
    return HVStoredValue::setting(lookUp(read, key), fallback, range, zeroIsMissing);
}

} // namespace

std::string rawValue(BeamfanAppearance appearance)
{
    // The reading constructor compares with "classic", so the two spellings must stay the same.
    return appearance == BeamfanAppearance::classic ? "classic" : "rainbow";
}

BeamfanSettings::BeamfanSettings(const Reader& read)
{
    using D = BeamfanDefinition;
    frameRate = readInteger(read, rateKey, D::rateDefault, D::rateRange, true);
    resetFrames = readInteger(read, eraseKey, D::eraseDefault, D::eraseRange, true);
    // Unlike the other numbers, a beam count of 0 is a real choice (random), so it must not be
    // taken as missing.
    beamCount = readInteger(read, countKey, D::countDefault, D::countRange, false);
    classicStyle = HVStoredValue::flag(lookUp(read, classicKey));
    const std::optional<platform::Value> look = lookUp(read, appearanceKey);
    const std::string* lookText = look ? look->text() : nullptr;
    // Only the exact text "classic" selects the classic look; a missing value, another type or
    // another text gives rainbow.
    appearance = lookText && *lookText == "classic" ? BeamfanAppearance::classic : BeamfanAppearance::rainbow;
    rainbowCount = readInteger(read, rainbowCountKey, D::rainbowCountDefault, D::rainbowCountRange, true);
    rainbowSpeed = readInteger(read, rainbowSpeedKey, D::rainbowPercentDefault, D::rainbowPercentRange, true);
    rainbowWidth = readInteger(read, rainbowWidthKey, D::rainbowPercentDefault, D::rainbowPercentRange, true);
}

const BeamfanSettings& BeamfanSettings::defaults()
{
    static const BeamfanSettings shared;
    return shared;
}

platform::ErrorOrSuccess BeamfanSettings::save(platform::UserDefaults& to) const
{
    // The fields are written as they are, with no range check at this point.
    to.setInteger(frameRate, rateKey);
    to.setInteger(resetFrames, eraseKey);
    to.setInteger(beamCount, countKey);
    to.setBool(classicStyle, classicKey);
    (void)to.setObject(platform::Value(rawValue(appearance)), appearanceKey); // a text is always storable
    to.setInteger(rainbowCount, rainbowCountKey);
    to.setInteger(rainbowSpeed, rainbowSpeedKey);
    to.setInteger(rainbowWidth, rainbowWidthKey);
    // Only a screen saver store is synchronized here, and its result is the one failure a caller
    // can receive; for other stores success means that the values were set.
    if (auto* screenSaverDefaults = dynamic_cast<platform::ScreenSaverDefaults*>(&to))
        return screenSaverDefaults->synchronize();
    return platform::Success {};
}

RainbowBeamfanTuning BeamfanSettings::rainbowTuning() const
{
    RainbowBeamfanTuning tuning = RainbowBeamfanTuning::productionDefaults();
    tuning.channels = static_cast<double>(rainbowCount);
    // The width is a percentage of the production width: 50 gives half of it. Converting to double
    // first keeps the fraction.
    tuning.width = RainbowBeamfanTuning::productionDefaults().width * static_cast<double>(rainbowWidth) / 100;
    return tuning;
}

} // namespace hv
