/*
 * Decodes PNG data through libpng and encodes it through PNGEncoder. A decode first checks the
 * signature and the chunk lengths, then lets runDecode fill a ReadState with straight RGBA8, which
 * is premultiplied in place and moved into an Image. libpng errors leave runDecode by longjmp, so
 * results and failure reasons travel in that state, which decode owns. Both encoders hand
 * premultiplied rows to encodeRows.
 */
#include "Platform/Graphics/PNGCodec.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/PNGEncoder.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <png.h>

namespace platform::PNGCodec {

namespace {

constexpr std::uint8_t signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
constexpr double metresPerInch = 0.0254;

// Everything a decode keeps across libpng's longjmp lives here, in memory the
// jump cannot leave stale.
struct ReadState {
    std::span<const std::uint8_t> bytes;
    // Never exceeds bytes.size(), which readBytes relies on when it subtracts.
    std::size_t offset = 0;
    bool ranOut = false;
    std::string message;
    std::vector<std::uint8_t> pixels;
    // Points into `pixels`, so that vector must not be resized once these are set.
    std::vector<png_bytep> rows;
    int width = 0;
    int height = 0;
    Size pointSize;
    ImageSizeLimit limit;
    std::optional<Error> refusal; // a problem found by our own checks
};

// libpng requires that an error handler does not return. The first message is kept, and the jump
// lands at the setjmp in runDecode.
void onError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    if (state && state->message.empty())
        state->message = message ? message : "unknown error";
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) { }

void readBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    // Comparing with what is left, rather than adding to the offset, cannot overflow. The flag is
    // set before png_error because that call does not come back.
    if (length > state->bytes.size() - state->offset) {
        state->ranOut = true;
        png_error(png, "the data ends early");
    }
    std::memcpy(out, state->bytes.data() + state->offset, length);
    state->offset += length;
}

Size pointSizeFromPHYs(png_structp png, png_infop info, int width, int height)
{
    png_uint_32 xppm = 0, yppm = 0;
    int unit = 0;
    const Size pixels { double(width), double(height) };
    // Without a usable physical size one pixel counts as one point.
    if (!png_get_pHYs(png, info, &xppm, &yppm, &unit) || unit != PNG_RESOLUTION_METER || xppm == 0 || yppm == 0)
        return pixels;
    // Pixels per metre cannot hold a whole dpi exactly (144 dpi is stored as
    // 5669 and reads back as 143.99); rounding keeps a 2x image at exactly
    // half its pixel size, so cells cropped from it stay whole.
    const double xdpi = std::max(1.0, std::round(xppm * metresPerInch)), ydpi = std::max(1.0, std::round(yppm * metresPerInch));
    // There are 72 points to an inch, so 200 pixels at 144 dpi give 100 points. The floor of 1 dpi
    // above prevents a division by zero: 1 pixel per metre would round to 0 dpi.
    const Size points { width * 72.0 / xdpi, height * 72.0 / ydpi };
    if (!(points.width > 0 && points.height > 0 && std::isfinite(points.width) && std::isfinite(points.height)))
        return pixels;
    if (xdpi == 72 && ydpi == 72)
        return pixels;
    return points;
}

// Straight RGBA8 bytes, as libpng gives them, into premultiplied words in
// the drawing backend's order, in place: the decoded image is then drawn
// from its own pixels.
void premultiplyToNative(std::vector<std::uint8_t>& pixels)
{
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const std::uint32_t a = pixels[i + 3];
        // Adding 127 rounds to the nearest value: red 200 at alpha 128 gives 25727 / 255 = 100.
        // The whole word is built before the copy overwrites the bytes it is read from.
        auto scaled = [&](std::size_t c) { return a == 255 ? std::uint32_t(pixels[i + c]) : (pixels[i + c] * a + 127) / 255; };
        const std::uint32_t word = (a << 24) | (scaled(0) << 16) | (scaled(1) << 8) | scaled(2);
        std::memcpy(pixels.data() + i, &word, 4);
    }
}

// libpng reserves (and clears) a text or other ancillary chunk's declared
// length before it reads the chunk, so a few bytes declaring a 2 GB chunk
// would cost 2 GB. False when a chunk before IEND claims more bytes than the
// data holds: such data is truncated, whatever libpng would find first.
bool chunksFitInData(std::span<const std::uint8_t> bytes)
{
    // The caller must have checked the signature; with fewer than eight bytes the subtraction
    // below would wrap.
    std::size_t at = sizeof signature;
    while (bytes.size() - at >= 8) {
        const std::uint64_t length = (std::uint64_t(bytes[at]) << 24) | (std::uint64_t(bytes[at + 1]) << 16) | (std::uint64_t(bytes[at + 2]) << 8) | bytes[at + 3];
        // The 12 bytes are the length, type and checksum fields around the chunk's data. The
        // 64-bit sum cannot wrap, and the test guarantees that the advance below stays within the
        // data.
        if (length + 12 > bytes.size() - at)
            return false;
        // IEND itself has to fit as well, but bytes after it are not examined.
        if (std::equal(bytes.begin() + std::ptrdiff_t(at + 4), bytes.begin() + std::ptrdiff_t(at + 8), "IEND"))
            return true;
        at += std::size_t(length) + 12;
    }
    // Data that stops without an IEND passes here and is left to the decode to judge.
    return true;
}

// Returns false when libpng or our checks stopped the decode.
bool runDecode(png_structp png, png_infop info, ReadState& state)
{
    // Must precede the libpng calls below, whose errors return here with a nonzero value. The jump
    // skips destructors, so no local that owns memory may be alive during those calls; the buffers
    // belong to `state` for this reason.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &state, readBytes);
    // Our own limit is checked right after the header, with a clearer error.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    // Has to stay ahead of the resize below, so that a refused size costs no pixel memory.
    if (!state.limit.allows(w, h)) {
        state.refusal = makeImageIOError(ImageIOError::imageTooLarge, "The PNG image is " + std::to_string(w) + " × " + std::to_string(h) + " pixels, more than allowed.");
        return false;
    }
    state.width = static_cast<int>(w);
    state.height = static_cast<int>(h);
    // Together these bring palette, grey, 16-bit and alpha-less images to four 8-bit channels,
    // with alpha 255 where the file has no transparency.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must follow the transformations: it updates the row size that is tested next.
    png_read_update_info(png, info);
    // The rows are laid out at four bytes a pixel, so a longer row would be written past its end.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4) {
        state.refusal = makeImageIOError(ImageIOError::corrupt, "The PNG image has a pixel layout that cannot be read.");
        return false;
    }
    state.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    state.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        state.rows[y] = state.pixels.data() + static_cast<std::size_t>(y) * w * 4;
    png_read_image(png, state.rows.data());
    // Reads on to the end of the image, so data damaged after the pixels still fails the decode.
    png_read_end(png, nullptr);
    state.pointSize = pointSizeFromPHYs(png, info, state.width, state.height);
    return true;
}

png_uint_32 pixelsPerMetre(int pixels, double points)
{
    // The inverse of pointSizeFromPHYs: 200 pixels over 100 points give 5669.
    const double ppm = pixels / points * 72.0 / metresPerInch;
    // Written as a negation so that NaN also ends up as 1.
    if (!(ppm > 1))
        return 1;
    return ppm >= 4.0e9 ? 4000000000u : static_cast<png_uint_32>(std::lround(ppm));
}

ErrorOr<std::vector<std::uint8_t>> encodeRows(const PremultipliedRows& rows, Size points, PNGEncoder::Effort effort)
{
    PNGEncoder encoder(effort);
    const auto compressed = encoder.compress(rows, { 0, 0, rows.width, rows.height });
    if (compressed.empty())
        return makeImageIOError(ImageIOError::encodingFailed, "The PNG image could not be encoded: the compressor failed.");
    std::vector<std::uint8_t> out(std::begin(PNGEncoder::signature), std::end(PNGEncoder::signature));
    PNGEncoder::putHeader(out, rows.width, rows.height);
    // Left out when points equal pixels, which is what decode assumes without it. PNG requires
    // this chunk before IDAT.
    if (points.width != rows.width || points.height != rows.height) {
        std::vector<std::uint8_t> phys;
        PNGEncoder::putU32(phys, pixelsPerMetre(rows.width, points.width));
        PNGEncoder::putU32(phys, pixelsPerMetre(rows.height, points.height));
        phys.push_back(PNG_RESOLUTION_METER);
        PNGEncoder::putChunk(out, "pHYs", phys);
    }
    PNGEncoder::putChunk(out, "IDAT", compressed);
    PNGEncoder::putChunk(out, "IEND", {});
    return out;
}

} // namespace

bool hasSignature(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= sizeof signature && std::equal(std::begin(signature), std::end(signature), bytes.begin());
}

ErrorOr<Image> decode(std::span<const std::uint8_t> bytes, ImageSizeLimit limit)
{
    if (!hasSignature(bytes)) {
        // Accepts any proper prefix of the signature, including no bytes at all.
        if (bytes.size() < sizeof signature && std::equal(bytes.begin(), bytes.end(), std::begin(signature)))
            return makeImageIOError(ImageIOError::truncated, "The PNG data ends inside its signature.");
        return makeImageIOError(ImageIOError::unknownFormat, "The data is not a PNG image.");
    }
    if (!chunksFitInData(bytes))
        return makeImageIOError(ImageIOError::truncated, "The PNG data is truncated.");
    ReadState state;
    state.bytes = bytes;
    state.limit = limit;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    if (!png)
        return makeImageIOError(ImageIOError::readFailed, "The PNG reader could not be created.");
    png_infop info = png_create_info_struct(png);
    const bool ok = info && runDecode(png, info, state);
    // Runs on success and failure alike, before any result is examined; the pixels live in `state`
    // and outlast it.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    // Comes before the general failure because runDecode also returns false for a refusal, whose
    // error is more precise.
    if (state.refusal)
        return *state.refusal;
    if (!ok) {
        if (state.ranOut)
            return makeImageIOError(ImageIOError::truncated, "The PNG data is truncated.");
        return makeImageIOError(ImageIOError::corrupt, "The PNG data is corrupt: " + state.message + ".");
    }
    // Has to happen before the image is made, since the bytes are then declared to be in native
    // order.
    premultiplyToNative(state.pixels);
    auto image = Image::make(state.width, state.height, std::move(state.pixels), Image::PixelOrder::native, state.pointSize);
    if (!image)
        return makeImageIOError(ImageIOError::corrupt, "The PNG image has an unusable size.");
    return *image;
}

ErrorOr<std::vector<std::uint8_t>> encode(const Image& image)
{
    return encodeRows(PremultipliedRows::of(image), image.pointSize(), PNGEncoder::Effort::small);
}

ErrorOr<std::vector<std::uint8_t>> encode(const BitmapContext& bitmap)
{
    const auto pixels = bitmap.premultipliedPixels();
    const Size points = bitmap.size();
    // The rows are borrowed from the bitmap, and its size in points decides whether a physical
    // size is written.
    return encodeRows({ reinterpret_cast<const std::uint8_t*>(pixels.rows), pixels.bytesPerRow, pixels.width, pixels.height, PremultipliedRows::Layout::argb32 }, points, PNGEncoder::Effort::fast);
}

} // namespace platform::PNGCodec
