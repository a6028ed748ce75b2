/*
 * Counts the threads inside the driver and, at exit, shuts the gate and waits for that count to
 * reach zero. One mutex guards both flag and count, and each enter() that returns true needs one
 * leave().
 */
#include "Platform/GPU/GPUDriverExitGate.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace platform::GPUDriverExitGate {

namespace {

    struct Gate {
        std::mutex lock;
        std::condition_variable idle;
        int inside = 0;
        bool closed = false;
    };

    // Never destroyed: exit handlers, static destructors and detached
    // watcher threads use it until the process is gone.
    Gate& gate()
    {
        static auto* shared = new Gate;
        return *shared;
    }

    void close()
    {
        auto& g = gate();
        std::unique_lock lock(g.lock);
        g.closed = true;
        // Waiting releases the mutex, so leave() can still count down.
        g.idle.wait(lock, [&] { return g.inside == 0; });
    }

} // namespace

void closeAtExit()
{
    // Exit handlers run in reverse order of registration, so a later call closes the gate ahead of
    // destructors registered before it.
    std::atexit(close);
}

bool isOpen()
{
    auto& g = gate();
    std::lock_guard guard(g.lock);
    return !g.closed;
}

bool enter()
{
    auto& g = gate();
    std::lock_guard guard(g.lock);
    if (g.closed)
        return false;
    ++g.inside;
    return true;
}

void leave()
{
    auto& g = gate();
    {
        std::lock_guard guard(g.lock);
        --g.inside;
    }
    g.idle.notify_all();
}

} // namespace platform::GPUDriverExitGate
