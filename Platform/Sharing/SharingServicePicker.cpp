/*
 * Turns a list of items into a popover menu and a click into a share. Showing asks the registry
 * for services, lets the delegate change them and keeps the result in m_services. The buttons
 * refer to that list by index, so list and menu are rebuilt together. Choosing closes the popover
 * and then hands over to the service, whose outcome goes to the service's own delegate and not to
 * the picker.
 */
#include "Platform/Sharing/SharingServicePicker.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double menuWidth = 200;
constexpr double rowHeight = 28;
constexpr double inset = 8;

} // namespace

SharingServicePicker::SharingServicePicker(std::vector<URL> items, std::shared_ptr<SharingServiceRegistry> registry)
    : m_items(std::move(items))
    , m_registry(registry ? std::move(registry) : SharingServiceRegistry::desktop())
    , m_popover(std::make_shared<Popover>())
{
    m_popover->setBehavior(PopoverBehavior::transient);
}

SharingServicePicker::~SharingServicePicker() = default;

bool SharingServicePicker::showRelativeToRect(Rect rect, View& view, RectEdge preferredEdge)
{
    auto proposed = m_registry->servicesForItems(m_items);
    auto delegate = m_delegate.lock();
    m_services = delegate ? delegate->sharingServicePickerServicesForItems(*this, m_items, std::move(proposed)) : std::move(proposed);
    // A delegate may return null entries. They go before the menu is built, since makeMenu reads
    // each title and name without a check and uses the positions as row indexes.
    std::erase(m_services, nullptr);
    m_popover->setContentView(makeMenu());
    return m_popover->show(rect, view, preferredEdge);
}

bool SharingServicePicker::isShown() const
{
    return m_popover->isShown();
}

std::shared_ptr<View> SharingServicePicker::makeMenu()
{
    // An empty list still takes one row, for the note. Three services give a height of 3 * 28 + 2
    // * 8 = 100.
    const std::size_t rows = std::max<std::size_t>(1, m_services.size());
    auto menu = std::make_shared<View>(Rect { 0, 0, menuWidth, double(rows) * rowHeight + 2 * inset });
    menu->setIdentifier("sharing.picker");
    // Rows are laid from the top edge down in y-up coordinates: at height 100 top starts at 92,
    // and the first button spans 64 to 92.
    double top = menu->frame().height() - inset;
    if (m_services.empty()) {
        auto note = Label::labelWithString("No Destinations");
        note->setIdentifier("sharing.picker.empty");
        note->setFrame({ inset, top - rowHeight, menuWidth - 2 * inset, rowHeight });
        menu->addSubview(note);
        return menu;
    }
    // The buttons hold the picker weakly: the menu may outlive it.
    std::weak_ptr<Object> weakPicker = weak_from_this();
    for (std::size_t index = 0; index < m_services.size(); ++index) {
        auto button = Button::pushButton(m_services[index]->title(), [weakPicker, index](Control&) {
            if (auto picker = weakPicker.lock())
                static_cast<SharingServicePicker&>(*picker).chooseService(index);
        });
        button->setIdentifier("sharing.service." + m_services[index]->name());
        button->setFrame({ inset, top - rowHeight, menuWidth - 2 * inset, rowHeight });
        top -= rowHeight;
        menu->addSubview(button);
    }
    return menu;
}

bool SharingServicePicker::chooseService(std::size_t index)
{
    if (index >= m_services.size())
        return false;
    // The service shares after the menu is gone, which may take the button
    // that called here with it: everything used is held here first.
    auto service = m_services[index];
    auto self = std::static_pointer_cast<SharingServicePicker>(shared_from_this());
    m_popover->close();
    // Without a picker delegate the service keeps the delegate it already had.
    if (auto delegate = m_delegate.lock())
        service->setDelegate(delegate->sharingServicePickerDelegateForService(*this, *service));
    service->performWithItems(m_items);
    return true;
}

void SharingServicePicker::close()
{
    m_popover->close();
}

} // namespace platform
