#pragma once

#include "Host/HostOptions.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/ScreenPresenter.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace gallery {

// Where a gallery scene is shown: a window on the display, or nothing (run
// headless), or a failure when a window was demanded and cannot be had.
struct GalleryPresentation {
    std::unique_ptr<platform::ScreenPresenter> presenter;
    bool failed = false;
};

// Opens the scene's window when the presentation asks for one, or when it
// leaves the choice and a display is there; says on `err` why it falls back.
GalleryPresentation openGalleryWindow(host::Presentation presentation, const std::string& title, platform::Size size, std::ostream& err);

} // namespace gallery
