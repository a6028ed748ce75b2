#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Sharing/SharingService.h"
#include "Platform/Sharing/SharingServiceRegistry.h"
#include "Platform/UI/Popover.h"

#include <memory>
#include <vector>

namespace platform {

class SharingServicePicker;
class View;

// Shapes what a picker offers and who hears of the chosen service. [main thread]
class HV_EXPORT SharingServicePickerDelegate {
public:
    virtual ~SharingServicePickerDelegate() = default;

    // The services the picker shows; the proposed ones unless changed.
    virtual std::vector<std::shared_ptr<SharingService>> sharingServicePickerServicesForItems(
        [[maybe_unused]] SharingServicePicker& picker, [[maybe_unused]] const std::vector<URL>& items,
        std::vector<std::shared_ptr<SharingService>> proposedServices)
    {
        return proposedServices;
    }
    // The delegate of the service the person chose; none unless given.
    virtual std::weak_ptr<SharingServiceDelegate> sharingServicePickerDelegateForService(
        [[maybe_unused]] SharingServicePicker& picker, [[maybe_unused]] SharingService& service)
    {
        return {};
    }
};

// A menu of the destinations for some items, shown in a transient popover
// beside a rectangle of a view: one button per service (identifier
// "sharing.service.<name>", its title), or a note when there is none.
// Choosing one closes the menu, gives the service its delegate and shares the
// items with it; closing the menu otherwise shares nothing and reports
// nothing.
// [main thread]
class HV_EXPORT SharingServicePicker : public Object {
public:
    static constexpr const char* className = "NSSharingServicePicker";

    explicit SharingServicePicker(std::vector<URL> items, std::shared_ptr<SharingServiceRegistry> registry = SharingServiceRegistry::desktop());
    ~SharingServicePicker() override;

    std::string runtimeClassName() const override { return className; }

    const std::vector<URL>& items() const { return m_items; }
    void setDelegate(std::weak_ptr<SharingServicePickerDelegate> delegate) { m_delegate = std::move(delegate); }

    // Asks the delegate for the services and shows the menu. False when it
    // could not be shown (the view is in no view tree).
    bool showRelativeToRect(Rect rect, View& view, RectEdge preferredEdge);
    bool isShown() const;
    // The services of the menu last shown, in its order.
    const std::vector<std::shared_ptr<SharingService>>& shownServices() const { return m_services; }
    const Popover& popover() const { return *m_popover; }

    // What the person's choice of a menu entry does. False for no such entry.
    bool chooseService(std::size_t index);
    // Closes the menu without a choice.
    void close();

private:
    std::shared_ptr<View> makeMenu();

    std::vector<URL> m_items;
    std::shared_ptr<SharingServiceRegistry> m_registry;
    std::weak_ptr<SharingServicePickerDelegate> m_delegate;
    std::vector<std::shared_ptr<SharingService>> m_services;
    std::shared_ptr<Popover> m_popover;
};

} // namespace platform
