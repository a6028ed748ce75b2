#pragma once

#include <functional>

namespace hv {

// What a skin surface does with the pointer: `draggable` moves the window
// (with an optional double-click action), `none` lets every click through.
struct HVSkinWindowBackground {
    bool draggable = false;
    std::function<void()> doubleClick;

    static HVSkinWindowBackground none() { return {}; }
    static HVSkinWindowBackground makeDraggable(std::function<void()> doubleClick = {}) { return { true, std::move(doubleClick) }; }
};

} // namespace hv
