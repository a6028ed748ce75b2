/*
 * Hands the panel's cancel operation to a callback; with none set, cancelling does nothing.
 */
#include "HVCoreScreenSaver/Options/HVOptionsPanel.h"

namespace hv {

HVOptionsPanel::HVOptionsPanel(platform::Rect contentRect, unsigned styleMask)
    : platform::Panel(contentRect, styleMask)
{
}

void HVOptionsPanel::cancelOperation()
{
    if (onDismiss)
        onDismiss();
}

} // namespace hv
