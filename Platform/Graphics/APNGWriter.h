#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/Image.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// Writes an animated PNG: IHDR, acTL, then per frame fcTL and the frame's
// data (IDAT for the first frame, so plain PNG readers show it; fdAT after),
// IEND. Every frame covers the whole canvas. The frame count in acTL is only
// known at the end, so frames are kept compressed until finish().
// [any thread] One writer is used by one thread at a time.
class APNGWriter {
public:
    // Empty when the canvas size is not allowed (Image::sizeIsAllowed).
    // loopCount 0 loops forever.
    static std::optional<APNGWriter> make(int pixelWidth, int pixelHeight, std::uint32_t loopCount = 0);

    // The frame must have the canvas's pixel size. The delay is a fraction
    // delayNumerator / delayDenominator of a second (a denominator of 0 means
    // 1/100 s, as the format says).
    [[nodiscard]] ErrorOrSuccess addFrame(const Image& frame, std::uint16_t delayNumerator, std::uint16_t delayDenominator);
    std::size_t frameCount() const { return m_frames.size(); }

    // The whole file. Fails when no frame was added.
    [[nodiscard]] ErrorOr<std::vector<std::uint8_t>> finish() const;

private:
    APNGWriter(int width, int height, std::uint32_t loops) : m_width(width), m_height(height), m_loops(loops) { }

    struct Frame {
        std::vector<std::uint8_t> compressed; // zlib stream of filtered rows
        std::uint16_t delayNumerator = 0;
        std::uint16_t delayDenominator = 0;
    };

    int m_width;
    int m_height;
    std::uint32_t m_loops;
    std::vector<Frame> m_frames;
};

} // namespace platform
