#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/ViewEnvironment.h"

#include <functional>
#include <optional>

namespace platform {

// The environment a window gives its views, kept until it changes: made
// when first read, and made again when the desktop's settings change (the
// workspace's display-options notification) or its owner says its own
// inputs changed. It follows the desktop only once read: a window whose
// views never asked keeps no observer.
// [main thread]
class WindowEnvironment {
public:
    // `make` builds the values (the desktop's settings with the window's
    // own); `didChange` runs after they changed.
    WindowEnvironment(std::function<ViewEnvironment()> make, std::function<void()> didChange);
    WindowEnvironment(const WindowEnvironment&) = delete;
    WindowEnvironment& operator=(const WindowEnvironment&) = delete;

    const ViewEnvironment& current() const;
    // Makes the values again; nothing while they were never read.
    void update();

private:
    // What update() does; the kept values are a cache, so reading may start
    // the observation that calls it.
    void remake() const;

    std::function<ViewEnvironment()> m_make;
    std::function<void()> m_didChange;
    mutable std::optional<ViewEnvironment> m_values;
    mutable ScopedObservation m_desktop;
};

} // namespace platform
