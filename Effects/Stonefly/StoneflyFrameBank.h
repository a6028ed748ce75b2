#pragma once

#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class BitmapContext;
class GraphicsContext;
}

namespace hv {

// The frames of one animation, held in the smallest form they draw from
// exactly. A sprite covers a round part of its square and is shaded in a few
// thousand colours at most, so a frame keeps, row by row, only the run from
// its first to its last pixel that is not transparent, each pixel an index
// into the colours of its bank: about a quarter of the decoded bytes. To be
// drawn, a frame is laid back into a bitmap of its own size (a Canvas, one
// per renderer) and drawn from there, pixel for pixel as its decoded image.
// A frame that cannot be held so (pixels in another order, a point size no
// bitmap gives, more colours than an index holds) is kept as decoded.
// Never changed once built; draw() changes only the canvas it is given.
class StoneflyFrameBank {
public:
    // Makes a bank frame by frame, so that only one decoded frame need be
    // held at a time.
    class Builder;

    // A bitmap that the frames of one bank are laid into to be drawn, with
    // the frame it holds.
    struct Canvas {
        std::unique_ptr<platform::BitmapContext> bitmap;
        std::size_t laid = none;
        Canvas();
        Canvas(Canvas&&) noexcept;
        Canvas& operator=(Canvas&&) noexcept;
        ~Canvas();
    };

    std::size_t count() const { return m_frames.size(); }
    platform::Size pointSize(std::size_t frame) const { return m_frames[frame].pointSize; }
    // The frame as it was decoded: the same size, point size and pixels.
    platform::Image image(std::size_t frame) const;

    // Draws `frame` into `dest` as context.drawImage(image(frame), dest) does,
    // through `canvas` (made or remade as the frame's size needs).
    void draw(platform::GraphicsContext& context, std::size_t frame, const platform::Rect& dest, Canvas& canvas) const;

private:
    static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t mostColours = std::size_t(std::numeric_limits<std::uint16_t>::max()) + 1;

    // The pixels of one row from `left` on, `width` of them, at `first` in
    // the bank's indices; every other pixel of the row is transparent.
    struct Run {
        std::uint16_t left = 0;
        std::uint16_t width = 0;
        std::uint32_t first = 0;
    };
    struct Frame {
        int pixelWidth = 0;
        int pixelHeight = 0;
        platform::Size pointSize;
        double scale = 1; // pixels per point
        std::vector<Run> rows; // top row first
        std::optional<platform::Image> decoded; // a frame kept as it was decoded
    };

    static std::optional<double> canvasScale(const platform::Image& frame);
    void lay(std::size_t frame, Canvas& canvas) const;

    std::vector<std::uint32_t> m_colours; // premultiplied 0xAARRGGBB words
    std::vector<std::uint16_t> m_indices;
    std::vector<Frame> m_frames;
};

class StoneflyFrameBank::Builder {
public:
    // Adds the bank's next frame; the decoded image may go at once.
    void append(const platform::Image& frame);
    StoneflyFrameBank finish() &&;

private:
    bool appendRuns(const platform::Image& frame, Frame& held);
    // The index of `colour` in the bank's list, added when new; none when
    // the list is full.
    std::optional<std::uint16_t> indexOf(std::uint32_t colour);
    void rehash(std::size_t slots);

    StoneflyFrameBank m_bank;
    // Only while building: the bank's colours by hash (open addressing, a
    // power of two slots at most half full), each slot its colour's index
    // plus one, or 0 when empty. A hundred thousand pixels a bank go through
    // it, so it keeps the load cheap.
    std::vector<std::uint32_t> m_slots;
};

} // namespace hv
