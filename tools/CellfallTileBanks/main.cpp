// Draws the Cellfall tile banks into a resource folder:
//   HVCellfallTileBanks <output-folder>
// writes hexes26.tiff, autumn.tiff, chalk.tiff, organic.tiff and classic.tiff,
// each 26 × 364 points at 144 dpi.

#include "tools/CellfallTileBanks/CellfallTileArtwork.h"

#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// RGBA with unassociated alpha, one strip per row, the resolution saying two
// pixels per point.
bool writeTIFF(const platform::BitmapContext& strip, const std::filesystem::path& path)
{
    // The rows go to a temporary name beside the target, which is renamed only once complete, so a
    // run that fails midway leaves an existing file at the target untouched.
    const std::filesystem::path temporary = path.string() + ".partial";
    std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(TIFFOpen(temporary.c_str(), "w"), &TIFFClose);
    if (!tiff)
        return false;
    const auto width = static_cast<std::uint32_t>(strip.pixelWidth());
    const auto height = static_cast<std::uint32_t>(strip.pixelHeight());
    // This tells readers that the fourth sample is alpha not multiplied into the colours; it has
    // to agree with the unpremultiplied pixels fetched below.
    const std::uint16_t extra[] = { EXTRASAMPLE_UNASSALPHA };
    TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff.get(), TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, 1);
    TIFFSetField(tiff.get(), TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff.get(), TIFFTAG_XRESOLUTION, 72.0 * hvtools::CellfallTileArtwork::scale);
    TIFFSetField(tiff.get(), TIFFTAG_YRESOLUTION, 72.0 * hvtools::CellfallTileArtwork::scale);
    // Rows are addressed as packed, with no padding: 52 pixels of 4 bytes put row 1 at byte 208.
    std::vector<std::uint8_t> pixels = strip.unpremultipliedRGBA();
    for (std::uint32_t row = 0; row < height; ++row) {
        if (TIFFWriteScanline(tiff.get(), pixels.data() + static_cast<std::size_t>(row) * width * 4, row, 0) < 0)
            return false;
    }
    // Closing writes out the remaining data and the TIFF directory, so it must come before the
    // rename. The error_code overload then reports a failed rename without throwing.
    tiff.reset();
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: HVCellfallTileBanks <output-folder>\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    for (const std::string& name : hvtools::CellfallTileArtwork::bankNames()) {
        auto strip = hvtools::CellfallTileArtwork::draw(name);
        // The null test comes first, so a missing strip is never dereferenced. The first failure
        // ends the run, and banks already written stay in the folder.
        if (!strip || !writeTIFF(*strip, folder / (name + ".tiff"))) {
            std::fprintf(stderr, "HVCellfallTileBanks: cannot write %s.tiff\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
