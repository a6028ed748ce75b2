/*
 * Turns equally sized pictures into an animated PNG, gathered in memory or sent to a file. The
 * steps share one State: encode() compares a picture with the stored canvas, compresses the
 * rectangle that differs and moves the canvas on; write() wraps the result in numbered chunks;
 * finishing adds the trailer and patches the header laid down at construction. Since an encoded
 * frame builds on the one encoded before it, results have to be written in encoding order. Chunks
 * collect in one buffer, which is emptied into the file after each frame, or grows into the whole
 * animation when there is no file.
 */
#include "Platform/Graphics/APNGWriter.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/PNGEncoder.h"

#include "Platform/Foundation/OutputFile.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Frame data is split into chunks no larger than this.
constexpr std::size_t maxChunkData = 1u << 20;
// Where acTL's frame count and the chunk's CRC stand: after the signature
// (8 bytes) and IHDR (25), past acTL's length and type.
constexpr std::size_t frameCountOffset = 8 + 25 + 8;
// The frame count starts at byte 41 and the loop count at 45, so the CRC starts at 49.
constexpr std::size_t actlCRCOffset = frameCountOffset + 8;

// Disposal none leaves a frame's result standing, which is what lets the next frame be stored as a
// difference from the canvas.
enum : std::uint8_t { disposeNone = 0, blendSource = 0, blendOver = 1 };

// The output's own failures in this module's vocabulary.
ErrorOrSuccess asWriteFailure(ErrorOrSuccess outcome)
{
    if (outcome)
        return outcome;
    // The description is kept while the code becomes writeFailed.
    return makeImageIOError(ImageIOError::writeFailed, outcome.error().description);
}

// The canvas as the last encoded frame left it, in that frame's own layout.
struct Canvas {
    std::vector<std::uint8_t> pixels;
    PremultipliedRows::Layout layout = PremultipliedRows::Layout::rgba8;
    bool valid = false;
};

// Where `rows` differs from the canvas, or nothing when it does not.
std::optional<PixelRegion> changedRegion(const Canvas& canvas, const PremultipliedRows& rows)
{
    // Canvas rows are packed, while the frame's may lie further apart, so the two are stepped
    // separately and padding is not compared.
    const std::size_t rowBytes = std::size_t(rows.width) * 4;
    auto canvasRow = [&](int y) { return canvas.pixels.data() + std::size_t(y) * rowBytes; };
    auto frameRow = [&](int y) { return rows.base + y * rows.bytesPerRow; };
    int top = 0;
    while (top < rows.height && std::memcmp(canvasRow(top), frameRow(top), rowBytes) == 0)
        ++top;
    if (top == rows.height)
        return std::nullopt;
    int bottom = rows.height - 1;
    // Row top is known to differ, so the search can stop there and the region keeps at least one
    // row.
    while (bottom > top && std::memcmp(canvasRow(bottom), frameRow(bottom), rowBytes) == 0)
        --bottom;
    // The span starts empty and each row can only widen it. In a picture ten pixels wide, if row 3
    // differs in columns 4 to 6 and row 5 in column 2, left ends at 2 and right at 6, giving x 2,
    // y 3, width 5, height 3.
    int left = rows.width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* a = canvasRow(y);
        const std::uint8_t* b = frameRow(y);
        int x = 0;
        // Stops at the best left edge so far, since pixels beyond it cannot move the edge
        // outwards; the scan from the right does the same.
        while (x < left && std::memcmp(a + x * 4, b + x * 4, 4) == 0)
            ++x;
        left = std::min(left, x);
        if (x == rows.width)
            continue; // this row is unchanged
        int last = rows.width - 1;
        while (last > right && std::memcmp(a + last * 4, b + last * 4, 4) == 0)
            --last;
        right = std::max(right, last);
    }
    return PixelRegion { left, top, right - left + 1, bottom - top + 1 };
}

} // namespace

struct APNGWriter::State {
    int width = 0;
    int height = 0;
    std::uint32_t loops = 0;
    std::uint32_t framesWritten = 0;
    // The next number for fcTL and fdAT chunks, which share one series in file order.
    std::uint32_t sequence = 0;
    bool finished = false;
    PNGEncoder encoder { PNGEncoder::Effort::fast };
    Canvas canvas;
    std::vector<std::uint8_t> output; // the whole file (in memory) or what waits to be written
    // Its presence decides the mode: without a file flush() does nothing, so output still begins
    // with the signature when end() patches it by offset.
    std::optional<OutputFile> file;

    ErrorOrSuccess flush()
    {
        if (!file || output.empty())
            return Success {};
        auto written = file->append(output);
        output.clear();
        return asWriteFailure(written);
    }

    // Writes IEND and fills in acTL's frame count: in the bytes kept in
    // memory, or in the file (everything flushed, nothing committed).
    ErrorOrSuccess end()
    {
        if (finished)
            return makeImageIOError(ImageIOError::encodingFailed, "The animation is already finished.");
        // Checked before finished is set, so a writer refused here can still take frames.
        if (framesWritten == 0)
            return makeImageIOError(ImageIOError::encodingFailed, "An animated PNG needs at least one frame.");
        // Set ahead of the steps that can fail, so a failed end cannot be repeated and append a
        // second IEND.
        finished = true;
        PNGEncoder::putChunk(output, "IEND", {});
        // A PNG chunk's CRC covers its type as well as its data, so the four letters lead the
        // buffer; the count is then bytes 4 to 7.
        std::vector<std::uint8_t> actl { 'a', 'c', 'T', 'L' };
        PNGEncoder::putU32(actl, framesWritten);
        PNGEncoder::putU32(actl, loops);
        std::vector<std::uint8_t> crc;
        PNGEncoder::putU32(crc, PNGEncoder::crc(actl));
        if (!file) {
            std::copy(actl.begin() + 4, actl.begin() + 8, output.begin() + frameCountOffset);
            std::copy(crc.begin(), crc.end(), output.begin() + actlCRCOffset);
            return Success {};
        }
        if (auto flushed = flush(); !flushed)
            return flushed.error();
        if (auto patched = asWriteFailure(file->overwrite(frameCountOffset, std::span(actl).subspan(4, 4))); !patched)
            return patched.error();
        return asWriteFailure(file->overwrite(actlCRCOffset, crc));
    }

    ErrorOr<EncodedFrame> encode(const PremultipliedRows& rows)
    {
        if (finished)
            return makeImageIOError(ImageIOError::encodingFailed, "The animation is already finished.");
        // Comparing and copying below step through canvas and frame with the same dimensions, so a
        // mismatch has to be refused first.
        if (rows.width != width || rows.height != height)
            return makeImageIOError(ImageIOError::encodingFailed, "An animation frame is " + std::to_string(rows.width) + " × " + std::to_string(rows.height) + " pixels; the animation is " + std::to_string(width) + " × " + std::to_string(height) + ".");
        PixelRegion region { 0, 0, width, height };
        // Bytes in different layouts cannot be compared directly. After a change of layout, as for
        // the first frame, the whole picture is encoded and replaces the canvas.
        const bool comparable = canvas.valid && canvas.layout == rows.layout;
        std::optional<std::span<const std::uint8_t>> compressed;
        bool over = false;
        if (comparable) {
            // An identical picture still needs a frame to carry its delay, and a frame cannot be
            // empty, so one pixel is encoded.
            region = changedRegion(canvas, rows).value_or(PixelRegion { 0, 0, 1, 1 });
            // Opaque changes are drawn over the canvas, everything unchanged
            // left transparent: mostly nothing, which costs next to nothing.
            const PremultipliedRows previous { canvas.pixels.data(), rows.width * std::ptrdiff_t(4), rows.width, rows.height, rows.layout };
            compressed = encoder.compressChanges(rows, previous, region);
            over = compressed.has_value();
        }
        // Reached without a comparable canvas, or when compressChanges() gave no stream; the
        // region's pixels are then stored in full and replace what they cover.
        if (!compressed)
            compressed = encoder.compress(rows, region);
        // Returning before the canvas is touched keeps the next comparison against the last frame
        // that was encoded successfully.
        if (compressed->empty())
            return makeImageIOError(ImageIOError::encodingFailed, "An animation frame could not be compressed.");
        // Keep the canvas for the next frame: only the changed rows moved.
        const std::size_t rowBytes = std::size_t(width) * 4;
        canvas.pixels.resize(rowBytes * std::size_t(height));
        // With rows 3 to 5 changed, region.y is 3 and the height 3, so rows 3, 4 and 5 are copied.
        // The canvas moves on here and not in write(), which is why a skipped frame would spoil
        // those after it.
        const int firstRow = comparable ? region.y : 0;
        const int lastRow = comparable ? region.y + region.height : height;
        for (int y = firstRow; y < lastRow; ++y)
            std::memcpy(canvas.pixels.data() + std::size_t(y) * rowBytes, rows.base + y * rows.bytesPerRow, rowBytes);
        canvas.layout = rows.layout;
        canvas.valid = true;
        return EncodedFrame { region.x, region.y, region.width, region.height, over, { compressed->begin(), compressed->end() } };
    }
};

// Takes a State whose size and loop count are already set, because both go into the header here.
// The header stays in output until the first flush().
APNGWriter::APNGWriter(std::unique_ptr<State> state)
    : m_state(std::move(state))
{
    State& s = *m_state;
    s.output.assign(std::begin(PNGEncoder::signature), std::end(PNGEncoder::signature));
    PNGEncoder::putHeader(s.output, s.width, s.height);
    std::vector<std::uint8_t> actl;
    PNGEncoder::putU32(actl, 0); // the frame count, filled in by finish()
    PNGEncoder::putU32(actl, s.loops);
    PNGEncoder::putChunk(s.output, "acTL", actl);
}

// The moves and the destructor are defined here because unique_ptr needs the complete State to
// delete it, and the header only declares that type.
APNGWriter::APNGWriter(APNGWriter&&) noexcept = default;
APNGWriter& APNGWriter::operator=(APNGWriter&&) noexcept = default;
APNGWriter::~APNGWriter() = default;

std::optional<APNGWriter> APNGWriter::make(int pixelWidth, int pixelHeight, std::uint32_t loopCount, Compression compression)
{
    if (!Image::sizeIsAllowed(pixelWidth, pixelHeight))
        return std::nullopt;
    auto state = std::make_unique<State>();
    if (compression == Compression::small)
        state->encoder = PNGEncoder(PNGEncoder::Effort::small);
    state->width = pixelWidth;
    state->height = pixelHeight;
    state->loops = loopCount;
    return APNGWriter(std::move(state));
}

ErrorOr<APNGWriter> APNGWriter::create(const std::string& path, int pixelWidth, int pixelHeight, std::uint32_t loopCount, Compression compression)
{
    auto writer = make(pixelWidth, pixelHeight, loopCount, compression);
    if (!writer)
        return makeImageIOError(ImageIOError::encodingFailed, "An animation cannot be " + std::to_string(pixelWidth) + " × " + std::to_string(pixelHeight) + " pixels.");
    auto file = OutputFile::open(path);
    if (!file)
        return makeImageIOError(ImageIOError::writeFailed, file.error().description);
    writer->m_state->file = std::move(*file);
    // Sends the header that make() left in the buffer, so an output that cannot be written is
    // reported before any frame is encoded.
    if (auto flushed = writer->m_state->flush(); !flushed)
        return flushed.error();
    return std::move(*writer);
}

std::size_t APNGWriter::frameCount() const
{
    // Counts written frames; one that is encoded but not yet written is not included.
    return m_state->framesWritten;
}

ErrorOr<APNGWriter::EncodedFrame> APNGWriter::encode(const BitmapContext& frame)
{
    const auto pixels = frame.premultipliedPixels();
    return m_state->encode({ reinterpret_cast<const std::uint8_t*>(pixels.rows), pixels.bytesPerRow, pixels.width, pixels.height, PremultipliedRows::Layout::argb32 });
}

ErrorOr<APNGWriter::EncodedFrame> APNGWriter::encode(const Image& frame)
{
    return m_state->encode(PremultipliedRows::of(frame));
}

ErrorOrSuccess APNGWriter::write(const EncodedFrame& frame, std::uint16_t delayNumerator, std::uint16_t delayDenominator)
{
    State& s = *m_state;
    if (s.finished)
        return makeImageIOError(ImageIOError::encodingFailed, "The animation is already finished.");
    if (s.framesWritten >= 0x7fffffffu / 4)
        return makeImageIOError(ImageIOError::encodingFailed, "The animation has too many frames.");
    const bool first = s.framesWritten == 0;
    // The first frame goes into IDAT, which has to match the size in IHDR, and there is no earlier
    // canvas for it to be drawn over.
    if (first && (frame.x != 0 || frame.y != 0 || frame.width != s.width || frame.height != s.height || frame.drawnOver))
        return makeImageIOError(ImageIOError::encodingFailed, "The first frame of an animation must cover the whole canvas.");
    std::vector<std::uint8_t> fctl;
    PNGEncoder::putU32(fctl, s.sequence++);
    PNGEncoder::putU32(fctl, static_cast<std::uint32_t>(frame.width));
    PNGEncoder::putU32(fctl, static_cast<std::uint32_t>(frame.height));
    PNGEncoder::putU32(fctl, static_cast<std::uint32_t>(frame.x));
    PNGEncoder::putU32(fctl, static_cast<std::uint32_t>(frame.y));
    PNGEncoder::putU16(fctl, delayNumerator);
    PNGEncoder::putU16(fctl, delayDenominator);
    fctl.push_back(disposeNone);
    fctl.push_back(frame.drawnOver ? blendOver : blendSource);
    PNGEncoder::putChunk(s.output, "fcTL", fctl);
    std::vector<std::uint8_t> data;
    // A first frame of 2.5 MiB becomes three IDAT chunks under fcTL number 0. A second of that
    // size takes number 1 for its fcTL and 2, 3 and 4 for its fdAT chunks.
    for (std::size_t offset = 0; offset < frame.compressed.size(); offset += maxChunkData) {
        const auto begin = frame.compressed.begin() + static_cast<std::ptrdiff_t>(offset);
        const auto end = frame.compressed.begin() + static_cast<std::ptrdiff_t>(std::min(frame.compressed.size(), offset + maxChunkData));
        data.clear();
        // The sequence number precedes the data, so an fdAT chunk can hold four bytes more than
        // maxChunkData.
        if (!first)
            PNGEncoder::putU32(data, s.sequence++);
        data.insert(data.end(), begin, end);
        PNGEncoder::putChunk(s.output, first ? "IDAT" : "fdAT", data);
    }
    ++s.framesWritten;
    return s.flush();
}

ErrorOrSuccess APNGWriter::addFrame(const Image& frame, std::uint16_t delayNumerator, std::uint16_t delayDenominator)
{
    auto encoded = encode(frame);
    if (!encoded)
        return encoded.error();
    return write(*encoded, delayNumerator, delayDenominator);
}

ErrorOr<std::vector<std::uint8_t>> APNGWriter::finish()
{
    State& s = *m_state;
    if (!s.file) {
        if (auto ended = s.end(); !ended)
            return ended.error();
        // finished stays set after the bytes are moved out, so later calls to encode, write or
        // finish are refused.
        return std::move(s.output);
    }
    auto file = finishUncommitted();
    if (!file)
        return file.error();
    if (auto committed = asWriteFailure(file->commit()); !committed)
        return committed.error();
    return std::vector<std::uint8_t> {};
}

ErrorOr<OutputFile> APNGWriter::finishUncommitted()
{
    State& s = *m_state;
    // A writer that is already finished passes this test so that end() can report it. Once end()
    // succeeds, a file is therefore present.
    if (!s.file && !s.finished)
        return makeImageIOError(ImageIOError::encodingFailed, "An animation kept in memory has no file to finish.");
    if (auto ended = s.end(); !ended)
        return ended.error();
    OutputFile file = std::move(*s.file);
    // Moving from the optional's value leaves the optional engaged, so it is cleared explicitly.
    s.file.reset();
    return file;
}

} // namespace platform
