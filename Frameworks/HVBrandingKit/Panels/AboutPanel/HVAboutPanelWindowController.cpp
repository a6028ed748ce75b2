/*
 * Puts the about panel in a window of its own and gives its rainbow wordmark a new finish for each
 * showing. Closing or miniaturizing the window sets a flag; showWindow() or the window's return
 * from miniaturized then spends it in applyNewFinish(). The finish lives in a state object shared
 * with the wordmark view, so setting it there needs no rebuild of the panel.
 */
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelWindowController.h"

#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutRainbowWordmark.h"
#include "Frameworks/HVBrandingKit/Panels/Profile/HVHostBundle.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkState.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/WindowNotification.h"

namespace hv {

namespace {

// Works from the screen's middle, so its origin need not be zero: on a 1440 × 900 screen at the
// origin, a 460 × 660 window lands at (490, 120).
platform::Rect centredOnScreen(platform::Size size)
{
    const auto screen = platform::Screen::main().frame;
    return { screen.midX() - size.width / 2, screen.midY() - size.height / 2, size.width, size.height };
}

} // namespace

HVAboutPanelWindowController::HVAboutPanelWindowController(HVBrandingProfile profile, std::shared_ptr<platform::View> wordmark,
                                                           HVAboutPanelView::Callback onHelp, HVAboutPanelView::Callback onCredits,
                                                           HVAboutPanelView::Callback onIconPress, HVAboutPanelView::Callback onAnimationBounce)
    : m_window(std::make_shared<platform::Window>(centredOnScreen(HVAboutPanelView::panelSize)))
{
    // Handed over as if it were a caller's wordmark, so the panel makes no rainbow of its own and
    // leaves the finish to this controller.
    if (profile.usesRainbowWordmark && !wordmark) {
        m_rainbowWordmark = std::make_shared<HVRainbowWordmarkState>();
        // It takes the look of the panel it is shown in.
        wordmark = std::make_shared<HVAboutRainbowWordmark>(profile.productName, m_rainbowWordmark);
    }
    // The name is read before the profile is moved into the panel below.
    const std::string name[] { profile.productName };
    m_window->setTitle(HVHostBundle::localizedFormat("About %@", name));
    m_panel = std::make_shared<HVAboutPanelView>(std::move(profile), std::move(wordmark), std::move(onHelp), std::move(onCredits),
        std::move(onIconPress), std::move(onAnimationBounce));
    m_window->setContentView(m_panel);
    // After the content: the window ends at the panel's size whatever the
    // content asked for. It is centred only once, when made.
    m_window->setContentSize(HVAboutPanelView::panelSize);

    auto& center = platform::NotificationCenter::defaultCenter();
    // Limits the observers to this window's notifications.
    const void* sender = m_window.get();
    m_tokens.push_back(center.addObserver(platform::WindowNotification::willClose, sender, [this](const platform::Notification&) { armRainbowFinish(); }));
    m_tokens.push_back(center.addObserver(platform::WindowNotification::didMiniaturize, sender, [this](const platform::Notification&) { armRainbowFinish(); }));
    m_tokens.push_back(center.addObserver(platform::WindowNotification::didDeminiaturize, sender, [this](const platform::Notification&) { restoreRainbowFinish(); }));
}

HVAboutPanelWindowController::~HVAboutPanelWindowController()
{
    // The observers hold a bare `this`, so they must be gone before the controller is.
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const auto token : m_tokens)
        center.removeObserver(token);
}

// Empty when the caller gave a wordmark or the profile does not use the rainbow.
std::optional<HVRainbowGlassFinish> HVAboutPanelWindowController::rainbowFinish() const
{
    if (!m_rainbowWordmark)
        return std::nullopt;
    return m_rainbowWordmark->finish();
}

void HVAboutPanelWindowController::showWindow()
{
    // A window already in view keeps its finish when it is only brought to the front.
    if (!m_window->isVisible() || m_window->isMiniaturized())
        m_needsRainbowFinish = true;
    // Before the window reappears, so it comes up in the new colours. The flag is spent by then,
    // and the deminiaturize notification does not choose a second finish.
    applyNewFinish();
    if (m_window->isMiniaturized())
        m_window->deminiaturize();
    m_window->makeKeyAndOrderFront();
}

void HVAboutPanelWindowController::armRainbowFinish()
{
    m_needsRainbowFinish = true;
}

void HVAboutPanelWindowController::restoreRainbowFinish()
{
    // Covers a window brought back without showWindow(), when the flag is still set.
    applyNewFinish();
}

void HVAboutPanelWindowController::applyNewFinish()
{
    if (!m_needsRainbowFinish)
        return;
    m_needsRainbowFinish = false;
    if (m_rainbowWordmark && m_rainbowWordmark->choose)
        m_rainbowWordmark->setFinish(m_rainbowWordmark->choose());
}

} // namespace hv
