/*
 * Lays a heading over the board and builds a new one for each different wordmark. The heading
 * fills a host view, which layout() keeps in the title frame. Window events arrive in
 * viewDidMoveToWindow and handle, which share two flags: m_wasVisible holds the last known
 * visibility, and m_needsOpeningFinish remembers that a game title went out of sight, so that the
 * next showing rebuilds it.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVGameStatusOverlayView.h"

#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVBoardWordmarkView.h"
#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVGameStatusWordmark.h"
#include "Platform/UI/AutoresizingMask.h"

namespace hv {

HVGameStatusOverlayView::HVGameStatusOverlayView(platform::Rect frame)
    : View(frame)
    , m_host(std::make_shared<platform::View>())
    , m_rainbow(std::make_shared<HVRainbowWordmarkState>())
{
    m_host->setHitTestingDisabled(true);
    // An empty heading from the start keeps heading() valid before a wordmark is set.
    setHeading({}, HVRainbowGlassFinish::ice);
    setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
    addSubview(m_host);
    layout();
    setHidden(true);
}

void HVGameStatusOverlayView::setWordmark(std::optional<HVBoardWordmark> wordmark)
{
    if (wordmark == m_wordmark)
        return;
    m_wordmark = std::move(wordmark);
    updateHeading();
}

std::optional<std::string> HVGameStatusOverlayView::title() const
{
    if (!m_wordmark)
        return std::nullopt;
    return m_wordmark->text;
}

void HVGameStatusOverlayView::setTitle(std::optional<std::string> title)
{
    // The case counts in the comparison, so passing back the text of a game title turns it into a
    // status line.
    setWordmark(title ? std::optional(HVBoardWordmark::status(std::move(*title))) : std::nullopt);
}

void HVGameStatusOverlayView::updateHeading()
{
    // A title changed while the window is hidden gets its finish now, so the next showing must not
    // draw another.
    m_needsOpeningFinish = false;
    setHidden(!m_wordmark);
    if (!m_wordmark)
        return;
    HVRainbowGlassFinish finish = HVRainbowGlassFinish::ice;
    if (m_wordmark->isGameTitle()) {
        m_rainbow->setFinish(m_rainbow->choose());
        finish = m_rainbow->finish();
    }
    setHeading(m_wordmark->text, finish);
}

void HVGameStatusOverlayView::setHeading(const std::string& text, HVRainbowGlassFinish finish)
{
    if (m_heading)
        m_heading->removeFromSuperview();
    m_heading = std::make_shared<HVGameStatusWordmark>(text, finish, m_host->bounds());
    m_heading->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
    m_host->addSubview(m_heading);
}

void HVGameStatusOverlayView::layout()
{
    m_host->setFrame(HVBoardWordmarkView::titleFrame(bounds()));
}

void HVGameStatusOverlayView::resizeSubviewsWithOldSize(platform::Size oldSize)
{
    View::resizeSubviewsWithOldSize(oldSize);
    layout();
}

void HVGameStatusOverlayView::viewDidMoveToWindow()
{
    View::viewDidMoveToWindow();
    m_windowVisibility.cancel();
    auto* window = this->window();
    if (!window) {
        // Leaving the window counts as going out of sight; after joining one that shows, the first
        // state delivered finds the flag and rebuilds the title.
        if (m_wasVisible && m_wordmark && m_wordmark->isGameTitle())
            m_needsOpeningFinish = true;
        m_wasVisible = false;
        return;
    }
    m_wasVisible = platform::WindowVisibilityObservation::stateOf(*window).showing();
    // The observation ends with this view, so the handler never outlives it.
    m_windowVisibility = platform::WindowVisibilityObservation(*window, [this](platform::WindowVisibilityObservation::State state) { handle(state); });
}

void HVGameStatusOverlayView::handle(platform::WindowVisibilityObservation::State state)
{
    const bool showing = state.showing();
    // Hiding a visible title sets the flag and the next showing clears it through updateHeading; a
    // showing without the flag keeps the finish.
    if (m_wordmark && m_wordmark->isGameTitle() && (m_wasVisible || showing)) {
        if (!showing)
            m_needsOpeningFinish = true;
        else if (m_needsOpeningFinish)
            updateHeading();
    }
    m_wasVisible = showing;
}

} // namespace hv
