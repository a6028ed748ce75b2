#pragma once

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

// The single source of the Tilesplit setting's range and defaults.
struct TilesplitDefinition {
    TilesplitDefinition() = delete;
    static constexpr double intervalMinimum = 0.01; // seconds
    static constexpr double intervalMaximum = 10;
    static constexpr double intervalDefault = 2;
    static constexpr bool classicDefault = false;
};

// The Tilesplit settings: the time between patterns, kept in whole
// milliseconds, and the classic layout scale. The option panel's slider is
// logarithmic over the three decades of the range. A plain value.
struct TilesplitSettings {
    using Reader = std::function<std::optional<platform::Value>(const std::string& key)>;

    static constexpr const char* intervalKey = "TilesplitPatternIntervalSeconds";
    static constexpr const char* classicKey = "TilesplitClassicScale";

    std::int64_t milliseconds = 2000;
    bool classicScale = TilesplitDefinition::classicDefault;

    TilesplitSettings() = default;
    // Reads with repair; never fails: unreadable or non-finite values give
    // the default, others are clamped and rounded to whole milliseconds.
    explicit TilesplitSettings(const Reader& read);
    // The defaults, made once (the capture renderer's settings).
    static const TilesplitSettings& defaults();

    // Seconds. Writing a value that is not finite gives the default; any
    // other is clamped to the range and rounded half away from zero.
    double patternInterval() const;
    void setPatternInterval(double seconds);
    std::uint64_t intervalMilliseconds() const { return static_cast<std::uint64_t>(milliseconds); }
    // 0 at 10 ms, 1/3 at 100 ms, 2/3 at 1 s, 1 at 10 s.
    double sliderPosition() const;
    void setSliderPosition(double position);

    // Writes both settings; synchronizes screen-saver defaults.
    // The error when their file could not be written.
    [[nodiscard]] platform::ErrorOrSuccess save(platform::UserDefaults& to) const;

    friend bool operator==(const TilesplitSettings&, const TilesplitSettings&) = default;
};

} // namespace hv
