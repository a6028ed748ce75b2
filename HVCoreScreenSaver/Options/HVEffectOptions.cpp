/*
 * Builds a scrolling form from a list of controls, one row each, and reports every change through
 * a single callback. Each row's input is chosen by the kind of its control, filled from the
 * initial preferences and kept by key; sliders also get a value label under the same key. An
 * input's action refreshes those labels and then calls the callback, while typing in a text field
 * calls it directly. The new values stay in the inputs, where the owner reads them.
 */
#include "HVCoreScreenSaver/Options/HVEffectOptions.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PopUpButton.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/TextField.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace hv {

namespace {

// Depends on the template parameter, so the static_assert using it fails only when a kind without
// its own branch is compiled.
template<typename>
inline constexpr bool alwaysFalse = false;

// The pop-up index of a stored choice value; -1 (no item) when the difference
// does not fit.
std::int64_t choiceIndex(std::int64_t value, std::int64_t offset)
{
    std::int64_t index = 0;
    // With an offset of 1, a stored 3 gives index 2. The builtin reports overflow instead of
    // running into undefined signed arithmetic.
    if (__builtin_sub_overflow(value, offset, &index))
        return -1;
    return index;
}

} // namespace

HVEffectOptions::HVEffectOptions(HVPreferences initial, HVSaverContext context, std::function<void()> onChange)
    : platform::View(formFrame)
    , m_context(std::move(context))
    , m_onChange(std::move(onChange))
    , m_initial(std::move(initial))
{
    const auto& controls = m_initial.controls();
    const double height = contentHeight(controls.size());
    // Five controls give 5 * 76 = 380, and 392 with the margin. The final scroll to 380 - 213 =
    // 167 then shows 167 to 392, exactly the form's 225 points at the top of the document.
    const double documentHeight = height + documentMargin;

    auto document = std::make_shared<platform::View>(platform::Rect { 0, 0, documentWidth, documentHeight });
    m_scrollView = std::make_shared<platform::ScrollView>(bounds());
    m_scrollView->setHasVerticalScroller(true);
    m_scrollView->setDrawsBackground(false);
    m_scrollView->setDocumentView(document);
    addSubview(m_scrollView);

    for (std::size_t i = 0; i < controls.size(); ++i) {
        // As y grows upward, the first control gets the highest row: with five controls the rows
        // start at 316, 240, 164, 88 and 12.
        const double y = documentHeight - rowHeight * static_cast<double>(i + 1);
        addRow(controls[i], y, *document);
    }

    // Shows the top rows first.
    m_scrollView->scrollToPoint({ 0, height - minimumContentHeight });
}

HVEffectOptions::~HVEffectOptions()
{
    // A control kept alive elsewhere must not reach back into a form that is gone.
    for (auto& [key, input] : m_inputs) {
        // The callbacks hold a plain pointer to the form. Text fields have a second one for edits,
        // which needs clearing as well.
        input->setAction({});
        if (auto* field = dynamic_cast<platform::TextField*>(input.get()))
            field->setOnEdit({});
    }
}

double HVEffectOptions::contentHeight(std::size_t controlCount)
{
    // Two controls need 152 and get 213; three need 228 and get that.
    return std::max(rowHeight * static_cast<double>(controlCount), minimumContentHeight);
}

void HVEffectOptions::addRow(const HVControl& control, double y, platform::View& document)
{
    const std::string title = m_context.text(control.key, control.title);
    auto input = makeInput(control, title, y, document);
    // A checkbox carries its title itself; every other input gets a title above it.
    if (!std::holds_alternative<HVControl::Kind::Toggle>(control.kind.value)) {
        // The title lies above the input within the same row: it spans y + 30 to y + 66 of the
        // row's 76 points.
        auto label = platform::Label::wrappingLabelWithString(title);
        label->setFrame({ 0, y + titleOffset, titleSize.width, titleSize.height });
        document.addSubview(label);
    }
    input->setIdentifier(control.key);
    input->setAccessibilityLabel(title);
    // Attached only after makeInput has set the starting value, so filling in the form does not
    // run this action.
    input->setAction([this](platform::Control&) { changed(); });
    // The key is the input's only handle for reading back and for the label refresh, so it must be
    // unique in the list.
    m_inputs[control.key] = input;
    document.addSubview(input);
}

std::shared_ptr<platform::Control> HVEffectOptions::makeInput(const HVControl& control, const std::string& title, double y,
    platform::View& document)
{
    const std::int64_t value = m_initial[control.key];
    return std::visit(
        [&](const auto& kind) -> std::shared_ptr<platform::Control> {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, HVControl::Kind::Integer>) {
                auto slider = std::make_shared<platform::Slider>(platform::Rect { { 0, y }, sliderSize },
                    static_cast<double>(value), static_cast<double>(kind.lower), static_cast<double>(kind.upper));
                slider->setContinuous(true);
                const std::string text = m_context.value(value, control.suffix);
                auto label = std::make_shared<platform::Label>(
                    platform::Rect { { valueLabelOffset.x, y + valueLabelOffset.y }, valueLabelSize }, text);
                document.addSubview(label);
                // Kept under the slider's key, which is how updateValues pairs the two.
                m_values[control.key] = label;
                slider->setAccessibilityValue(text);
                return slider;
            } else if constexpr (std::is_same_v<Kind, HVControl::Kind::Toggle>) {
                auto checkbox = std::make_shared<platform::Button>(platform::Rect { { 0, y }, checkboxSize },
                    platform::ButtonType::checkbox);
                checkbox->setTitle(title);
                // Any value other than the off value shows as checked, not just one particular on
                // value.
                checkbox->setState(value != kind.off ? platform::ControlStateValue::on : platform::ControlStateValue::off);
                return checkbox;
            } else if constexpr (std::is_same_v<Kind, HVControl::Kind::Choice>) {
                auto popUp = std::make_shared<platform::PopUpButton>(platform::Rect { { 0, y }, popUpSize }, false);
                for (std::size_t i = 0; i < kind.labels.size(); ++i)
                    popUp->addItemWithTitle(choiceLabel(control, i, kind.labels[i]));
                // The pop-up counts from 0 while stored values start at the control's offset, so
                // anyone reading the selection back must add the offset again.
                popUp->selectItemAtIndex(choiceIndex(value, control.offset));
                return popUp;
            } else if constexpr (std::is_same_v<Kind, HVControl::Kind::Text>) {
                auto field = std::make_shared<platform::TextField>(platform::Rect { { 0, y }, textFieldSize },
                    m_initial.text(control.key));
                // Edits skip the label refresh, since typing cannot move a slider.
                field->setOnEdit([this](const std::string&) { controlTextDidChange(); });
                return field;
            } else {
                static_assert(alwaysFalse<Kind>, "every kind of control has an input");
            }
        },
        control.kind.value);
}

std::string HVEffectOptions::choiceLabel(const HVControl& control, std::size_t index, const std::string& label) const
{
    // The lookup key uses the position in the list, not the stored value: the third choice of a
    // control with key "speed" is looked up as "speed.2", whatever the offset.
    return m_context.text(control.key + "." + std::to_string(index), label);
}

std::string HVEffectOptions::suffixForKey(std::string_view key) const
{
    const auto& controls = m_initial.controls();
    auto it = std::find_if(controls.begin(), controls.end(), [&](const HVControl& control) { return control.key == key; });
    // An unknown key gives an empty suffix rather than an error.
    return it == controls.end() ? std::string() : it->suffix;
}

void HVEffectOptions::changed()
{
    // Labels are refreshed first, so the callback already finds them showing the new value.
    updateValues();
    // Calling an empty std::function would throw, so a form may be built without a callback.
    if (m_onChange)
        m_onChange();
}

void HVEffectOptions::controlTextDidChange()
{
    if (m_onChange)
        m_onChange();
}

void HVEffectOptions::updateValues()
{
    for (const auto& [key, label] : m_values) {
        auto found = m_inputs.find(key);
        auto* slider = found == m_inputs.end() ? nullptr : dynamic_cast<platform::Slider*>(found->second.get());
        // A label whose key has no slider behind it is left as it is.
        if (!slider)
            continue;
        // The slider's position is taken as an integer, and the same text goes to the label and to
        // accessibility so that the two agree.
        const std::string text = m_context.value(slider->integerValue(), suffixForKey(key));
        label->setStringValue(text);
        slider->setAccessibilityValue(text);
    }
}

} // namespace hv
