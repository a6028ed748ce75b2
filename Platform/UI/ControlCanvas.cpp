/*
 * Runs a control's drawing between saving and restoring the context's state; the fade is set after
 * the save, so it cannot carry over to what is drawn next.
 */
#include "Platform/UI/ControlCanvas.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/DeclarativeView.h"

namespace platform {

void drawControl(const DeclarativeView& view, const std::function<void(const ControlCanvas&)>& draw)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    const ControlCanvas canvas { *context, view.environment() };
    GraphicsStateSaver saver(*context);
    if (!view.isEnabled())
        context->setAlpha(0.4);
    draw(canvas);
}

} // namespace platform
