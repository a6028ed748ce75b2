/*
 * Writes an image as a deflate-compressed RGBA TIFF through libtiff, creating its folder first.
 * The tags are set before any row is written, then the rows go out in order from the top. The
 * resolution tags carry the point size, so a reader can recover it from the pixel count.
 */
#include "tools/EffectResources/Support/TIFFFile.h"

#include <tiffio.h>

#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

namespace hvtools {

namespace {

// Lets unique_ptr close the file on every return path; closing also writes out what libtiff still
// buffers.
struct TIFFCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

} // namespace

bool writeTIFFFile(const platform::Image& image, const std::filesystem::path& path, const char* program)
{
    std::error_code error;
    // The error_code form does not throw; if the folder is missing, opening the file fails below
    // and is reported there.
    std::filesystem::create_directories(path.parent_path(), error);
    std::unique_ptr<TIFF, TIFFCloser> tif(TIFFOpen(path.c_str(), "w"));
    if (!tif) {
        std::fprintf(stderr, "%s: cannot create %s\n", program, path.c_str());
        return false;
    }
    const auto width = static_cast<std::uint32_t>(image.pixelWidth());
    const auto height = static_cast<std::uint32_t>(image.pixelHeight());
    // Associated alpha means the colours are already multiplied by it, as shadePicture stores
    // them.
    const std::uint16_t extra[] = { EXTRASAMPLE_ASSOCALPHA };
    // A point is 1/72 inch, so 144 pixels across 72 points give 144 dpi.
    const float xDPI = static_cast<float>(72.0 * image.pixelWidth() / image.pointSize().width);
    const float yDPI = static_cast<float>(72.0 * image.pixelHeight() / image.pointSize().height);
    TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif.get(), TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif.get(), TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif.get(), TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif.get(), TIFFTAG_XRESOLUTION, xDPI);
    TIFFSetField(tif.get(), TIFFTAG_YRESOLUTION, yDPI);
    // Comes after the size and sample tags because libtiff works out its default strip from the
    // length of a row.
    TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif.get(), 0));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.bytesPerRow()));
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* source = image.data() + static_cast<std::size_t>(y) * row.size();
        // TIFFWriteScanline takes a non-const buffer, so each row is copied and the image's own
        // pixels stay untouched.
        row.assign(source, source + row.size());
        if (TIFFWriteScanline(tif.get(), row.data(), y, 0) < 0) {
            std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
            return false;
        }
    }
    return true;
}

} // namespace hvtools
