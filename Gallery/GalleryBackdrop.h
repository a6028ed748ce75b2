#pragma once

#include "Platform/UI/View.h"

namespace gallery {

// The still background every gallery scene shows: a deep blue fading to
// black. Where a component falls back to its static look, this is what stays.
class GalleryBackdrop : public platform::View {
public:
    using View::View;
    void drawRect(platform::Rect dirtyRect) override;
};

} // namespace gallery
