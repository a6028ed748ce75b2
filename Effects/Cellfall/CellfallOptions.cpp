/*
 * Builds the option controls from a settings record and reads them back into a new one on request.
 * The edited values live in the controls alone: a change runs changed(), which refreshes the value
 * texts and then notifies the owner, who can call settings() for the result. Value labels are
 * looked up by identifier instead of being held, so the rows must be added before updateLabels()
 * runs.
 */
#include "Cellfall/CellfallOptions.h"

#include "HVCoreScreenSaver/Options/HVSliderRow.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Slider.h"

namespace hv {

namespace {

std::shared_ptr<platform::Slider> makeSlider(std::int64_t value, CellfallDefinition::Range range)
{
    return std::make_shared<platform::Slider>(platform::Rect {}, static_cast<double>(value), static_cast<double>(range.lower),
        static_cast<double>(range.upper));
}

} // namespace

CellfallOptions::CellfallOptions(const CellfallSettings& settings, HVSaverContext context, std::function<void()> onChange)
    : platform::View(panelFrame)
    , m_onChange(std::move(onChange))
    , m_context(std::move(context))
    , m_density(makeSlider(settings.density, CellfallDefinition::densityRange))
    , m_erase(makeSlider(settings.eraseFrequency, CellfallDefinition::eraseRange))
    , m_rate(makeSlider(settings.frameRate, CellfallDefinition::rateRange))
    , m_classic(std::make_shared<platform::Button>(platform::Rect { 0, 0, 512, 32 }, platform::ButtonType::checkbox))
{
    // Reads m_context, because the `context` parameter has already been moved from.
    m_classic->setTitle(m_context.text("classicSize", "Classic tile size (26 points)"));
    // Each row is 58 points high, so the lower edges 158, 100 and 42 stack the rows without gaps,
    // above the checkbox that ends at 32.
    addRow(m_density, "density", "Empty space", 158);
    addRow(m_erase, "erase", "Steps before clearing", 100);
    addRow(m_rate, "rate", "Frames per second", 42);

    m_classic->setIdentifier("classic");
    m_classic->setWraps(true);
    m_classic->setAction([this](platform::Control&) { changed(); });
    m_classic->setState(settings.classicSize ? platform::ControlStateValue::on : platform::ControlStateValue::off);
    addSubview(m_classic);

    updateLabels();
}

CellfallOptions::~CellfallOptions()
{
    // A control kept alive elsewhere must not reach back into a panel that is gone.
    for (platform::Control* control : { static_cast<platform::Control*>(m_density.get()), static_cast<platform::Control*>(m_erase.get()),
             static_cast<platform::Control*>(m_rate.get()), static_cast<platform::Control*>(m_classic.get()) })
        control->setAction({});
}

void CellfallOptions::addRow(const std::shared_ptr<platform::Slider>& slider, const char* key, const char* title, double y)
{
    // For y = 42 the first rectangle spans 70 to 100 and the second 42 to 70, with the third to
    // the right of the second.
    const HVSliderRow row { { 0, y + 28, 512, 30 }, { 0, y, 400, 28 }, { 408, y + 5, 104, 22 } };
    (void)row.add(*this, slider, key, m_context.text(key, title), [this](platform::Control&) { changed(); });
}

CellfallSettings CellfallOptions::settings() const
{
    CellfallSettings settings;
    // The sliders work in doubles; the settings take their whole-number values.
    settings.density = m_density->integerValue();
    settings.eraseFrequency = m_erase->integerValue();
    settings.frameRate = m_rate->integerValue();
    settings.classicSize = m_classic->state() == platform::ControlStateValue::on;
    return settings;
}

void CellfallOptions::changed()
{
    // Labels come first, so the callback finds the panel already showing the new values.
    updateLabels();
    if (m_onChange)
        m_onChange();
}

void CellfallOptions::updateLabels()
{
    for (platform::Slider* slider : { m_density.get(), m_erase.get(), m_rate.get() }) {
        // The flag is true for the density slider alone, picked out by comparing pointers.
        const std::string text = m_context.number(slider->integerValue(), slider == m_density.get());
        // The first view of that identifier: a label, as the panel made it.
        if (auto* label = dynamic_cast<platform::Label*>(findViewWithIdentifier(slider->identifier() + "Value")))
            label->setStringValue(text);
        // Set whether or not a label was found, so the spoken value matches the formatted text.
        slider->setAccessibilityValue(text);
    }
}

} // namespace hv
