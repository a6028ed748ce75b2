#pragma once

namespace hv {

// A colour of the water ramp: red, green, blue, alpha, meaningful in 0...1.
struct HVWaterColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
    friend bool operator==(const HVWaterColor&, const HVWaterColor&) = default;
};

// One stop of a colour ramp. Nothing is clamped here; equality compares the
// floats, so a stop holding a NaN equals nothing.
struct HVWaterColorStop {
    float location = 0;
    HVWaterColor color;
    friend bool operator==(const HVWaterColorStop&, const HVWaterColorStop&) = default;
};

} // namespace hv
