#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/Control.h"

#include <string>
#include <vector>

namespace platform {

// A row of equally wide segments of which exactly one is selected, labelled
// left to right in the order given (a caller that wants a right-to-left
// order reverses its list). Choosing a segment as a person does sends the
// action; setting it from code does not. [main thread]
class HV_EXPORT SegmentedControl : public Control {
public:
    static constexpr const char* className = "NSSegmentedControl";

    explicit SegmentedControl(std::vector<std::string> labels, Rect frame = {});

    std::string runtimeClassName() const override { return className; }

    const std::vector<std::string>& labels() const { return m_labels; }
    std::size_t segmentCount() const { return m_labels.size(); }
    std::size_t selectedSegment() const { return m_selected; }
    // An index outside the segments is ignored.
    void setSelectedSegment(std::size_t index);
    // As a person's click on the segment: selects it and sends the action
    // (also when it was selected already). False for an index outside the
    // segments or a disabled control.
    bool chooseSegment(std::size_t index);
    // A click on a segment chooses it, as chooseSegment does, when the
    // release comes on the segment of the press.
    bool mouseDown(const MouseEvent& event) override;
    void mouseUp(const MouseEvent& event) override;

    // The segment under a point of the control's bounds; none outside them.
    std::optional<std::size_t> segmentAtPoint(Point point) const;

    Size intrinsicContentSize() const override;
    void drawRect(Rect dirtyRect) override;

private:
    Rect segmentRect(std::size_t index) const;

    std::vector<std::string> m_labels;
    std::size_t m_selected = 0;
    std::optional<std::size_t> m_pressedSegment;
};

} // namespace platform
