#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Notification.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Delivers posted notifications to the observers that asked for their name
// (or for every name) and their sender (or for any sender). Observers run on
// the main thread: a post from the main thread delivers at once, in the
// order observers were added; a post from another thread is carried to the
// main run loop and delivered on its next turn. An observer is removed by
// the token that adding it returned; one removed while a notification is
// being delivered does not receive it.
// [any thread]
class HV_EXPORT NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;
    using Token = std::uint64_t;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process's centre for window, view and application notifications.
    static NotificationCenter& defaultCenter();
    // The workspace's centre, which carries the desktop's notifications
    // (display options of accessibility, among others).
    static NotificationCenter& workspaceCenter();

    // `name` empty for every name; `sender` null for any sender. Returns a
    // token never zero.
    Token addObserver(std::string name, const void* sender, Observer observer);
    void removeObserver(Token token);
    // Drops every observer (tests, and a centre's owner going away).
    void removeAllObservers();
    std::size_t observerCount() const;

    void post(Notification notification);
    void post(std::string name, const void* sender, Value::Dictionary userInfo = {});

private:
    struct Entry {
        Token token;
        std::string name;
        const void* sender;
        Observer observer;
    };

    void deliver(const Notification& notification);
    bool isObserved(Token token) const;

    mutable std::mutex m_lock; // guards m_entries and m_nextToken
    std::vector<Entry> m_entries;
    Token m_nextToken = 1;
    // Posts carried to the main loop hold it weakly, so a centre that went
    // away before they arrive drops them.
    std::shared_ptr<NotificationCenter*> m_self = std::make_shared<NotificationCenter*>(this);
};

// Removes its observer when it goes away or is reset; movable, not copyable.
class HV_EXPORT ScopedObservation {
public:
    ScopedObservation() = default;
    ScopedObservation(NotificationCenter& center, NotificationCenter::Token token) : m_center(&center), m_token(token) { }
    ScopedObservation(ScopedObservation&& other) noexcept;
    ScopedObservation& operator=(ScopedObservation&& other) noexcept;
    ScopedObservation(const ScopedObservation&) = delete;
    ScopedObservation& operator=(const ScopedObservation&) = delete;
    ~ScopedObservation() { reset(); }

    void reset();

private:
    NotificationCenter* m_center = nullptr; // non-owning: the centres live for the process
    NotificationCenter::Token m_token = 0;
};

} // namespace platform
