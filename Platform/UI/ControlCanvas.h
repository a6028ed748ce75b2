#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/NamedColor.h"
#include "Platform/UI/ViewEnvironment.h"

#include <functional>

namespace platform {

class DeclarativeView;
class GraphicsContext;

// What a declarative control draws with: the context, and the view's
// environment with the named colours it resolves.
struct ControlCanvas {
    GraphicsContext& context;
    const ViewEnvironment& environment;
    Color color(NamedColor name) const { return resolvedColor(name, environment); }
    bool rightToLeft() const { return environment.isRightToLeft(); }
    // Text set in the environment's paragraph direction.
    ControlDrawing::TextOptions textOptions(TextAlignment alignment) const
    {
        ControlDrawing::TextOptions options;
        options.alignment = alignment;
        options.baseDirection = ControlDrawing::writingDirection(environment.layoutDirection);
        return options;
    }
};

// Calls `draw` with the current context (nothing without one) and the
// view's environment, the context's state saved around it and a disabled
// view faded to 40 %. [main thread]
HV_EXPORT void drawControl(const DeclarativeView& view, const std::function<void(const ControlCanvas&)>& draw);

} // namespace platform
