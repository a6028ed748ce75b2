#pragma once

#include "Frameworks/HVBrandingKit/Water/HVWaterColorRamp.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterDropFrequency.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gallery {

// The drop schedules and colour ramps a person can pick, by name, in the
// order the keys cycle through them.
struct NamedFrequency {
    std::string name;
    hv::HVWaterDropFrequency frequency;
};
struct NamedRamp {
    std::string name;
    hv::HVWaterColorRamp ramp;
};

const std::vector<NamedFrequency>& waterFrequencies();
const std::vector<NamedRamp>& waterRamps();
std::optional<std::size_t> frequencyIndex(std::string_view name);
std::optional<std::size_t> rampIndex(std::string_view name);

} // namespace gallery
