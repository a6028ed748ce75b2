#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace platform {
class GPUCommandBuffer;
class GPUCommandQueue;
class GPUDevice;
class GPURenderPipeline;
class GPUTexture;
} // namespace platform

namespace hv {

// Draws the skin aurora on the GPU: one render pipeline of the framework's
// shader library ("hvSkinAuroraVertex", "hvSkinAuroraFragment") drawing a
// single covering triangle into a drawable's texture, with the phase and the
// appearance as fragment constants. It never changes after it is made; all
// aurora views of the process share one while any of them holds it.
// [main thread]
class HV_EXPORT HVSkinAuroraRenderer {
public:
    enum class Failure {
        device,   // no GPU device was given
        library,  // the shader library or one of its two functions is missing
        pipeline, // the render pipeline cannot be made
        command,  // a command queue, command buffer or render encoder cannot be made
    };
    // The case name, as failures are described in the log.
    static std::string description(Failure failure);

    using Made = std::variant<std::shared_ptr<HVSkinAuroraRenderer>, Failure>;
    using Encoded = std::variant<std::shared_ptr<platform::GPUCommandBuffer>, Failure>;

    // `failure` forces that failure at its step (tests); views pass none.
    static Made make(std::shared_ptr<platform::GPUDevice> device, std::optional<Failure> failure = std::nullopt);
    // The renderer of the process while some view holds one, else a new one
    // on the system's default device, kept weakly for the next view.
    static Made shared();

    // One frame into `texture`, cleared to transparent black first. The
    // command buffer is labelled "Tintshell Aurora" and not committed.
    Encoded encode(const std::shared_ptr<platform::GPUTexture>& texture, double phase, bool light) const;

    // The drawing surface's pixels for a view of `points` at `backing` scale:
    // the longer side at most 1024 pixels, the aspect kept, at least 1 × 1.
    static platform::Size drawableSize(platform::Size points, double backing);
    // The 16 bytes handed to the fragment function: the phase and 1 or 0 for
    // the appearance as 32-bit floats, then two zeros.
    static std::array<std::uint8_t, 16> fragmentConstants(double phase, bool light);

    static constexpr const char* vertexFunctionName = "hvSkinAuroraVertex";
    static constexpr const char* fragmentFunctionName = "hvSkinAuroraFragment";
    static constexpr double maximumDrawableSide = 1024;

    const std::shared_ptr<platform::GPUDevice>& device() const { return m_device; }

private:
    HVSkinAuroraRenderer(std::shared_ptr<platform::GPUDevice> device, std::shared_ptr<platform::GPUCommandQueue> queue,
        std::shared_ptr<platform::GPURenderPipeline> pipeline);

    std::shared_ptr<platform::GPUDevice> m_device;
    std::shared_ptr<platform::GPUCommandQueue> m_queue;
    std::shared_ptr<platform::GPURenderPipeline> m_pipeline;
};

} // namespace hv
