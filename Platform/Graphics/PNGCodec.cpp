#include "Platform/Graphics/PNGCodec.h"

#include "Platform/Graphics/ImageIO.h"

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
    std::size_t offset = 0;
    bool ranOut = false;
    std::string message;
    std::vector<std::uint8_t> pixels;
    std::vector<png_bytep> rows;
    int width = 0;
    int height = 0;
    Size pointSize;
    std::optional<Error> refusal; // a problem found by our own checks
};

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
    if (!png_get_pHYs(png, info, &xppm, &yppm, &unit) || unit != PNG_RESOLUTION_METER || xppm == 0 || yppm == 0)
        return pixels;
    // Pixels per metre cannot hold a whole dpi exactly (144 dpi is stored as
    // 5669 and reads back as 143.99); rounding keeps a 2x image at exactly
    // half its pixel size, so cells cropped from it stay whole.
    const double xdpi = std::max(1.0, std::round(xppm * metresPerInch)), ydpi = std::max(1.0, std::round(yppm * metresPerInch));
    const Size points { width * 72.0 / xdpi, height * 72.0 / ydpi };
    if (!(points.width > 0 && points.height > 0 && std::isfinite(points.width) && std::isfinite(points.height)))
        return pixels;
    if (xdpi == 72 && ydpi == 72)
        return pixels;
    return points;
}

void premultiply(std::vector<std::uint8_t>& pixels)
{
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const unsigned a = pixels[i + 3];
        if (a == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            pixels[i + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((pixels[i + static_cast<std::size_t>(c)] * a + 127) / 255);
    }
}

// libpng reserves (and clears) a text or other ancillary chunk's declared
// length before it reads the chunk, so a few bytes declaring a 2 GB chunk
// would cost 2 GB. False when a chunk before IEND claims more bytes than the
// data holds: such data is truncated, whatever libpng would find first.
bool chunksFitInData(std::span<const std::uint8_t> bytes)
{
    std::size_t at = sizeof signature;
    while (bytes.size() - at >= 8) {
        const std::uint64_t length = (std::uint64_t(bytes[at]) << 24) | (std::uint64_t(bytes[at + 1]) << 16) | (std::uint64_t(bytes[at + 2]) << 8) | bytes[at + 3];
        if (length + 12 > bytes.size() - at)
            return false;
        if (std::equal(bytes.begin() + std::ptrdiff_t(at + 4), bytes.begin() + std::ptrdiff_t(at + 8), "IEND"))
            return true;
        at += std::size_t(length) + 12;
    }
    return true;
}

// Returns false when libpng or our checks stopped the decode.
bool runDecode(png_structp png, png_infop info, ReadState& state)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &state, readBytes);
    // Our own limit is checked right after the header, with a clearer error.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    if (!Image::sizeIsAllowed(w, h)) {
        state.refusal = makeImageIOError(ImageIOError::imageTooLarge, "The PNG image is " + std::to_string(w) + " × " + std::to_string(h) + " pixels, more than allowed.");
        return false;
    }
    state.width = static_cast<int>(w);
    state.height = static_cast<int>(h);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4) {
        state.refusal = makeImageIOError(ImageIOError::corrupt, "The PNG image has a pixel layout that cannot be read.");
        return false;
    }
    state.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    state.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        state.rows[y] = state.pixels.data() + static_cast<std::size_t>(y) * w * 4;
    png_read_image(png, state.rows.data());
    png_read_end(png, nullptr);
    state.pointSize = pointSizeFromPHYs(png, info, state.width, state.height);
    return true;
}

// Everything an encode keeps across libpng's longjmp.
struct WriteState {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> pixels;
    std::vector<png_bytep> rows;
    std::string message;
};

void writeBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    state->out.insert(state->out.end(), data, data + length);
}

void flushNothing(png_structp) { }

void onWriteError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
    if (state && state->message.empty())
        state->message = message ? message : "unknown error";
    png_longjmp(png, 1);
}

png_uint_32 pixelsPerMetre(int pixels, double points)
{
    const double ppm = pixels / points * 72.0 / metresPerInch;
    if (!(ppm > 1))
        return 1;
    return ppm >= 4.0e9 ? 4000000000u : static_cast<png_uint_32>(std::lround(ppm));
}

bool runEncode(png_structp png, png_infop info, const Image& image, WriteState& state)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &state, writeBytes, flushNothing);
    const auto w = static_cast<png_uint_32>(image.pixelWidth());
    const auto h = static_cast<png_uint_32>(image.pixelHeight());
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const Size points = image.pointSize();
    if (points.width != image.pixelWidth() || points.height != image.pixelHeight())
        png_set_pHYs(png, info, pixelsPerMetre(image.pixelWidth(), points.width), pixelsPerMetre(image.pixelHeight(), points.height), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    png_write_image(png, state.rows.data());
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool hasSignature(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= sizeof signature && std::equal(std::begin(signature), std::end(signature), bytes.begin());
}

ErrorOr<Image> decode(std::span<const std::uint8_t> bytes)
{
    if (!hasSignature(bytes)) {
        if (bytes.size() < sizeof signature && std::equal(bytes.begin(), bytes.end(), std::begin(signature)))
            return makeImageIOError(ImageIOError::truncated, "The PNG data ends inside its signature.");
        return makeImageIOError(ImageIOError::unknownFormat, "The data is not a PNG image.");
    }
    if (!chunksFitInData(bytes))
        return makeImageIOError(ImageIOError::truncated, "The PNG data is truncated.");
    ReadState state;
    state.bytes = bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    if (!png)
        return makeImageIOError(ImageIOError::readFailed, "The PNG reader could not be created.");
    png_infop info = png_create_info_struct(png);
    const bool ok = info && runDecode(png, info, state);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (state.refusal)
        return *state.refusal;
    if (!ok) {
        if (state.ranOut)
            return makeImageIOError(ImageIOError::truncated, "The PNG data is truncated.");
        return makeImageIOError(ImageIOError::corrupt, "The PNG data is corrupt: " + state.message + ".");
    }
    premultiply(state.pixels);
    auto image = Image::make(state.width, state.height, std::move(state.pixels), state.pointSize);
    if (!image)
        return makeImageIOError(ImageIOError::corrupt, "The PNG image has an unusable size.");
    return *image;
}

ErrorOr<std::vector<std::uint8_t>> encode(const Image& image)
{
    WriteState state;
    state.pixels = image.unpremultipliedRGBA();
    state.rows.resize(static_cast<std::size_t>(image.pixelHeight()));
    for (std::size_t y = 0; y < state.rows.size(); ++y)
        state.rows[y] = state.pixels.data() + y * static_cast<std::size_t>(image.bytesPerRow());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onWriteError, onWarning);
    if (!png)
        return makeImageIOError(ImageIOError::encodingFailed, "The PNG writer could not be created.");
    png_infop info = png_create_info_struct(png);
    const bool ok = info && runEncode(png, info, image, state);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok)
        return makeImageIOError(ImageIOError::encodingFailed, "The PNG image could not be encoded: " + state.message + ".");
    return std::move(state.out);
}

} // namespace platform::PNGCodec
