#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureConfiguration.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureResources.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraLoopTimeline.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"
#include "Platform/GPU/GPUSize.h"
#include "Platform/Graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace platform {
class GPUBuffer;
class GPUCommandQueue;
class GPUComputePipeline;
} // namespace platform

namespace hv {

// Frames of the aurora logo animation, off screen at an exact pixel size: the
// ice wordmark artwork drawn at the export width, tinted on the GPU by the
// kernel "hvAuroraCapture" (built from the aurora glass wordmark's own colour
// function, so the logo matches the wordmark on screen) and read back as an
// image. Pixels are RGBA8, premultiplied, sRGB, top row first.
//
// One renderer serves one export; frames may be asked for in any order and
// any number of times. Each frame waits on its own command buffer's fence,
// never on anything delivered to the main run loop, so it runs on any one
// thread at a time whatever the main thread is doing. [one thread at a time]
class HV_EXPORT HVAuroraFrameRenderer {
public:
    static constexpr int maximumWidth = 1440;
    static constexpr int maximumHeight = 1440;
    // The largest artwork read: a file of a larger declared pixel size is
    // refused as soon as its size is read, before any pixel memory is taken,
    // and a larger file before it is read.
    static constexpr int maximumArtworkSide = 8192;
    static constexpr std::size_t maximumArtworkFileBytes = 64u * 1024 * 1024;
    static constexpr const char* kernelName = "hvAuroraCapture";
    static constexpr const char* glassFunctionName = "hvRainbowAuroraGlass";

    // The wordmark at `width` pixels (1...1440) with the height its artwork's
    // aspect gives (at most 1440), the GPU objects, and the pipeline; the
    // first failing step's error (resources absent: bundled()).
    [[nodiscard]] static platform::ErrorOr<std::unique_ptr<HVAuroraFrameRenderer>> make(std::int64_t width,
        const HVAuroraCaptureConfiguration& configuration, std::optional<HVAuroraCaptureResources> resources = std::nullopt);
    ~HVAuroraFrameRenderer();
    HVAuroraFrameRenderer(const HVAuroraFrameRenderer&) = delete;
    HVAuroraFrameRenderer& operator=(const HVAuroraFrameRenderer&) = delete;

    // The plain wordmark at the export size.
    const platform::Image& ice() const { return m_ice; }
    const HVAuroraCaptureConfiguration& configuration() const { return m_configuration; }

    // The frame at `t` seconds of `timeline`. At zero strength (the holds)
    // it is `ice` itself, with no GPU work; otherwise it blocks until the
    // GPU has finished.
    [[nodiscard]] platform::ErrorOr<platform::Image> frame(double t, const HVAuroraLoopTimeline& timeline);
    // The same frame drawn at (border, border) on a transparent picture
    // `border` pixels larger on every side, read back from the GPU straight
    // into place: one copy of the pixels where a frame and then its border
    // would take two. A border of 0 is frame(t, timeline) itself.
    [[nodiscard]] platform::ErrorOr<platform::Image> frame(double t, const HVAuroraLoopTimeline& timeline, int border);

    // The colour's strength at `t`: the timeline's intensity × colorPercent / 100.
    static double amount(double t, const HVAuroraLoopTimeline& timeline, const HVAuroraCaptureConfiguration& configuration);
    // The colour's phase angle at `t`, radians in [0, 2π): the colour cycle
    // starts when the opening hold ends.
    static double phaseAngle(double t, const HVAuroraLoopTimeline& timeline, const HVAuroraCaptureConfiguration& configuration);
    // The thread groups of a frame's dispatch.
    platform::GPUSize threadsPerThreadgroup() const;

private:
    HVAuroraFrameRenderer(platform::Image ice, HVAuroraCaptureConfiguration configuration);
    // The tinted pixels of the frame at `strength` (above 0), in the output
    // buffer until the next frame is drawn.
    platform::ErrorOr<const std::uint8_t*> render(double t, const HVAuroraLoopTimeline& timeline, double strength);

    platform::Image m_ice;
    HVAuroraCaptureConfiguration m_configuration;
    std::shared_ptr<platform::GPUBuffer> m_input;
    std::shared_ptr<platform::GPUBuffer> m_output;
    std::shared_ptr<platform::GPUCommandQueue> m_queue;
    std::shared_ptr<platform::GPUComputePipeline> m_pipeline;
};

} // namespace hv
