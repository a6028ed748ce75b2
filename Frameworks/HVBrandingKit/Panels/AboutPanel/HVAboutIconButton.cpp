/*
 * Shows an icon fitted into a button and, on a click, calls the owner's callback and then starts a
 * burst of icons from the button. The update method replaces the image, label, callbacks and
 * configuration but keeps the burst object, which the constructor takes from its caller or makes.
 * The burst is stopped both when the button leaves its window and when it is destroyed.
 */
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutIconButton.h"

#include "Frameworks/HVBrandingKit/Panels/Profile/HVHostBundle.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmark.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace hv {

HVAboutIconButton::HVAboutIconButton(std::optional<platform::Image> image, std::string productName, std::function<void()> onActivate,
                                     HVAboutAnimationConfiguration configuration, std::function<void()> onBounce,
                                     std::shared_ptr<HVIconBurst> burst)
    : Button({}, platform::ButtonType::momentaryPushIn)
    , m_coordinator { burst ? std::move(burst) : HVIconBurst::make(), nullptr, HVAboutAnimationConfiguration::standard() }
{
    // The coordinator begins with an empty callback and the standard configuration; update fills
    // in the real ones, so first setup and later changes take the same path.
    update(std::move(image), std::move(productName), std::move(onActivate), std::move(configuration), std::move(onBounce));
    setAction([this](platform::Control&) { activate(); });
}

void HVAboutIconButton::update(std::optional<platform::Image> image, std::string productName, std::function<void()> onActivate,
                               HVAboutAnimationConfiguration configuration, std::function<void()> onBounce)
{
    m_image = std::move(image);
    const std::string name[] { std::move(productName) };
    setAccessibilityLabel(HVHostBundle::localizedFormat("%@ icon", name));
    setToolTip(HVHostBundle::localizedString("Click for a surprise"));
    m_coordinator.onActivate = std::move(onActivate);
    m_coordinator.configuration = std::move(configuration);
    // The bounce callback is held by the burst rather than the coordinator, so it has to be
    // replaced on the burst that is kept.
    m_coordinator.burst->onBounce = std::move(onBounce);
    setNeedsDisplay(true);
}

HVAboutIconButton::~HVAboutIconButton()
{
    // The burst is shared and may outlive this button, which it was given by reference at its
    // start, so it has to stop here.
    m_coordinator.burst->stop();
}

void HVAboutIconButton::activate()
{
    if (!m_image)
        return;
    if (m_coordinator.onActivate)
        m_coordinator.onActivate();
    m_coordinator.burst->start(*this, *m_image, m_coordinator.configuration);
}

void HVAboutIconButton::drawRect(platform::Rect)
{
    auto* context = platform::GraphicsContext::current();
    if (!context || !m_image)
        return;
    const auto size = m_image->pointSize();
    const auto destination = HVRainbowWordmark::fittedRect(size, bounds());
    platform::GraphicsStateSaver saver(*context);
    context->setInterpolationQuality(platform::InterpolationQuality::high);
    context->drawImage(*m_image, destination);
}

void HVAboutIconButton::viewDidMoveToWindow()
{
    // This runs on joining a window as well as on leaving one; having no window now is what marks
    // the leaving.
    if (!window())
        m_coordinator.burst->stop();
}

} // namespace hv
