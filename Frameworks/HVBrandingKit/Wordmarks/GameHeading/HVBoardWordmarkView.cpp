/*
 * Keeps one heading in its title frame and decides when a game title changes finish. Joining a
 * window, a different wordmark and the probe's call each ask the rainbow state for a new finish.
 * The state's observer passes the result to updateBody, which recolours the heading or replaces it
 * when the text differs. A status line skips the choice.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVBoardWordmarkView.h"

#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVGameStatusWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVWindowReappearanceView.h"

#include <algorithm>
#include <cmath>

namespace hv {

platform::Rect HVBoardWordmarkView::titleFrame(const platform::Rect& space)
{
    const double width = space.width();
    const double height = space.height();
    // Of the two width terms the one with the margin is smaller only below 180 points: at 100 it
    // is 80 / 512 = 0.156 against 100 / 576 = 0.174. A 576 × 480 space gives s = 1 and the frame
    // (32, 176, 512, 128).
    double s = std::min({ (width - sideMargin) / titleSize.width, height / boardSize.height, width / boardSize.width });
    if (!(s >= 0) || !std::isfinite(s))
        s = 0;
    return { space.midX() - titleSize.width / 2 * s, space.midY() - titleSize.height / 2 * s, titleSize.width * s, titleSize.height * s };
}

HVBoardWordmarkView::HVBoardWordmarkView(HVBoardWordmark wordmark, platform::Rect frame)
    : View(frame)
    , m_wordmark(std::move(wordmark))
    , m_rainbow(std::make_shared<HVRainbowWordmarkState>())
{
    setHitTestingDisabled(true);
    // Behind the heading: the probe whose reappearance draws a new finish.
    HVWindowReappearanceProbe probe { [this] { chooseFinishForTitle(); } };
    m_probe = probe.makeNSView();
    addSubview(m_probe);
    // The state tells before each change: the heading follows with the
    // finish about to be shown.
    m_rainbowToken = m_rainbow->addObserver([this](HVRainbowGlassFinish finish) { updateBody(finish); });
    // The probe has to exist by now, because the layout() in updateBody sets its frame.
    updateBody(m_rainbow->finish());
}

HVBoardWordmarkView::~HVBoardWordmarkView()
{
    // The observer captures this, so it must not stay registered past the view's life.
    m_rainbow->removeObserver(m_rainbowToken);
}

void HVBoardWordmarkView::setWordmark(HVBoardWordmark wordmark)
{
    if (wordmark == m_wordmark)
        return;
    m_wordmark = std::move(wordmark);
    // A status line makes no choice below, so its text has to go up here.
    updateBody(m_rainbow->finish());
    chooseFinishForTitle();
}

void HVBoardWordmarkView::chooseFinishForTitle()
{
    if (!m_wordmark.isStatus())
        m_rainbow->setFinish(m_rainbow->choose());
}

void HVBoardWordmarkView::updateBody(HVRainbowGlassFinish rainbowFinish)
{
    const auto finish = m_wordmark.isStatus() ? HVRainbowGlassFinish::ice : rainbowFinish;
    if (m_heading && m_heading->text() == m_wordmark.text) {
        m_heading->setFinish(finish);
        return;
    }
    if (m_heading)
        m_heading->removeFromSuperview();
    m_heading = std::make_shared<HVGameStatusWordmark>(m_wordmark.text, finish);
    addSubview(m_heading);
    layout();
}

void HVBoardWordmarkView::layout()
{
    const platform::Rect space { { 0, 0 }, bounds().size };
    if (m_heading)
        m_heading->setFrame(titleFrame(space));
    m_probe->setFrame(space);
}

void HVBoardWordmarkView::resizeSubviewsWithOldSize(platform::Size oldSize)
{
    View::resizeSubviewsWithOldSize(oldSize);
    layout();
}

void HVBoardWordmarkView::viewDidMoveToWindow()
{
    View::viewDidMoveToWindow();
    // Appearing is joining a window; leaving it lets the next join appear again.
    const bool inWindow = window() != nullptr;
    if (inWindow && !m_appeared)
        chooseFinishForTitle();
    m_appeared = inWindow;
}

} // namespace hv
