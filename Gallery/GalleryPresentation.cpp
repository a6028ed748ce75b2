/*
 * Decides between a window and a headless run. A null presenter alone means headless, so callers
 * must look at `failed` first, as a demanded window that could not be opened leaves the presenter
 * null too.
 */
#include "Gallery/GalleryPresentation.h"

#include <ostream>

namespace gallery {

GalleryPresentation openGalleryWindow(host::Presentation presentation, const std::string& title, platform::Size size, std::ostream& err)
{
    const bool tryWindow = presentation == host::Presentation::window
        || (presentation == host::Presentation::automatic && platform::ScreenPresenter::displayAvailable());
    if (!tryWindow)
        return {};
    if (auto presenter = platform::ScreenPresenter::make(title, size))
        return { std::move(presenter), false };
    if (presentation == host::Presentation::window) {
        err << "brandinggallery: cannot open a window on the display (try --headless)\n";
        return { nullptr, true };
    }
    // Only the automatic choice gets this far.
    err << "brandinggallery: cannot open a window on the display; running headless\n";
    return {};
}

} // namespace gallery
