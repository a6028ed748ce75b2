#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/Control.h"

#include <memory>
#include <string>

namespace platform {
class Label;
class Slider;
class View;
}

namespace hv {

// One row of a hand-built option panel: a wrapping title, a continuous slider
// named by its identifier and labelled by the title for accessibility, and an
// empty value label whose identifier is the slider's followed by "Value".
struct HV_EXPORT HVSliderRow {
    platform::Rect titleFrame;
    platform::Rect sliderFrame;
    platform::Rect valueFrame;

    // Adds the three views to `container` in that order; returns the value label.
    std::shared_ptr<platform::Label> add(platform::View& container, const std::shared_ptr<platform::Slider>& slider,
        const std::string& identifier, const std::string& title, platform::Control::Action action) const;
};

} // namespace hv
