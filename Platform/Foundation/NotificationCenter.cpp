/*
 * Keeps observers in a list in the order they were added and runs the matching ones on the main
 * thread. Every post ends in deliver(), either directly or through the main run loop. The lock
 * covers the list and the token counter but is released before an observer runs, so observers may
 * call back into the centre. ScopedObservation ties a token to an object's lifetime.
 */
#include "Platform/Foundation/NotificationCenter.h"

#include "Platform/Foundation/Process.h"
#include "Platform/Foundation/RunLoop.h"

#include <algorithm>
#include <utility>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter* center = new NotificationCenter; // lives for the process; observers outlive static destruction order
    return *center;
}

NotificationCenter& NotificationCenter::workspaceCenter()
{
    static NotificationCenter* center = new NotificationCenter; // as above
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, const void* sender, Observer observer)
{
    std::lock_guard guard(m_lock);
    // A token is used up even for an empty observer, which is not stored; removing that token
    // later simply finds nothing.
    const Token token = m_nextToken++;
    if (observer)
        m_entries.push_back({ token, std::move(name), sender, std::move(observer) });
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::lock_guard guard(m_lock);
    std::erase_if(m_entries, [token](const Entry& entry) { return entry.token == token; });
}

void NotificationCenter::removeAllObservers()
{
    std::lock_guard guard(m_lock);
    m_entries.clear();
}

std::size_t NotificationCenter::observerCount() const
{
    std::lock_guard guard(m_lock);
    return m_entries.size();
}

// Takes the lock itself, so it must not be called with m_lock held: the mutex is not recursive.
bool NotificationCenter::isObserved(Token token) const
{
    std::lock_guard guard(m_lock);
    return std::any_of(m_entries.begin(), m_entries.end(), [token](const Entry& entry) { return entry.token == token; });
}

void NotificationCenter::post(std::string name, const void* sender, Value::Dictionary userInfo)
{
    post(Notification { std::move(name), sender, std::move(userInfo) });
}

void NotificationCenter::post(Notification notification)
{
    // On the main thread the post returns only after the observers have run; elsewhere it returns
    // after queueing.
    if (isMainThread()) {
        deliver(notification);
        return;
    }
    std::weak_ptr<NotificationCenter*> self = m_self;
    RunLoop::main().perform([self, notification = std::move(notification)] {
        if (auto center = self.lock())
            (*center)->deliver(notification);
    });
}

void NotificationCenter::deliver(const Notification& notification)
{
    // Observers may add or remove observers (themselves included) while
    // they run, so the matching ones are taken first and each is checked
    // again just before it runs.
    std::vector<std::pair<Token, Observer>> matching;
    {
        std::lock_guard guard(m_lock);
        for (const auto& entry : m_entries) {
            // An empty name and a null sender match everything, while a notification posted
            // without a sender reaches only observers registered for any sender.
            if ((entry.name.empty() || entry.name == notification.name) && (!entry.sender || entry.sender == notification.sender))
                matching.emplace_back(entry.token, entry.observer);
        }
    }
    for (auto& [token, observer] : matching) {
        if (isObserved(token))
            observer(notification);
    }
}

// The source is left without a centre, so its destructor does not remove the observer that moved
// here.
ScopedObservation::ScopedObservation(ScopedObservation&& other) noexcept
    : m_center(std::exchange(other.m_center, nullptr))
    , m_token(std::exchange(other.m_token, 0))
{
}

ScopedObservation& ScopedObservation::operator=(ScopedObservation&& other) noexcept
{
    if (this != &other) {
        // The observer held so far is removed before the new one is taken over, or it would stay
        // registered with nobody holding its token.
        reset();
        m_center = std::exchange(other.m_center, nullptr);
        m_token = std::exchange(other.m_token, 0);
    }
    return *this;
}

void ScopedObservation::reset()
{
    if (m_center)
        m_center->removeObserver(m_token);
    m_center = nullptr;
    m_token = 0;
}

} // namespace platform
