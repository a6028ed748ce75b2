#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVBoardWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkState.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"
#include "Platform/UI/WindowVisibilityObservation.h"

#include <memory>
#include <optional>
#include <string>

namespace hv {

class HVGameStatusWordmark;

// A game's glass heading over its board, as a view laid over the board: the
// title frame (HVBoardWordmarkView::titleFrame) of its bounds shows the
// heading, and clicks pass through to the board. Hidden while it shows
// nothing. A game title is drawn in a finish its rainbow state chooses anew
// whenever the heading changes and whenever the window shows again after it
// was hidden or miniaturized; a status line is always ice.
//
// Ownership: the overlay owns its host view and, through it, the heading.
// [main thread]
class HV_EXPORT HVGameStatusOverlayView final : public platform::View {
public:
    static constexpr const char* className = "HVGameStatusOverlayView";

    explicit HVGameStatusOverlayView(platform::Rect frame = {});

    std::string runtimeClassName() const override { return className; }

    const std::optional<HVBoardWordmark>& wordmark() const { return m_wordmark; }
    // An equal value changes nothing; any other updates the heading.
    void setWordmark(std::optional<HVBoardWordmark> wordmark);
    // The text of the heading, whichever its case; setting a text shows it
    // as a status line, none hides the heading.
    std::optional<std::string> title() const;
    void setTitle(std::optional<std::string> title);

    HVRainbowWordmarkState& rainbow() { return *m_rainbow; }
    // The heading on show (the host's root view).
    const HVGameStatusWordmark& heading() const { return *m_heading; }
    bool needsOpeningFinish() const { return m_needsOpeningFinish; }

    // Puts the host in the title frame of the bounds.
    void layout();

    View* hitTest(platform::Point) override { return nullptr; }
    void resizeSubviewsWithOldSize(platform::Size oldSize) override;
    void viewDidMoveToWindow() override;

private:
    void updateHeading();
    void setHeading(const std::string& text, HVRainbowGlassFinish finish);
    void handle(platform::WindowVisibilityObservation::State state);

    std::shared_ptr<platform::View> m_host;
    std::shared_ptr<HVGameStatusWordmark> m_heading;
    std::shared_ptr<HVRainbowWordmarkState> m_rainbow;
    platform::WindowVisibilityObservation m_windowVisibility;
    bool m_wasVisible = false;
    bool m_needsOpeningFinish = false;
    std::optional<HVBoardWordmark> m_wordmark;
};

} // namespace hv
