#include "tools/Support/PNGFile.h"

#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/PNGCodec.h"

#include <cstdio>

namespace hvtools {

bool writePNGFile(const platform::Image& image, const std::filesystem::path& path, const char* program)
{
    const auto bytes = platform::PNGCodec::encode(image);
    if (!bytes) {
        std::fprintf(stderr, "%s: cannot encode %s: %s\n", program, path.c_str(), bytes.error().description.c_str());
        return false;
    }
    const auto written = platform::ImageIO::writeFile(path.string(), *bytes);
    if (!written) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", program, path.c_str(), written.error().description.c_str());
        return false;
    }
    return true;
}

} // namespace hvtools
