#pragma once

#include "Platform/Graphics/Geometry.h"


namespace platform {
class GraphicsContext;
}

namespace hv::entry {

class FailsafeMessageLayout;

// The failsafe screen: black, with the update message bobbing slowly up and
// down in the lower part of the view.
class FailsafeDrawing {
public:
    FailsafeDrawing() = delete;

    static constexpr double minimumFontSize = 9;
    // Radians added to the bobbing phase per failsafe tick.
    static constexpr double phaseStep = 0.025;

    struct Layout {
        double fontSize = 0;
        double textHeight = 0;
        platform::Rect textRect;

        friend bool operator==(const Layout&, const Layout&) = default;
    };

    // Where the message goes in bounds of `size` at `phase`. The rectangle is
    // relative to the bounds' origin-free space, as the view has always drawn it.
    static Layout layout(platform::Size size, double phase);

    // Fills `bounds` black with the context's compositing operation.
    static void fillBackground(platform::GraphicsContext& context, const platform::Rect& bounds);
    // Draws the message (light grey, centred, wrapped) where `layout` says.
    static void drawMessage(platform::GraphicsContext& context, const platform::Rect& bounds, double phase, FailsafeMessageLayout& message);
};

} // namespace hv::entry
