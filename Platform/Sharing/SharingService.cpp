/*
 * Runs one share from start to finish: the delegate is told first, the stored destination function
 * gets the items, and its completion brings either success or an error back to the delegate.
 */
#include "Platform/Sharing/SharingService.h"

namespace platform {

SharingService::SharingService(std::string name, std::string title, Perform perform)
    : m_name(std::move(name))
    , m_title(std::move(title))
    , m_perform(std::move(perform))
{
}

void SharingService::performWithItems(const std::vector<URL>& items)
{
    if (auto delegate = m_delegate.lock())
        delegate->sharingServiceWillShareItems(*this, items);
    // The service stays alive until its destination answers.
    auto self = std::static_pointer_cast<SharingService>(shared_from_this());
    // The subject is read after the delegate's will-share call, so one set there reaches this
    // share.
    m_perform(items, m_subject, [self, items](std::optional<Error> error) {
        auto delegate = self->m_delegate.lock();
        if (!delegate)
            return;
        if (error)
            delegate->sharingServiceDidFailToShareItems(*self, items, *error);
        else
            delegate->sharingServiceDidShareItems(*self, items);
    });
}

Error SharingService::cancelledError()
{
    return { cocoaErrorDomain, userCancelledCode, "The operation was cancelled." };
}

} // namespace platform
