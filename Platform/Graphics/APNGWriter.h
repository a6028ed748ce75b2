#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/OutputFile.h"
#include "Platform/Graphics/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class BitmapContext;

// Writes an animated PNG: IHDR, acTL, then per frame fcTL and the frame's
// data (IDAT for the first frame, so plain PNG readers show it; fdAT after),
// IEND. The first frame covers the whole canvas; every later one only the
// rectangle that changed since the frame before (at least one pixel), on the
// canvas as it was left (dispose none). When every changed pixel is opaque,
// as in a saver's frames, the rectangle holds only those and is drawn over
// the canvas (blend over; unchanged pixels are transparent); otherwise it
// replaces what it covers (blend source). Either way each decoded picture is
// the frame that was added.
//
// Frames are written out as they come, so a writer holds one picture (the
// canvas to compare the next frame with) however long the animation. The frame
// count in acTL is known only at the end; finish() fills it in.
// [any thread] One writer is used by one thread at a time.
class APNGWriter {
public:
    // How hard frames are compressed: fast for recordings of a run, small
    // (libdeflate) for files meant to be kept, at several times the cost.
    enum class Compression { fast, small };

    // A writer that keeps the file in memory; finish() hands it out.
    // Empty when the canvas size is not allowed (Image::sizeIsAllowed).
    // loopCount 0 loops forever.
    static std::optional<APNGWriter> make(int pixelWidth, int pixelHeight, std::uint32_t loopCount = 0, Compression compression = Compression::fast);
    // A writer that streams into an OutputFile at `path` (a partial file
    // beside it, or a FIFO or device written through); finish() puts it in
    // place. An unfinished file is removed when the writer ends. Fails at
    // once when the path cannot take the output (a directory, say).
    [[nodiscard]] static ErrorOr<APNGWriter> create(const std::string& path, int pixelWidth, int pixelHeight, std::uint32_t loopCount = 0,
        Compression compression = Compression::fast);

    APNGWriter(APNGWriter&&) noexcept;
    APNGWriter& operator=(APNGWriter&&) noexcept;
    ~APNGWriter();

    // A frame compressed and ready to be written once its delay is known.
    struct EncodedFrame {
        int x = 0, y = 0, width = 0, height = 0; // on the canvas, top-left origin
        bool drawnOver = false;                  // blend over (only the changes) or source
        std::vector<std::uint8_t> compressed;    // zlib stream of the filtered rows
    };
    // Encodes the frame against the one encoded before it. Frames must be
    // written in the order they were encoded; the last one encoded may be
    // left unwritten when the animation ends with it.
    [[nodiscard]] ErrorOr<EncodedFrame> encode(const BitmapContext& frame);
    [[nodiscard]] ErrorOr<EncodedFrame> encode(const Image& frame);
    // The delay is a fraction delayNumerator / delayDenominator of a second (a
    // denominator of 0 means 1/100 s, as the format says).
    [[nodiscard]] ErrorOrSuccess write(const EncodedFrame& frame, std::uint16_t delayNumerator, std::uint16_t delayDenominator);

    // encode() then write(). The frame must have the canvas's pixel size.
    [[nodiscard]] ErrorOrSuccess addFrame(const Image& frame, std::uint16_t delayNumerator, std::uint16_t delayDenominator);
    std::size_t frameCount() const;

    // Ends the file. A writer made by make() returns the whole file; one made
    // by create() returns no bytes once the file is in place. Fails when no
    // frame was written; a writer is finished once.
    [[nodiscard]] ErrorOr<std::vector<std::uint8_t>> finish();
    // Ends the file of a writer made by create() without putting it in place:
    // the whole file waits in its partial file, and the caller commits the
    // returned output once its own last checks pass (or drops it, and with it
    // the partial file). Fails as finish() does, and for a writer made by make().
    [[nodiscard]] ErrorOr<OutputFile> finishUncommitted();

private:
    struct State;
    explicit APNGWriter(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

} // namespace platform
