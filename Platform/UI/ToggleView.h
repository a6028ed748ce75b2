#pragma once

#include "Platform/UI/DeclarativeView.h"

#include <functional>
#include <string>

namespace platform {

// An on/off switch with a label before it (on the leading side). A click
// anywhere on it flips it and calls the action with the new value.
// [main thread]
class HV_EXPORT ToggleView : public DeclarativeView {
public:
    static constexpr const char* className = "HVToggleView";
    using Action = std::function<void(bool isOn)>;

    ToggleView(std::string label, bool isOn, Action action = {});
    std::string runtimeClassName() const override { return className; }

    bool isOn() const { return m_on; }
    // Sets the value without calling the action.
    void setOn(bool on);
    const std::string& label() const { return m_label; }

    Size sizeThatFits(ProposedSize proposal) const override;
    bool acceptsPresses() const override { return true; }
    void performPrimaryAction() override;
    void drawRect(Rect dirtyRect) override;

    static constexpr double switchWidth = 38;
    static constexpr double switchHeight = 22;

private:
    void updateAccessibility();

    std::string m_label;
    bool m_on;
    Action m_action;
};

// A value in a range, dragged along a track; the action sees each new value.
// In a right-to-left environment the minimum is at the right. [main thread]
class HV_EXPORT SliderView : public DeclarativeView {
public:
    static constexpr const char* className = "HVSliderView";
    using Action = std::function<void(double value)>;

    SliderView(double value, double minimum, double maximum, Action action = {});
    std::string runtimeClassName() const override { return className; }

    double value() const { return m_value; }
    // Limited to the range; not a number leaves the value.
    void setValue(double value);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }

    Size sizeThatFits(ProposedSize proposal) const override;
    bool isFlexible(bool horizontal) const override { return horizontal; }
    bool acceptsPresses() const override { return true; }
    bool mouseDown(const MouseEvent& event) override;
    void mouseDragged(const MouseEvent& event) override;
    void drawRect(Rect dirtyRect) override;

private:
    void track(Point point);
    double fraction() const;

    double m_value;
    double m_minimum;
    double m_maximum;
    Action m_action;
};

} // namespace platform
