/*
 * Builds the interval slider, its label and the classic-scale checkbox, and turns their state back
 * into settings. Both controls call changed(), which refreshes the label through settings() and
 * then tells the owner; settings() reads the controls afresh each time, so they hold the only copy
 * of the choice.
 */
#include "Tilesplit/TilesplitOptions.h"

#include "Platform/Foundation/Format.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Slider.h"

namespace hv {

TilesplitOptions::TilesplitOptions(const TilesplitSettings& settings, HVSaverContext context, std::function<void()> onChange)
    : platform::View(panelFrame)
    , m_onChange(std::move(onChange))
    , m_context(std::move(context))
{
    m_value = std::make_shared<platform::Label>(platform::Rect { 345, 140, 167, 24 });
    m_value->setIdentifier("intervalValue");
    // The slider holds a position from 0 to 1, not seconds; TilesplitSettings converts both ways.
    m_interval = std::make_shared<platform::Slider>(platform::Rect { 0, 135, 330, 28 }, settings.sliderPosition(), 0, 1);
    m_classic = std::make_shared<platform::Button>(platform::Rect { 0, 85, 512, 24 }, platform::ButtonType::checkbox);
    m_classic->setTitle(m_context.text("classicScale", "Classic layout scale (20-point minimum)"));

    const std::string title = m_context.text("patternInterval", "Time between patterns");
    auto titleLabel = platform::Label::labelWithString(title);
    titleLabel->setFrame({ 0, 175, 512, 24 });
    addSubview(titleLabel);

    m_interval->setIdentifier("interval");
    m_interval->setAccessibilityLabel(title);
    m_interval->setContinuous(true);
    // The action holds a bare pointer to the panel, which is why the destructor has to clear it.
    m_interval->setAction([this](platform::Control&) { changed(); });
    addSubview(m_interval);
    addSubview(m_value);

    m_classic->setIdentifier("classic");
    m_classic->setAction([this](platform::Control&) { changed(); });
    m_classic->setState(settings.classicScale ? platform::ControlStateValue::on : platform::ControlStateValue::off);
    addSubview(m_classic);

    // Last, because it reads both controls through settings() and they must already exist and show
    // their starting state.
    updateLabel();
}

TilesplitOptions::~TilesplitOptions()
{
    // A control kept alive elsewhere must not reach back into a panel that is gone.
    m_interval->setAction({});
    m_classic->setAction({});
}

TilesplitSettings TilesplitOptions::settings() const
{
    TilesplitSettings settings;
    settings.setSliderPosition(m_interval->doubleValue());
    // Any state other than on, a mixed one included, counts as off.
    settings.classicScale = m_classic->state() == platform::ControlStateValue::on;
    return settings;
}

void TilesplitOptions::changed()
{
    updateLabel();
    // The label is already up to date when the owner is called. Calling an empty std::function
    // would throw, so a panel without a listener skips it.
    if (m_onChange)
        m_onChange();
}

void TilesplitOptions::updateLabel()
{
    // The label shows the value as it will be stored: rounded to whole milliseconds.
    const double seconds = settings().patternInterval();
    // 0.25 s is shown as 250 milliseconds, while exactly 1 s already takes the seconds form.
    const auto text = seconds < 1
        ? platform::formatDuration(seconds * 1000, platform::DurationUnit::milliseconds, platform::MeasurementStyle::abbreviated, 3, m_context.locale())
        : platform::formatDuration(seconds, platform::DurationUnit::seconds, platform::MeasurementStyle::spelledOut, 3, m_context.locale());
    m_value->setStringValue(text.value_or(std::string()));
    // The slider's own value is only a position, so accessibility clients are given the duration
    // text instead; it is empty if formatting failed.
    m_interval->setAccessibilityValue(m_value->stringValue());
}

} // namespace hv
