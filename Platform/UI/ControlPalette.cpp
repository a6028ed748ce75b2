/*
 * Chooses a control's colours from the environment and hands them to its drawing code. The palette
 * is worked out anew for each drawControl call, so a changed appearance shows at the next draw
 * with nothing to invalidate.
 */
#include "Platform/UI/ControlPalette.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/DeclarativeView.h"

namespace platform {

ControlPalette ControlPalette::forEnvironment(const ViewEnvironment& environment)
{
    const bool dark = environment.colorScheme == ColorScheme::dark;
    const bool firm = environment.increaseContrast;
    ControlPalette palette;
    // Increased contrast pushes text towards the end of the grey scale: in the dark scheme the
    // label goes from 0.92 to 1, in the light one from 0.1 to 0.
    palette.label = dark ? Color::grey(firm ? 1 : 0.92) : Color::grey(firm ? 0 : 0.1);
    palette.secondaryLabel = dark ? Color::grey(firm ? 0.85 : 0.65) : Color::grey(firm ? 0.2 : 0.42);
    palette.bezel = dark ? Color::grey(0.24) : Color::grey(0.98);
    palette.bezelPressed = dark ? Color::grey(0.34) : Color::grey(0.84);
    palette.border = dark ? Color::grey(firm ? 0.8 : 0.4) : Color::grey(firm ? 0.15 : 0.7);
    palette.accent = firm ? Color::rgb(0.0, 0.32, 0.85) : Color::rgb(0.04, 0.45, 0.98);
    palette.onAccent = Color::white();
    palette.track = dark ? Color::grey(firm ? 0.5 : 0.35) : Color::grey(firm ? 0.45 : 0.82);
    palette.tooltipBackground = dark ? Color::grey(0.18, environment.reduceTransparency ? 1 : 0.94) : Color::grey(0.97, environment.reduceTransparency ? 1 : 0.94);
    return palette;
}

void drawControl(const DeclarativeView& view, const std::function<void(const ControlCanvas&)>& draw)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    // Canvas and palette are both built from this one copy, so they cannot disagree about the
    // scheme.
    auto environment = view.environment();
    const ControlCanvas canvas { *context, environment, ControlPalette::forEnvironment(environment) };
    GraphicsStateSaver saver(*context);
    if (!view.isEnabled())
        context->setAlpha(0.4);
    draw(canvas);
}

} // namespace platform
