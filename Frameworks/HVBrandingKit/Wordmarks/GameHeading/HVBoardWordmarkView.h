#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVBoardWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkState.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <memory>

namespace hv {

class HVGameStatusWordmark;
class HVWindowReappearanceView;

// A game's glass heading as a view of the board's layout: the heading in the
// title frame of its bounds, a game title in the finish of the view's own
// rainbow state (chosen anew when the view appears, when the heading changes
// and when the window shows again), a status line in ice. Never hit.
//
// Ownership: the view owns its rainbow state, the heading and the
// reappearance probe behind it.
// [main thread]
class HV_EXPORT HVBoardWordmarkView final : public platform::View {
public:
    static constexpr const char* className = "HVBoardWordmarkView";
    // The heading's frame and the board it is designed for, in points.
    static constexpr platform::Size titleSize { 512, 128 };
    static constexpr platform::Size boardSize { 576, 480 };
    static constexpr double sideMargin = 20;

    explicit HVBoardWordmarkView(HVBoardWordmark wordmark, platform::Rect frame = {});
    ~HVBoardWordmarkView() override;

    std::string runtimeClassName() const override { return className; }

    // The 512 × 128 title frame scaled with the space, centred in it:
    // s = min((W − 20) / 512, H / 480, W / 576), 0 when negative or not a number.
    static platform::Rect titleFrame(const platform::Rect& space);

    const HVBoardWordmark& wordmark() const { return m_wordmark; }
    // A different value draws a new finish for a game title.
    void setWordmark(HVBoardWordmark wordmark);

    HVRainbowWordmarkState& rainbow() { return *m_rainbow; }
    const HVGameStatusWordmark& heading() const { return *m_heading; }

    void resizeSubviewsWithOldSize(platform::Size oldSize) override;
    void viewDidMoveToWindow() override;

private:
    void chooseFinishForTitle();
    // Shows the heading for the wordmark and finish of the moment.
    void updateBody(HVRainbowGlassFinish rainbowFinish);
    void layout();

    HVBoardWordmark m_wordmark;
    std::shared_ptr<HVRainbowWordmarkState> m_rainbow;
    HVRainbowWordmarkState::ObserverToken m_rainbowToken = 0;
    std::shared_ptr<HVGameStatusWordmark> m_heading;
    std::shared_ptr<HVWindowReappearanceView> m_probe;
    bool m_appeared = false;
};

} // namespace hv
