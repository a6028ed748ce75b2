#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <functional>
#include <optional>

namespace hv {

// A clear layer over a skin surface's slab that drags the window: it is hit
// only inside its rounded shape; a press (also the one that activates an
// inactive window) starts a drag that moves the window with the pointer, and
// a double click calls its action alongside. [main thread]
class HV_EXPORT HVSkinWindowDragLayer : public platform::View {
public:
    HVSkinWindowDragLayer(platform::Rect frame, double cornerRadius, std::function<void()> doubleClick);

    View* hitTest(platform::Point pointInSuperview) override;

    // A press at a point of the screen; `clickCount` 2 is a double click.
    void mouseDown(platform::Point screenLocation, int clickCount);
    // The pointer moved to a point of the screen while pressed.
    void mouseDragged(platform::Point screenLocation);
    void mouseUp();

private:
    double m_cornerRadius;
    std::function<void()> m_doubleClick;
    std::optional<platform::Point> m_dragStart;   // screen point of the press
    platform::Point m_windowStart;                // the window's origin then
};

} // namespace hv
