/*
 * Builds both settings on first use and returns the same list afterwards, under the key constants
 * the renderer also passes to its base.
 */
#include "Quotewire/QuotewireConfiguration.h"

namespace hv {

const std::vector<HVControl>& quotewireControls()
{
    static const std::vector<HVControl> controls {
        HVControl(QuotewireKey::wordsPerMinute, "Words per minute", HVControl::Kind::integer(25, 800), 150, {}, true),
        HVControl(QuotewireKey::frameRate, "Frames per second", HVControl::Kind::integer(10, 100), 30, {}, true),
    };
    return controls;
}

} // namespace hv
