#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <functional>

namespace hv {

// A clear layer over a skin surface's slab that drags the window: it is hit
// only inside its rounded shape; a press there (also the one that activates
// an inactive window) moves the window with the pointer until the release
// (the window does it: mouseDownCanMoveWindow), and the second press of a
// double click calls its action alongside. [main thread]
class HV_EXPORT HVSkinWindowDragLayer : public platform::View {
public:
    HVSkinWindowDragLayer(platform::Rect frame, double cornerRadius, std::function<void()> doubleClick);

    View* hitTest(platform::Point pointInSuperview) override;
    bool mouseDown(const platform::MouseEvent& event) override;
    bool mouseDownCanMoveWindow() const override { return true; }

private:
    double m_cornerRadius;
    std::function<void()> m_doubleClick;
};

} // namespace hv
