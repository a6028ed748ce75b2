/*
 * Watches the window the view is in and calls the holder's function when that window turns from
 * not showing to showing.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVWindowReappearanceView.h"

namespace hv {

HVWindowReappearanceView::HVWindowReappearanceView(platform::Rect frame)
    : View(frame)
{
    setAccessibilityElement(false);
    setHitTestingDisabled(true);
}

void HVWindowReappearanceView::viewDidMoveToWindow()
{
    View::viewDidMoveToWindow();
    m_visibility.cancel();
    auto* window = this->window();
    if (!window) {
        m_wasShowing = false;
        return;
    }
    // Starting from the window's present state keeps the first delivery from counting as a
    // reappearance when the window already shows.
    m_wasShowing = platform::WindowVisibilityObservation::stateOf(*window).showing();
    // The observation ends with this view, so the handler never outlives it.
    m_visibility = platform::WindowVisibilityObservation(*window, [this](platform::WindowVisibilityObservation::State state) {
        // The function is looked up at each call, so one set later by updateNSView takes effect
        // without a new observation.
        const bool showing = state.showing();
        if (showing && !m_wasShowing && reappeared)
            reappeared();
        m_wasShowing = showing;
    });
}

std::shared_ptr<HVWindowReappearanceView> HVWindowReappearanceProbe::makeNSView() const
{
    auto view = std::make_shared<HVWindowReappearanceView>();
    updateNSView(*view);
    return view;
}

} // namespace hv
