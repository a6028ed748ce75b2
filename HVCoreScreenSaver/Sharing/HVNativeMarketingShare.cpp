/*
 * Connects a push button to the system's share picker. updateNSView copies the items, subject and
 * callback into the coordinator, and share() hands those items to a new picker, which then asks
 * the coordinator for the services to show and for the chosen service's delegate. The coordinator
 * is made before the button, and a press does nothing until updateNSView has supplied items.
 */
#include "HVCoreScreenSaver/Sharing/HVNativeMarketingShare.h"

#include "HVCoreScreenSaver/Runtime/HVDiagnostics.h"
#include "HVCoreScreenSaver/Sharing/HVMarketingSharePolicy.h"
#include "Platform/UI/Button.h"

namespace hv {

// Without a registry the desktop's is used, and the picker and the exclusion filter then consult
// the same one.
HVNativeMarketingShare::Coordinator::Coordinator(std::shared_ptr<platform::Bundle> bundle, std::shared_ptr<platform::SharingServiceRegistry> registry)
    : m_bundle(std::move(bundle))
    , m_registry(registry ? std::move(registry) : platform::SharingServiceRegistry::desktop())
{
}

void HVNativeMarketingShare::Coordinator::share(platform::Button& sender)
{
    if (items.empty())
        return;
    m_picker = std::make_shared<platform::SharingServicePicker>(items, m_registry);
    m_picker->setDelegate(std::static_pointer_cast<Coordinator>(shared_from_this()));
    m_picker->showRelativeToRect(sender.bounds(), sender, platform::RectEdge::minY);
}

std::vector<std::shared_ptr<platform::SharingService>> HVNativeMarketingShare::Coordinator::sharingServicePickerServicesForItems(
    platform::SharingServicePicker&, const std::vector<platform::URL>&, std::vector<std::shared_ptr<platform::SharingService>> proposedServices)
{
    // The callback gets true when filtering leaves nothing and false otherwise, so a later picker
    // with destinations can take back an earlier notice.
    auto services = HVMarketingSharePolicy::filter(proposedServices, *m_registry);
    if (onAvailabilityChanged)
        onAvailabilityChanged(services.empty());
    return services;
}

std::weak_ptr<platform::SharingServiceDelegate> HVNativeMarketingShare::Coordinator::sharingServicePickerDelegateForService(
    platform::SharingServicePicker&, platform::SharingService&)
{
    return std::static_pointer_cast<Coordinator>(shared_from_this());
}

void HVNativeMarketingShare::Coordinator::sharingServiceWillShareItems(platform::SharingService& service, const std::vector<platform::URL>&)
{
    // The subject is read when sharing begins, so the service gets the one from the latest update
    // even if it changed after the picker opened.
    service.setSubject(subject);
}

void HVNativeMarketingShare::Coordinator::sharingServiceDidFailToShareItems(platform::SharingService&, const std::vector<platform::URL>&,
    const platform::Error& error)
{
    // Both domain and code must match, because the same code number can mean something else in
    // another domain.
    if (error.domain == platform::cocoaErrorDomain && error.code == platform::SharingService::userCancelledCode)
        return;
    HVDiagnostics::failure(m_bundle,
        { .category = "sharing",
            .reason = "sharingFailed",
            .resource = "selected-marketing-items",
            .action = "retain-options",
            .error = error,
            .detail = std::nullopt });
}

std::shared_ptr<HVNativeMarketingShare::Coordinator> HVNativeMarketingShare::makeCoordinator() const
{
    return std::make_shared<Coordinator>(bundle, registry);
}

std::shared_ptr<platform::Button> HVNativeMarketingShare::makeNSView(const std::shared_ptr<Coordinator>& coordinator) const
{
    // A strong capture would let the button keep the coordinator alive. Once the coordinator is
    // gone, a press does nothing.
    std::weak_ptr<Coordinator> target = coordinator;
    auto button = platform::Button::pushButton(title, [target](platform::Control& sender) {
        if (auto coordinator = target.lock())
            coordinator->share(static_cast<platform::Button&>(sender));
    });
    button->setBezelStyle(platform::BezelStyle::rounded);
    button->setIdentifier("sharing.perform");
    return button;
}

void HVNativeMarketingShare::updateNSView(platform::Button& button, Coordinator& coordinator) const
{
    button.setTitle(title);
    button.setAccessibilityLabel(title);
    button.setEnabled(!items.empty());
    coordinator.items = items;
    coordinator.subject = subject;
    coordinator.onAvailabilityChanged = onAvailabilityChanged;
}

platform::Size HVNativeMarketingShare::sizeThatFits(std::optional<double> proposedWidth)
{
    return { proposedWidth.value_or(defaultWidth), height };
}

} // namespace hv
