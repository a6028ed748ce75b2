/*
 * Passes the image to the platform's PNG writer and turns a failed result into false plus one line
 * naming the program, path and reason.
 */
#include "tools/Support/PNGFile.h"

#include "Platform/Graphics/ImageIO.h"

#include <cstdio>

namespace hvtools {

bool writePNGFile(const platform::Image& image, const std::filesystem::path& path, const char* program)
{
    const auto written = platform::ImageIO::writePNGFile(path.string(), image);
    if (!written) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", program, path.c_str(), written.error().description.c_str());
        return false;
    }
    return true;
}

} // namespace hvtools
