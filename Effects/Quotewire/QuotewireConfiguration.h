#pragma once

#include "AboutContent/Shared/HVControl.h"

#include <vector>

namespace hv {

// Keys of the Quotewire settings.
struct QuotewireKey {
    QuotewireKey() = delete;
    static constexpr const char* wordsPerMinute = "QuotewireWPM";
    static constexpr const char* frameRate = "QuotewireFrameRate";
};

// The Quotewire settings list: reading speed, then frame rate.
const std::vector<HVControl>& quotewireControls();

} // namespace hv
