#pragma once

#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelWindowController.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/Cursor.h"
#include "Platform/UI/MouseEvent.h"

#include <memory>

namespace gallery {

// A desktop of the gallery's screen size holding the about window and, above
// it, every flying-icon panel of the window's burst, composed into one
// picture the way a compositor would show them; panels that have windows of
// their own on the display fly there instead. [main thread]
class AboutDesktop {
public:
    // Null when the picture cannot be made at that size and scale.
    static std::unique_ptr<AboutDesktop> make(hv::HVBrandingProfile profile, platform::Size screen, double scale);

    hv::HVAboutPanelWindowController& controller() { return *m_controller; }
    // Clicks the about icon; false when the panel shows none.
    bool clickIcon();
    // The window drawn again (after a change of its content).
    void invalidateWindow() { m_window.reset(); }
    // The pointer at `point` of the desktop (points, y up), as the window
    // system hands it to the about window under it: the press, drags and
    // release of a held button reach the window wherever they happen. The
    // cursor the window then asks for.
    platform::Cursor sendPointer(platform::Point point, platform::MouseEventType type, int clickCount);

    // Draws the desktop now; the window's picture is kept between frames
    // while nothing of it needs display.
    const platform::BitmapContext& compose();
    bool burstIsRunning() const;
    std::size_t particleCount() const;

private:
    AboutDesktop(std::unique_ptr<hv::HVAboutPanelWindowController> controller, std::unique_ptr<platform::BitmapContext> frame);

    std::unique_ptr<hv::HVAboutPanelWindowController> m_controller;
    std::unique_ptr<platform::BitmapContext> m_frame;
    std::optional<platform::Image> m_window;
    bool m_pressInWindow = false;
};

} // namespace gallery
