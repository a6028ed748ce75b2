#pragma once

namespace hv {

// What the velvet views read from their surroundings: the display's pixels
// per point, whether the colour scheme asks for more contrast, and whether
// the system asks to reduce motion. Owners set it; tests set it directly.
struct HVVelvetEnvironment {
    double displayScale = 1;
    bool increasedContrast = false;
    bool reduceMotion = false;
    friend bool operator==(const HVVelvetEnvironment&, const HVVelvetEnvironment&) = default;
};

} // namespace hv
