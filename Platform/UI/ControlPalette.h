#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/ViewEnvironment.h"

#include <functional>

namespace platform {

// The colours the declarative controls draw with, from the environment:
// dark or light, and firmer edges and text with increased contrast.
struct HV_EXPORT ControlPalette {
    Color label;
    Color secondaryLabel;
    Color bezel;
    Color bezelPressed;
    Color border;
    Color accent;
    Color onAccent; // text and knobs drawn on the accent
    Color track;
    Color tooltipBackground;

    static ControlPalette forEnvironment(const ViewEnvironment& environment);
};

class DeclarativeView;
class GraphicsContext;

// What a declarative control draws with.
struct ControlCanvas {
    GraphicsContext& context;
    ViewEnvironment environment;
    ControlPalette palette;
    bool rightToLeft() const { return environment.isRightToLeft(); }
};

// Calls `draw` with the current context (nothing without one), the view's
// environment and palette, the context's state saved around it and a
// disabled view faded to 40 %. [main thread]
HV_EXPORT void drawControl(const DeclarativeView& view, const std::function<void(const ControlCanvas&)>& draw);

} // namespace platform
