#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Sharing/SharingService.h"
#include "Platform/Sharing/SharingServicePicker.h"
#include "Platform/Sharing/SharingServiceRegistry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Bundle;
class Button;
}

namespace hv {

// The push button at the end of the share chip's popover: pressing it offers
// the items to the desktop's destinations, less those the policy excludes.
// A value re-evaluated with the popover; the button and its coordinator
// persist between evaluations. [main thread]
struct HV_EXPORT HVNativeMarketingShare {
    static constexpr double defaultWidth = 274;
    static constexpr double height = 32;

    // The button's target, the picker's delegate and the chosen service's.
    class HV_EXPORT Coordinator : public platform::Object
        , public platform::SharingServicePickerDelegate
        , public platform::SharingServiceDelegate {
    public:
        Coordinator(std::shared_ptr<platform::Bundle> bundle, std::shared_ptr<platform::SharingServiceRegistry> registry);

        const std::shared_ptr<platform::Bundle>& bundle() const { return m_bundle; }
        std::vector<platform::URL> items;
        std::string subject;
        std::function<void(bool)> onAvailabilityChanged;
        // The last picker shown, kept until the next press replaces it.
        const std::shared_ptr<platform::SharingServicePicker>& picker() const { return m_picker; }

        // The button's action (selector share:).
        void share(platform::Button& sender);

        std::vector<std::shared_ptr<platform::SharingService>> sharingServicePickerServicesForItems(platform::SharingServicePicker& picker,
            const std::vector<platform::URL>& items, std::vector<std::shared_ptr<platform::SharingService>> proposedServices) override;
        std::weak_ptr<platform::SharingServiceDelegate> sharingServicePickerDelegateForService(platform::SharingServicePicker& picker,
            platform::SharingService& service) override;
        void sharingServiceWillShareItems(platform::SharingService& service, const std::vector<platform::URL>& items) override;
        // A cancel (Cocoa 3072) is no failure; anything else is reported
        // under "sharing".
        void sharingServiceDidFailToShareItems(platform::SharingService& service, const std::vector<platform::URL>& items,
            const platform::Error& error) override;

    private:
        std::shared_ptr<platform::Bundle> m_bundle;
        std::shared_ptr<platform::SharingServiceRegistry> m_registry;
        std::shared_ptr<platform::SharingServicePicker> m_picker;
    };

    std::string title;
    std::vector<platform::URL> items;
    std::string subject;
    std::shared_ptr<platform::Bundle> bundle;
    std::function<void(bool)> onAvailabilityChanged;
    // Where the destinations come from: the desktop's unless a test says.
    std::shared_ptr<platform::SharingServiceRegistry> registry;

    std::shared_ptr<Coordinator> makeCoordinator() const;
    // A rounded push button titled `title`, identifier "sharing.perform",
    // whose action is the coordinator's share (held weakly).
    std::shared_ptr<platform::Button> makeNSView(const std::shared_ptr<Coordinator>& coordinator) const;
    // Title and accessibility label, enabled exactly with items, and the
    // items, subject and callback into the coordinator.
    void updateNSView(platform::Button& button, Coordinator& coordinator) const;
    // The proposed width (274 without one) by 32.
    static platform::Size sizeThatFits(std::optional<double> proposedWidth);
};

} // namespace hv
