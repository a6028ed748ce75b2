#pragma once

#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Control;
class Label;
class ScrollView;
}

namespace hv {

// The options form of a configured effect, generated from its settings list:
// one row per control, in list order, in a scrolling area the size of the
// options sheet's content. Every change is reported at once through
// `onChange`; the form stores nothing and keeps its inputs by key so that the
// saver view can read them back. Built anew whenever the sheet needs one.
//
// Owns its scroll view (and through it every row); the inputs' actions point
// back at the form without owning it and are cleared when the form goes.
// [main thread]
class HV_EXPORT HVEffectOptions : public platform::View {
public:
    static constexpr const char* className = "HVEffectOptions";

    // Geometry, in points, y upward.
    static constexpr platform::Rect formFrame { 0, 0, 512, 225 };
    static constexpr double rowHeight = 76;
    static constexpr double minimumContentHeight = 213;
    static constexpr double documentWidth = 490;
    static constexpr double documentMargin = 12;
    static constexpr platform::Size sliderSize { 365, 28 };
    static constexpr platform::Point valueLabelOffset { 373, 4 };
    static constexpr platform::Size valueLabelSize { 115, 22 };
    static constexpr platform::Size checkboxSize { 480, 28 };
    static constexpr platform::Size popUpSize { 485, 28 };
    static constexpr platform::Size textFieldSize { 485, 28 };
    static constexpr double titleOffset = 30;
    static constexpr platform::Size titleSize { 485, 36 };

    HVEffectOptions(HVPreferences initial, HVSaverContext context, std::function<void()> onChange);
    ~HVEffectOptions() override;

    std::string runtimeClassName() const override { return className; }

    // The controls and values the form was built with; the form never changes them.
    const HVPreferences& initial() const { return m_initial; }
    // One input per control key: a slider, checkbox, pop-up button or text field.
    const std::map<std::string, std::shared_ptr<platform::Control>, std::less<>>& inputs() const { return m_inputs; }
    // The value label of each slider.
    const std::map<std::string, std::shared_ptr<platform::Label>, std::less<>>& values() const { return m_values; }

    platform::ScrollView& scrollView() const { return *m_scrollView; }
    // Height of the rows' area: 76 per control, at least 213.
    static double contentHeight(std::size_t controlCount);

    // Sent by every input: refreshes the slider labels, then reports the change.
    void changed();
    // Sent by the text fields on every edit: reports the change only.
    void controlTextDidChange();
    // Shows each slider's value in its label and its accessibility value.
    void updateValues();

private:
    void addRow(const HVControl& control, double y, platform::View& document);
    std::shared_ptr<platform::Control> makeInput(const HVControl& control, const std::string& title, double y,
        platform::View& document);
    std::string choiceLabel(const HVControl& control, std::size_t index, const std::string& label) const;
    std::string suffixForKey(std::string_view key) const;

    HVSaverContext m_context;
    std::function<void()> m_onChange;
    const HVPreferences m_initial;
    std::map<std::string, std::shared_ptr<platform::Control>, std::less<>> m_inputs;
    std::map<std::string, std::shared_ptr<platform::Label>, std::less<>> m_values;
    std::shared_ptr<platform::ScrollView> m_scrollView;
};

} // namespace hv
