#pragma once

#include <memory>

namespace platform {
class GPUTexture;
}

namespace hv {

// The three height fields of the water, taking turns each frame.
struct HVWaterHeightTextures {
    std::shared_ptr<platform::GPUTexture> previous;
    std::shared_ptr<platform::GPUTexture> current;
    std::shared_ptr<platform::GPUTexture> next;
};

} // namespace hv
