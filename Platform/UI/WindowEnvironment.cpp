/*
 * Caches the values that m_make builds. The first current() fills the cache and starts the desktop
 * observation; that observation and update() both lead to remake(), which swaps in fresh values
 * and calls m_didChange only when they differ.
 */
#include "Platform/UI/WindowEnvironment.h"

#include "Platform/UI/AccessibilityDisplayOptions.h"

namespace platform {

WindowEnvironment::WindowEnvironment(std::function<ViewEnvironment()> make, std::function<void()> didChange)
    : m_make(std::move(make))
    , m_didChange(std::move(didChange))
{
}

const ViewEnvironment& WindowEnvironment::current() const
{
    if (!m_values) {
        m_values = m_make();
        auto& center = NotificationCenter::workspaceCenter();
        // The observation goes with this object, so the closure never
        // outlives what it points at.
        m_desktop = ScopedObservation(center, center.addObserver(AccessibilityDisplayOptions::didChangeNotification, nullptr, [this](const Notification&) { remake(); }));
    }
    return *m_values;
}

void WindowEnvironment::update()
{
    remake();
}

void WindowEnvironment::remake() const
{
    if (!m_values)
        return;
    ViewEnvironment fresh = m_make();
    if (fresh == *m_values)
        return;
    // Stored before the callback runs, so a current() call inside it reads the new values.
    m_values = std::move(fresh);
    if (m_didChange)
        m_didChange();
}

} // namespace platform
