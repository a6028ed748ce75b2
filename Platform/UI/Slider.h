#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/Control.h"

#include <cstdint>

namespace platform {

// A horizontal slider over minValue...maxValue, filled from the leading
// edge: the minimum is at the left, or at the right in a right-to-left
// environment. The value always lies in the range (a value beyond it is
// clamped; one that is not finite becomes the minimum). A continuous slider sends its action at every move of the knob
// while it is dragged; any slider sends it when the drag ends.
// [main thread]
class HV_EXPORT Slider : public Control {
public:
    static constexpr const char* className = "NSSlider";

    Slider(Rect frame = {}, double value = 0, double minValue = 0, double maxValue = 1);
    ~Slider() override;

    std::string runtimeClassName() const override { return className; }

    double minValue() const { return m_minValue; }
    double maxValue() const { return m_maxValue; }
    // A bound that is not finite is ignored; the value is clamped again.
    void setMinValue(double value);
    void setMaxValue(double value);

    double doubleValue() const { return m_value; }
    void setDoubleValue(double value);
    // The value rounded half away from zero and kept in the range's integers
    // (merely rounded when the range holds none), within the limits of a
    // 64-bit integer.
    std::int64_t integerValue() const;
    void setIntegerValue(std::int64_t value) { setDoubleValue(static_cast<double>(value)); }

    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }

    // --- A drag of the knob, as the pointer does it. ---
    void beginTracking();
    // Moves the knob; a continuous slider sends its action when the value changed.
    void trackToValue(double value);
    // Ends the drag: a slider that is not continuous sends its action now,
    // a continuous one when the last move did not send it already.
    void endTracking();
    bool isTracking() const { return m_tracking; }

    // A press on an enabled slider moves the knob under the pointer and
    // drags it; the release ends the drag.
    bool mouseDown(const MouseEvent& event) override;
    void mouseDragged(const MouseEvent& event) override;
    void mouseUp(const MouseEvent& event) override;

    // The value under an x position in the bounds (the knob's centre there).
    double valueForPosition(double x) const;
    // Where the knob is drawn, in the bounds.
    Rect knobRect() const;

    Size intrinsicContentSize() const override { return { 96, 28 }; }
    void drawRect(Rect dirtyRect) override;

private:
    double clampedValue(double value) const;
    double fraction() const;
    Rect trackRect() const;
    // Where along the track `fraction` of the range lies, from the minimum's end.
    double positionOf(double fraction) const;

    double m_value;
    double m_minValue;
    double m_maxValue;
    bool m_continuous = true;
    bool m_tracking = false;
    bool m_pendingAction = false;
};

} // namespace platform
