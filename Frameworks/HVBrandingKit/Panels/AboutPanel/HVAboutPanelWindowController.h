#pragma once

#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelView.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Window.h"

#include <memory>
#include <optional>
#include <vector>

namespace hv {

class HVRainbowWordmarkState;

// Shows the about panel in a window of its own: 460 × 660 points, titled
// "About <product>", closable and miniaturizable, centred once when made and
// shown where it was left afterwards. When the profile asks for the rainbow
// wordmark and the caller gives none, the controller's own wordmark gets a
// newly drawn finish each time the window comes back after it was closed,
// hidden or miniaturized: exactly one draw per reappearance.
// [main thread]
class HV_EXPORT HVAboutPanelWindowController {
public:
    static constexpr unsigned styleMask = 7; // titled, closable, miniaturizable

    HVAboutPanelWindowController(HVBrandingProfile profile, std::shared_ptr<platform::View> wordmark, HVAboutPanelView::Callback onHelp,
                                 HVAboutPanelView::Callback onCredits, HVAboutPanelView::Callback onIconPress,
                                 HVAboutPanelView::Callback onAnimationBounce);
    ~HVAboutPanelWindowController();

    HVAboutPanelWindowController(const HVAboutPanelWindowController&) = delete;
    HVAboutPanelWindowController& operator=(const HVAboutPanelWindowController&) = delete;

    const std::shared_ptr<platform::Window>& window() const { return m_window; }
    const std::shared_ptr<HVAboutPanelView>& panel() const { return m_panel; }

    // Brings the window back (deminiaturized when it was in the Dock), with
    // a new finish when it had gone away, and makes it key.
    void showWindow();

    // The finish of the controller's own rainbow wordmark; none when it made none.
    std::optional<HVRainbowGlassFinish> rainbowFinish() const;
    const std::shared_ptr<HVRainbowWordmarkState>& rainbowWordmark() const { return m_rainbowWordmark; }

private:
    void armRainbowFinish();
    void restoreRainbowFinish();
    void applyNewFinish();

    std::shared_ptr<HVRainbowWordmarkState> m_rainbowWordmark;
    bool m_needsRainbowFinish = true;
    std::shared_ptr<platform::Window> m_window;
    std::shared_ptr<HVAboutPanelView> m_panel; // the window's content view
    std::vector<platform::NotificationCenter::Token> m_tokens;
};

} // namespace hv
