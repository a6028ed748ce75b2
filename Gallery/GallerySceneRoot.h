#pragma once

#include "Platform/UI/View.h"

#include <functional>

namespace gallery {

// The root of a gallery scene that tells the scene when its environment
// changed (the desktop's appearance, contrast or reading direction, while
// the window is open), so the scene lays itself out leading to trailing
// again and rebuilds what it made from the old values.
class GallerySceneRoot : public platform::View {
public:
    using View::View;

    std::function<void()> onEnvironmentChange;

    void viewEnvironmentDidChange() override
    {
        if (onEnvironmentChange)
            onEnvironmentChange();
    }

    // The frame a piece laid out from the leading edge takes: `frame` as
    // for left to right, mirrored across this root in right to left.
    platform::Rect leadingFrame(const platform::Rect& frame) const
    {
        if (!environment().isRightToLeft())
            return frame;
        return { bounds().width() - frame.maxX(), frame.minY(), frame.width(), frame.height() };
    }
};

} // namespace gallery
