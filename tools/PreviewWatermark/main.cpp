// Draws the core framework's preview watermark into a resource folder:
//   HVPreviewWatermark <output-folder>
// writes Halvorn-ice-preview.png.

#include "tools/PreviewWatermark/PreviewWatermarkArtwork.h"
#include "tools/Support/PNGFile.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: HVPreviewWatermark <output-folder>\n");
        return 2;
    }
    const auto image = hvtools::PreviewWatermarkArtwork::draw();
    if (!image) {
        std::fprintf(stderr, "HVPreviewWatermark: cannot draw the watermark\n");
        return 1;
    }
    return hvtools::writePNGFile(*image, std::filesystem::path(argv[1]) / "Halvorn-ice-preview.png", "HVPreviewWatermark") ? 0 : 1;
}
