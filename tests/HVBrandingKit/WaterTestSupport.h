#pragma once

#include "Frameworks/HVBrandingKit/Water/HVWaterRenderer.h"
#include "Platform/GPU/GPUCommandQueue.h"
#include "Platform/GPU/GPUDrawable.h"
#include "Platform/GPU/GPUTexture.h"
#include "tests/Support/GPUTestSupport.h"

#include <cstring>
#include <memory>
#include <vector>

namespace hv::testing {

// A renderer on the test device; fails the test when it cannot be made.
inline std::unique_ptr<HVWaterRenderer> makeWaterRenderer(const std::shared_ptr<platform::GPUDevice>& device)
{
    auto made = HVWaterRenderer::make(device);
    if (auto* failure = std::get_if<HVWaterRendererFailure>(&made)) {
        ADD_FAILURE() << failure->description();
        return nullptr;
    }
    return std::get<std::unique_ptr<HVWaterRenderer>>(std::move(made));
}

// The heights of a field after the GPU has finished with it.
inline std::vector<float> readHeights(HVWaterRenderer& renderer, const platform::GPUTexture& field)
{
    renderer.waitForFrameInFlight();
    auto bytes = renderer.commandQueue()->readBytes(field);
    if (!bytes) {
        ADD_FAILURE() << bytes.error().description;
        return {};
    }
    std::vector<float> heights(bytes->size() / 4);
    std::memcpy(heights.data(), bytes->data(), heights.size() * 4);
    return heights;
}

// A configuration without scheduled drops and with a plain damping.
inline HVWaterConfiguration quietConfiguration(float damping = 0.96875f)
{
    HVWaterConfiguration configuration;
    configuration.damping = damping;
    configuration.dropFrequency = HVWaterDropFrequency::disabled();
    return configuration;
}

} // namespace hv::testing
