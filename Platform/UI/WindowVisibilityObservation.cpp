/*
 * Reports a window's visible and miniaturized pair to a handler, starting with the pair at
 * construction. Window notifications update a shared record, which queues the handler on the main
 * run loop. Queued and observing closures hold that record weakly, so cancel() silences both by
 * dropping the one lasting reference to it.
 */
#include "Platform/UI/WindowVisibilityObservation.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowNotification.h"

#include <cstdint>

namespace platform {

struct WindowVisibilityObservation::Shared {
    Handler handler;
    State lastSeen;
    std::uint64_t generation = 0;

    // Debounce: a later pair of the same turn replaces the pending one.
    static void schedule(const std::shared_ptr<Shared>& shared, State state)
    {
        // Each call outdates the tasks queued before it. With 1, 2 and 3 queued in one turn, the
        // first two find generation 3 and do nothing.
        const std::uint64_t generation = ++shared->generation;
        std::weak_ptr<Shared> weak = shared;
        RunLoop::main().perform([weak, generation, state] {
            // The lock keeps the handler alive while it runs, even if it cancels the observation.
            const auto current = weak.lock();
            if (current && current->generation == generation && current->handler)
                current->handler(state);
        });
    }
};

WindowVisibilityObservation::State WindowVisibilityObservation::stateOf(const Window& window)
{
    return { window.isVisible(), window.isMiniaturized() };
}

WindowVisibilityObservation::WindowVisibilityObservation(Window& window, Handler handler)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->handler = std::move(handler);
    m_shared->lastSeen = stateOf(window);
    Shared::schedule(m_shared, m_shared->lastSeen);
    // Every change of either property comes with one of these posts.
    auto& center = NotificationCenter::defaultCenter();
    std::weak_ptr<Shared> weak = m_shared;
    const Window* observed = &window;
    for (const char* name : { WindowNotification::didChangeOcclusionState, WindowNotification::didMiniaturize,
             WindowNotification::didDeminiaturize }) {
        m_observations.emplace_back(center, center.addObserver(name, observed, [weak, observed](const Notification&) {
            const auto shared = weak.lock();
            if (!shared)
                return;
            const State state = stateOf(*observed);
            if (state == shared->lastSeen)
                return;
            // This is the last pair scheduled, not delivered: a change and its reversal in one
            // turn still bring one call, with the final pair.
            shared->lastSeen = state;
            Shared::schedule(shared, state);
        }));
    }
}

WindowVisibilityObservation& WindowVisibilityObservation::operator=(WindowVisibilityObservation&& other) noexcept
{
    if (this != &other) {
        cancel();
        m_shared = std::move(other.m_shared);
        m_observations = std::move(other.m_observations);
    }
    return *this;
}

void WindowVisibilityObservation::cancel()
{
    m_observations.clear();
    m_shared.reset();
}

} // namespace platform
