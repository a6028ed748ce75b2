/*
 * Builds one shared preset from positional values, which must follow the order of the struct's
 * fields.
 */
#include "Frameworks/HVBrandingKit/Water/HVWaterConfiguration.h"

namespace hv {

const HVWaterConfiguration& HVWaterConfiguration::pebblerun()
{
    static const HVWaterConfiguration preset {
        60, 1, 0.96875f, 450, 9, 6, 30, 15, 0, 0, HVWaterDropFrequency::disabled(), 0.02f, 0.45f, HVWaterColorRamp::pebblerunPurple(),
    };
    return preset;
}

} // namespace hv
