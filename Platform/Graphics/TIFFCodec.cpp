#include "Platform/Graphics/TIFFCodec.h"

#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/TIFFLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <tiffio.h>

namespace platform::TIFFCodec {

namespace {

// The bytes libtiff reads, as a seekable stream.
struct MemoryStream {
    std::span<const std::uint8_t> bytes;
    toff_t offset = 0;
    std::string firstError;
};

tmsize_t readProc(thandle_t handle, void* out, tmsize_t size)
{
    auto* s = static_cast<MemoryStream*>(handle);
    if (size <= 0 || s->offset >= s->bytes.size())
        return 0;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), s->bytes.size() - static_cast<std::size_t>(s->offset));
    std::memcpy(out, s->bytes.data() + s->offset, n);
    s->offset += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t writeProc(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* s = static_cast<MemoryStream*>(handle);
    const toff_t size = s->bytes.size();
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = s->offset;
    else if (whence == SEEK_END)
        base = size;
    // Offsets are unsigned here; anything past the end is clamped there and
    // later reads simply get nothing.
    const toff_t target = offset > size || base > size - offset ? size : base + offset;
    s->offset = target;
    return target;
}

int closeProc(thandle_t)
{
    return 0;
}

toff_t sizeProc(thandle_t handle)
{
    return static_cast<MemoryStream*>(handle)->bytes.size();
}

int mapProc(thandle_t, void**, toff_t*)
{
    return 0;
}

void unmapProc(thandle_t, void*, toff_t) { }

int onError(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    auto* s = static_cast<MemoryStream*>(user);
    if (s->firstError.empty()) {
        char buffer[512];
        std::vsnprintf(buffer, sizeof buffer, format, args);
        s->firstError = buffer;
    }
    return 1;
}

int onWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

// Points per pixel from the resolution tags; 1 when they are absent or unusable.
double pointsPerPixel(TIFF* tif, int tag)
{
    float resolution = 0;
    std::uint16_t unit = RESUNIT_INCH;
    if (!TIFFGetField(tif, tag, &resolution))
        return 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    double dpi = resolution;
    if (unit == RESUNIT_CENTIMETER)
        dpi *= 2.54;
    else if (unit != RESUNIT_INCH)
        return 1; // a ratio without a unit says nothing about size
    if (!std::isfinite(dpi) || !(dpi > 0))
        return 1;
    return 72.0 / dpi;
}

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

} // namespace

bool hasSignature(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4)
        return false;
    const bool little = bytes[0] == 'I' && bytes[1] == 'I' && (bytes[2] == 42 || bytes[2] == 43) && bytes[3] == 0;
    const bool big = bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && (bytes[3] == 42 || bytes[3] == 43);
    return little || big;
}

ErrorOr<Image> decode(std::span<const std::uint8_t> bytes, ImageSizeLimit limit)
{
    if (!hasSignature(bytes))
        return makeImageIOError(ImageIOError::unknownFormat, "The data is not a TIFF image.");
    MemoryStream stream { bytes, 0, {} };
    // Held before, and so let go after, everything libtiff makes here.
    const LazyLibrary::Hold library { tiffLibrary() };
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options)
        return makeImageIOError(ImageIOError::readFailed, "The TIFF reader could not be created.");
    // No single allocation inside libtiff beyond what a picture at the limit
    // needs (with room for its compressed strips).
    constexpr std::uint64_t strips = 16u * 1024 * 1024;
    const std::uint64_t allocationLimit = std::min<std::uint64_t>(Image::maxBytes, limit.bytes() + strips);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(allocationLimit));
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, &stream);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, &stream);
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt("memory", "rm", &stream, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc, unmapProc, options.get()));
    if (!tif)
        return makeImageIOError(ImageIOError::corrupt, "The TIFF data is corrupt or truncated: " + stream.firstError + ".");

    std::uint32_t width = 0, height = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height))
        return makeImageIOError(ImageIOError::corrupt, "The TIFF image has no size.");
    if (!limit.allows(width, height))
        return makeImageIOError(ImageIOError::imageTooLarge, "The TIFF image is " + std::to_string(width) + " × " + std::to_string(height) + " pixels, more than allowed.");

    // libtiff delivers one premultiplied word per pixel with R in its lowest
    // byte and A in its highest; it reads straight into the image's pixels,
    // and one pass swaps red and blue into the drawing backend's words, so
    // the decoded image is drawn from its own pixels. A picture near the size
    // limit then costs one buffer.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    auto* words = reinterpret_cast<std::uint32_t*>(pixels.data());
    if (!TIFFReadRGBAImageOriented(tif.get(), width, height, words, ORIENTATION_TOPLEFT, 0)) {
        const bool truncated = stream.firstError.find("Read error") != std::string::npos || stream.firstError.find("end of") != std::string::npos;
        return makeImageIOError(truncated ? ImageIOError::truncated : ImageIOError::corrupt, "The TIFF image data could not be read: " + stream.firstError + ".");
    }
    for (std::size_t i = 0; i < pixels.size() / 4; ++i) {
        const std::uint32_t v = words[i];
        words[i] = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
    }
    const Size points { width * pointsPerPixel(tif.get(), TIFFTAG_XRESOLUTION), height * pointsPerPixel(tif.get(), TIFFTAG_YRESOLUTION) };
    auto image = Image::make(static_cast<int>(width), static_cast<int>(height), std::move(pixels), Image::PixelOrder::native, points);
    if (!image)
        return makeImageIOError(ImageIOError::corrupt, "The TIFF image has an unusable size.");
    return *image;
}

} // namespace platform::TIFFCodec
