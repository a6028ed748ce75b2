#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Window;

// Follows a window's two properties "visible" and "miniaturized" as the
// platform's key-value observing publishers do: the current values at once,
// then every change, combined into the latest pair of both, and debounced
// with a zero interval on the main run loop, so only the last pair of a
// burst arrives, after the current turn. Nothing arrives after the
// observation is cancelled or goes away.
//
// The observation reads the window only while the window posts a
// notification, so a window that goes away first leaves it silent.
// [main thread]
class HV_EXPORT WindowVisibilityObservation {
public:
    struct State {
        bool visible = false;
        bool miniaturized = false;
        // Visible and not miniaturized.
        bool showing() const { return visible && !miniaturized; }
        friend bool operator==(const State&, const State&) = default;
    };
    using Handler = std::function<void(State)>;

    WindowVisibilityObservation() = default;
    WindowVisibilityObservation(Window& window, Handler handler);
    ~WindowVisibilityObservation() { cancel(); }

    WindowVisibilityObservation(WindowVisibilityObservation&&) noexcept = default;
    WindowVisibilityObservation& operator=(WindowVisibilityObservation&& other) noexcept;
    WindowVisibilityObservation(const WindowVisibilityObservation&) = delete;
    WindowVisibilityObservation& operator=(const WindowVisibilityObservation&) = delete;

    static State stateOf(const Window& window);

    bool isActive() const { return m_shared != nullptr; }
    void cancel();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::vector<ScopedObservation> m_observations;
};

} // namespace platform
