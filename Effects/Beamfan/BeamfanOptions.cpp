/*
 * Builds Beamfan's option panel and turns the state of its controls back into settings. The
 * constructor fills the controls from a settings record; from then on the controls hold the
 * current values, and the record is rebuilt from them on request. A control's action refreshes the
 * labels and the visible group before it notifies the owner. Sliders and their value labels sit in
 * two maps under the same names, which ties the refresh and the reading together.
 */
#include "Beamfan/BeamfanOptions.h"

#include "HVCoreScreenSaver/Options/HVSliderRow.h"
#include "Platform/UI/AutoresizingMask.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PopUpButton.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Slider.h"

namespace hv {

namespace {

// Both groups share this frame because they take turns in the same place, between the picker above
// and the frame-rate row below.
constexpr platform::Rect groupFrame { 0, 58, 512, 222 };

// These names must match the ones given to addSlider, or the values lose their percent format.
bool isPercentage(const std::string& name)
{
    return name == "rainbowSpeed" || name == "rainbowWidth";
}

} // namespace

BeamfanOptions::BeamfanOptions(const BeamfanSettings& settings, HVSaverContext context, std::function<void()> onChange)
    : platform::View(panelFrame)
    , m_onChange(std::move(onChange))
    , m_context(std::move(context))
{
    using D = BeamfanDefinition;
    m_scrollView = std::make_shared<platform::ScrollView>(bounds());
    m_scrollView->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
    m_scrollView->setDrawsBackground(false);
    m_scrollView->setHasVerticalScroller(true);
    // The document keeps its height of 350 while the scroll view follows the panel, so a lower
    // panel scrolls instead of squeezing the rows.
    m_document = std::make_shared<platform::View>(platform::Rect { 0, 0, 512, 350 });
    m_scrollView->setDocumentView(m_document);
    addSubview(m_scrollView);

    const std::string appearanceTitle = m_context.text("appearance", "Appearance");
    auto appearanceLabel = platform::Label::wrappingLabelWithString(appearanceTitle);
    appearanceLabel->setFrame({ 0, 314, 512, 36 });
    m_document->addSubview(appearanceLabel);

    m_appearancePicker = std::make_shared<platform::PopUpButton>(platform::Rect { 0, 284, 512, 28 }, false);
    m_appearancePicker->setIdentifier("appearance");
    m_appearancePicker->setAccessibilityLabel(appearanceTitle);
    m_appearancePicker->addItemWithTitle(m_context.text("appearance.0", "Classic"));
    m_appearancePicker->addItemWithTitle(m_context.text("appearance.1", "Rainbow"));
    // The index follows the order in which the items were added, Classic then Rainbow; settings()
    // and updateLabels() depend on the same order.
    m_appearancePicker->selectItemAtIndex(settings.appearance == BeamfanAppearance::classic ? 0 : 1);
    m_appearancePicker->setAction([this](platform::Control&) { changed(); });
    m_document->addSubview(m_appearancePicker);

    m_classicGroup = std::make_shared<platform::View>(groupFrame);
    addSlider(*m_classicGroup, "count", "Beams (0 = random)", settings.beamCount, D::countRange, 152);
    addSlider(*m_classicGroup, "erase", "Frames before reset", settings.resetFrames, D::eraseRange, 86);
    m_crisp = std::make_shared<platform::Button>(platform::Rect { 0, 20, 512, 42 }, platform::ButtonType::checkbox);
    m_crisp->setTitle(m_context.text("classicStyle", "Classic crisp beams"));
    m_crisp->setIdentifier("classicStyle");
    m_crisp->setWraps(true);
    m_crisp->setState(settings.classicStyle ? platform::ControlStateValue::on : platform::ControlStateValue::off);
    m_crisp->setAction([this](platform::Control&) { changed(); });
    m_classicGroup->addSubview(m_crisp);
    m_document->addSubview(m_classicGroup);

    m_rainbowGroup = std::make_shared<platform::View>(groupFrame);
    addSlider(*m_rainbowGroup, "rainbowCount", "Beams", settings.rainbowCount, D::rainbowCountRange, 152);
    addSlider(*m_rainbowGroup, "rainbowSpeed", "Speed (%)", settings.rainbowSpeed, D::rainbowPercentRange, 86);
    addSlider(*m_rainbowGroup, "rainbowWidth", "Width (%)", settings.rainbowWidth, D::rainbowPercentRange, 20);
    m_document->addSubview(m_rainbowGroup);

    // Added to the document rather than to a group, so it stays visible with either look.
    addSlider(*m_document, "rate", "Frames per second", settings.frameRate, D::rateRange, 0);

    // Must come after all controls exist: it uses the picker, both groups and every slider's
    // label.
    updateLabels();
    scrollToTop();
}

BeamfanOptions::~BeamfanOptions()
{
    // A control kept alive elsewhere must not reach back into a panel that is gone.
    m_appearancePicker->setAction({});
    m_crisp->setAction({});
    for (auto& [name, slider] : m_sliders)
        slider->setAction({});
}

// Here y is the bottom of the row within its container. The lower part splits the width of 512
// into 400, a gap of 8 and 104. A row is 64 high, so the group's rows at 20, 86 and 152 leave 2
// points between them.
void BeamfanOptions::addSlider(platform::View& container, const char* name, const char* title, std::int64_t value,
    BeamfanDefinition::Range range, double y)
{
    auto slider = std::make_shared<platform::Slider>(platform::Rect {}, static_cast<double>(value), static_cast<double>(range.lower),
        static_cast<double>(range.upper));
    const HVSliderRow row { { 0, y + 28, 512, 36 }, { 0, y, 400, 28 }, { 408, y + 4, 104, 24 } };
    // The label is stored under the slider's name, where updateLabels() looks it up.
    m_values[name] = row.add(container, slider, name, m_context.text(name, title), [this](platform::Control&) { changed(); });
    m_sliders[name] = slider;
}

// The name must have been added before; at() throws for an unknown one.
std::int64_t BeamfanOptions::sliderValue(const std::string& name) const
{
    return m_sliders.at(name)->integerValue();
}

// Reads the hidden group's controls too, so switching the look keeps the values set for the other
// one.
BeamfanSettings BeamfanOptions::settings() const
{
    BeamfanSettings settings;
    settings.appearance = m_appearancePicker->indexOfSelectedItem() == 0 ? BeamfanAppearance::classic : BeamfanAppearance::rainbow;
    settings.frameRate = sliderValue("rate");
    settings.resetFrames = sliderValue("erase");
    settings.beamCount = sliderValue("count");
    settings.rainbowCount = sliderValue("rainbowCount");
    settings.rainbowSpeed = sliderValue("rainbowSpeed");
    settings.rainbowWidth = sliderValue("rainbowWidth");
    settings.classicStyle = m_crisp->state() == platform::ControlStateValue::on;
    return settings;
}

void BeamfanOptions::changed()
{
    updateLabels();
    // The callback may be empty, and calling an empty std::function would throw.
    if (m_onChange)
        m_onChange();
}

void BeamfanOptions::updateLabels()
{
    const std::int64_t look = m_appearancePicker->indexOfSelectedItem();
    m_classicGroup->setHidden(look != 0);
    m_rainbowGroup->setHidden(look != 1);
    for (const auto& [name, slider] : m_sliders) {
        // One formatted text serves both the visible label and the slider's accessibility value,
        // so the two agree.
        const std::string text = m_context.number(slider->integerValue(), isPercentage(name));
        m_values.at(name)->setStringValue(text);
        slider->setAccessibilityValue(text);
    }
}

void BeamfanOptions::resizeSubviewsWithOldSize(platform::Size oldSize)
{
    // The base class lays out the subviews first; scrolling before that would work with the old
    // size. Each resize therefore returns the panel to its top.
    platform::View::resizeSubviewsWithOldSize(oldSize);
    scrollToTop();
}

void BeamfanOptions::scrollToTop()
{
    // In this document y grows upwards: the appearance title sits at 314 and the frame-rate slider
    // at 0. The top is therefore the full height, 350, not 0.
    m_scrollView->scrollToPoint({ 0, m_document->frame().height() });
}

} // namespace hv
