#pragma once

#include <cstdint>

namespace hv {

// The frame record a saver view hands to its renderer for every frame it
// draws, and that frame capture builds from a request. A renderer computes its
// picture from these three values alone, so any frame can be drawn again.
struct HVFrame {
    // Renderer frames advanced since the view was created or its renderer last
    // restarted; in a capture, the requested frame index.
    std::uint64_t index = 0;
    // Frames per second at which this frame is shown, as the renderer reports
    // it (not clamped); in a capture, the requested rate.
    std::int64_t rate = 0;
    // One random value per saver view, or the requested seed in a capture.
    std::uint64_t seed = 0;
};

} // namespace hv
