/*
 * Shows one of two views, chosen by whether a link was given at construction; the link does not
 * change later, so each update takes the same branch. The view is created on the first update,
 * because it needs that update's values, and later updates pass new values to the same view.
 */
#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanelFooter.h"

#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandWebsiteButton.h"
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVPassiveWordmarkHost.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Linked/HVLinkedWordmark.h"

namespace hv {

HVBrandedPanelFooter::HVBrandedPanelFooter(std::optional<HVBrandLinkConfiguration> link)
    : View(platform::Rect {})
    , m_link(std::move(link))
{
    setHitTestingDisabled(!m_link);
}

HVBrandedPanelFooter::~HVBrandedPanelFooter()
{
    // The button exists only after an update with a link; before that there is nothing to
    // dismantle.
    if (m_button)
        HVLinkedWordmark::dismantleNSView(*m_button);
}

void HVBrandedPanelFooter::update(const Values& values, const platform::Rect& frame)
{
    // The frame goes first so that bounds() already has the new size when a view is created below.
    setFrame(frame);
    const platform::Rect area = bounds();
    if (m_link) {
        const HVLinkedWordmark linked(*m_link, values.configuration, values.motion, values.enhancesLightContrast, {});
        if (m_button) {
            linked.updateNSView(*m_button, values.environment);
        } else {
            m_button = linked.makeNSView(values.environment);
            // Only a new button is sized here; resizeSubviewsWithOldSize() refits an existing one.
            m_button->setFrame(area);
            addSubview(m_button);
        }
        return;
    }
    if (!m_wordmark) {
        m_wordmark = std::make_shared<HVRainbowAuroraGlassWordmark>(text, values.configuration, values.motion, values.enhancesLightContrast, area);
        m_wordmark->setHitTestingDisabled(true);
        addSubview(m_wordmark);
    }
    m_wordmark->update(values.configuration, values.motion, values.enhancesLightContrast, values.environment.reduceMotion,
        values.environment.wordmarkAppearance());
}

HVRainbowAuroraGlassWordmark* HVBrandedPanelFooter::wordmark() const
{
    if (m_button && m_button->artwork())
        return m_button->artwork()->wordmark();
    // Null until the first update has run.
    return m_wordmark.get();
}

void HVBrandedPanelFooter::resizeSubviewsWithOldSize(platform::Size oldSize)
{
    View::resizeSubviewsWithOldSize(oldSize);
    for (const auto& view : { std::shared_ptr<platform::View>(m_button), std::shared_ptr<platform::View>(m_wordmark) }) {
        if (view)
            view->setFrame(bounds());
    }
}

} // namespace hv
