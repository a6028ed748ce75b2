#pragma once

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

// The single source of the Cellfall settings' ranges and defaults (closed ranges).
struct CellfallDefinition {
    CellfallDefinition() = delete;
    using Range = HVStoredValue::Range;
    static constexpr Range densityRange { 0, 98 };
    static constexpr Range eraseRange { 1000, 25000 };
    static constexpr Range rateRange { 10, 100 };
    static constexpr std::int64_t densityDefault = 75;
    static constexpr std::int64_t eraseDefault = 10000;
    static constexpr std::int64_t rateDefault = 35;
    static constexpr bool classicDefault = false;
};

// The Cellfall settings. A plain value; equal when all four fields are.
struct CellfallSettings {
    using Reader = std::function<std::optional<platform::Value>(const std::string& key)>;

    static constexpr const char* densityKey = "CellfallDensity";
    static constexpr const char* eraseKey = "CellfallEraseFreq";
    static constexpr const char* rateKey = "CellfallFrameRate";
    static constexpr const char* classicKey = "CellfallClassicSize";

    // "Empty space": a growth step whose roll (0…99) is at or below it erases.
    std::int64_t density = CellfallDefinition::densityDefault;
    // Steps in one growth cycle.
    std::int64_t eraseFrequency = CellfallDefinition::eraseDefault;
    // Growth steps per second, also the frame rate.
    std::int64_t frameRate = CellfallDefinition::rateDefault;
    // Tiles at their native 26 points instead of scaled to the screen.
    bool classicSize = CellfallDefinition::classicDefault;

    CellfallSettings() = default;
    // Reads with repair; never fails. A zero step count or rate counts as missing.
    explicit CellfallSettings(const Reader& read);
    // The defaults, made once (the capture renderer's settings).
    static const CellfallSettings& defaults();

    // Writes the four values as they are; synchronizes screen-saver defaults.
    // The error when their file could not be written.
    [[nodiscard]] platform::ErrorOrSuccess save(platform::UserDefaults& to) const;

    friend bool operator==(const CellfallSettings&, const CellfallSettings&) = default;
};

} // namespace hv
