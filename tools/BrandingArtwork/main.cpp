// Draws the branded panel's ink artwork into a resource folder:
//   HVBrandingArtwork <output-folder>
// writes Orrelan-2026-black-ink.png, Orrelan-2026-white-ink.png and the
// collection icon Prismloop.png.

#include "tools/BrandingArtwork/InkArtwork.h"
#include "tools/BrandingArtwork/PrismloopArtwork.h"

#include "tools/Support/PNGFile.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// A missing image is reported here and returned as false, so the caller can carry on with the next
// artwork. The name has no extension because it serves both the message and the file path.
bool writeArtwork(const std::filesystem::path& folder, const char* name, const std::optional<platform::Image>& image)
{
    if (!image) {
        std::fprintf(stderr, "HVBrandingArtwork: cannot draw %s\n", name);
        return false;
    }
    return hvtools::writePNGFile(*image, folder / (std::string(name) + ".png"), "HVBrandingArtwork");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: HVBrandingArtwork <output-folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // Each result is stored before any is tested; chaining the calls with && would skip the
    // remaining artworks after the first failure.
    const bool black = writeArtwork(folder, "Orrelan-2026-black-ink", hvtools::InkArtwork::draw(platform::Color::black()));
    const bool white = writeArtwork(folder, "Orrelan-2026-white-ink", hvtools::InkArtwork::draw(platform::Color::white()));
    const bool icon = writeArtwork(folder, "Prismloop", hvtools::PrismloopArtwork::draw());
    // One failed artwork is enough for status 1, while 2 is kept for a wrong argument count.
    return black && white && icon ? 0 : 1;
}
