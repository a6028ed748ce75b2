/*
 * Turns a view into a PNG without needing a window, and makes the folder such pictures go to. Both
 * functions report their own failures on `err`, so a caller only has to pass on the empty result
 * or the exit status.
 */
#include "Gallery/GalleryPicture.h"

#include "Host/HostOptions.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UI/View.h"

#include <ostream>

namespace gallery {

std::optional<std::filesystem::path> makeOutputFolder(const std::optional<std::string>& directory, std::ostream& err)
{
    const std::filesystem::path folder = directory.value_or(".");
    std::error_code error;
    // A folder that is already there is no error, and missing parents are made too.
    std::filesystem::create_directories(folder, error);
    if (error) {
        err << "brandinggallery: cannot make the folder " << folder.string() << ": " << error.message() << '\n';
        return std::nullopt;
    }
    return folder;
}

int writeViewPicture(platform::View& view, const std::filesystem::path& path, std::ostream& out, std::ostream& err)
{
    const auto size = view.bounds().size;
    // The last argument is the scale, so the view goes on drawing in points: 576 × 480 points
    // become 1152 × 960 pixels.
    auto context = platform::BitmapContext::make(int(size.width * picturePixelsPerPoint), int(size.height * picturePixelsPerPoint), picturePixelsPerPoint);
    if (!context) {
        err << "brandinggallery: cannot make a " << size.width << "x" << size.height << " picture\n";
        return host::exitOutputFailed;
    }
    view.display(*context);
    const auto written = platform::ImageIO::writePNGFile(path.string(), *context);
    if (!written) {
        err << "brandinggallery: cannot write " << path.string() << ": " << written.error().description << '\n';
        return host::exitOutputFailed;
    }
    out << "brandinggallery: wrote " << path.string() << '\n';
    return host::exitSuccess;
}

} // namespace gallery
