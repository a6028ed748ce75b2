/*
 * Builds one option row by placing three views at the frames the struct holds and wiring the
 * slider to the given action. The two labels are created here, while the slider is the caller's,
 * configured in place before it joins the container.
 */
#include "HVCoreScreenSaver/Options/HVSliderRow.h"

#include "Platform/UI/Label.h"
#include "Platform/UI/Slider.h"

namespace hv {

std::shared_ptr<platform::Label> HVSliderRow::add(platform::View& container, const std::shared_ptr<platform::Slider>& slider,
    const std::string& identifier, const std::string& title, platform::Control::Action action) const
{
    auto titleLabel = platform::Label::wrappingLabelWithString(title);
    titleLabel->setFrame(titleFrame);
    container.addSubview(titleLabel);

    slider->setFrame(sliderFrame);
    slider->setContinuous(true);
    slider->setIdentifier(identifier);
    slider->setAccessibilityLabel(title);
    slider->setAction(std::move(action));
    container.addSubview(slider);

    auto value = std::make_shared<platform::Label>(valueFrame);
    value->setIdentifier(identifier + "Value");
    container.addSubview(value);
    return value;
}

} // namespace hv
