#pragma once

namespace hv {

// One drop, also its GPU format (16 bytes): position in simulation cells
// (column from the left, row from the top), radius in cells, strength.
struct HVWaterDrop {
    struct Position {
        float x = 0;
        float y = 0;
        friend bool operator==(const Position&, const Position&) = default;
    };
    Position position;
    float radius = 0;
    float strength = 0;
    friend bool operator==(const HVWaterDrop&, const HVWaterDrop&) = default;
};
static_assert(sizeof(HVWaterDrop) == 16);

} // namespace hv
