#pragma once

#include "EffectDefinitions/RainbowBeamfanTuning.h"
#include "HVCoreScreenSaver/Runtime/HVStoredValue.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class UserDefaults;
}

namespace hv {

// The single source of the Beamfan settings' ranges and defaults (closed ranges).
struct BeamfanDefinition {
    BeamfanDefinition() = delete;
    using Range = HVStoredValue::Range;
    static constexpr Range rateRange { 10, 100 };
    static constexpr Range eraseRange { 10, 2000 };
    static constexpr Range countRange { 0, 20 };
    static constexpr std::int64_t rateDefault = 75;
    static constexpr std::int64_t eraseDefault = 400;
    static constexpr std::int64_t countDefault = 0;
    static constexpr bool classicDefault = false;
    static constexpr Range rainbowCountRange { 1, 14 };
    static constexpr Range rainbowPercentRange { 50, 150 };
    static constexpr std::int64_t rainbowCountDefault = 7;
    static constexpr std::int64_t rainbowPercentDefault = 100;
};

enum class BeamfanAppearance { classic, rainbow };
// "classic" or "rainbow".
std::string rawValue(BeamfanAppearance appearance);

// The eight Beamfan settings. A plain value.
struct BeamfanSettings {
    using Reader = std::function<std::optional<platform::Value>(const std::string& key)>;

    static constexpr const char* rateKey = "BeamfanFrameRate";
    static constexpr const char* eraseKey = "FramesBetweenErases";
    static constexpr const char* countKey = "NumberOfBeams";
    static constexpr const char* classicKey = "BeamfanClassicStyle";
    static constexpr const char* appearanceKey = "BeamfanAppearance";
    static constexpr const char* rainbowCountKey = "BeamfanRainbowCount";
    static constexpr const char* rainbowSpeedKey = "BeamfanRainbowSpeedPercent";
    static constexpr const char* rainbowWidthKey = "BeamfanRainbowWidthPercent";

    std::int64_t frameRate = BeamfanDefinition::rateDefault;
    // Classic beam steps between two erases.
    std::int64_t resetFrames = BeamfanDefinition::eraseDefault;
    // Classic beams; 0 draws a random number per erase cycle.
    std::int64_t beamCount = BeamfanDefinition::countDefault;
    // Crisp classic look: no antialiasing, no glow, one-point lines.
    bool classicStyle = BeamfanDefinition::classicDefault;
    BeamfanAppearance appearance = BeamfanAppearance::rainbow;
    std::int64_t rainbowCount = BeamfanDefinition::rainbowCountDefault;
    std::int64_t rainbowSpeed = BeamfanDefinition::rainbowPercentDefault;
    std::int64_t rainbowWidth = BeamfanDefinition::rainbowPercentDefault;

    BeamfanSettings() = default;
    // Reads each key once, in order, with repair; never fails.
    explicit BeamfanSettings(const Reader& read);
    // Every field at its default, made once.
    static const BeamfanSettings& defaults();

    // Writes the eight fields as they stand; synchronizes screen-saver defaults.
    // The error when their file could not be written.
    [[nodiscard]] platform::ErrorOrSuccess save(platform::UserDefaults& to) const;

    // The production tuning with this record's channel count and width.
    RainbowBeamfanTuning rainbowTuning() const;

    friend bool operator==(const BeamfanSettings&, const BeamfanSettings&) = default;
};

} // namespace hv
