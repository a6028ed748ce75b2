#include "Gallery/GalleryDefaults.h"

#include "Platform/ScreenSaver/ScreenSaverDefaults.h"

namespace gallery {

std::shared_ptr<platform::UserDefaults> galleryDefaults()
{
    // The screen-saver defaults keep one file per name under the same
    // configuration folder; the gallery's name is its own.
    return platform::ScreenSaverDefaults::defaultsForModuleWithName("brandinggallery");
}

} // namespace gallery
