#include "Platform/Foundation/RunLoop.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/VulkanNative.h"

#include <cstdlib>

namespace platform {

namespace {

    // When the process exits, the software driver's own static objects are
    // destroyed before ours, so a watcher thread still waiting on a fence
    // would call into a driver already torn down. The exit handler closes the
    // gate and waits until no watcher is inside the driver; a watcher that
    // finds the gate closed stops. It is registered each time a watcher
    // thread starts, after the driver has loaded, so that it runs before the
    // driver's own destructors.
    struct DriverExitGate {
        std::mutex lock;
        std::condition_variable idle;
        int inside = 0;
        bool closed = false;
    };

    // Never destroyed: exit handlers and detached watcher threads use it
    // until the process is gone.
    DriverExitGate& exitGate()
    {
        static auto* gate = new DriverExitGate;
        return *gate;
    }

    bool enterDriver()
    {
        auto& gate = exitGate();
        std::lock_guard guard(gate.lock);
        if (gate.closed)
            return false;
        ++gate.inside;
        return true;
    }

    void leaveDriver()
    {
        auto& gate = exitGate();
        {
            std::lock_guard guard(gate.lock);
            --gate.inside;
        }
        gate.idle.notify_all();
    }

    void closeDriverGateAtExit()
    {
        auto& gate = exitGate();
        std::unique_lock lock(gate.lock);
        gate.closed = true;
        gate.idle.wait(lock, [&] { return gate.inside == 0; });
    }

} // namespace

GPUCompletionWatcher::~GPUCompletionWatcher()
{
    {
        std::lock_guard guard(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (!m_thread.joinable())
        return;
    // The last holder of a device may be this thread's own hand-over.
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

void GPUCompletionWatcher::enqueue(std::shared_ptr<GPUCommandBuffer> commandBuffer)
{
    {
        std::lock_guard guard(m_lock);
        m_pending.push_back(std::move(commandBuffer));
        if (!m_thread.joinable()) {
            std::atexit(closeDriverGateAtExit);
            m_thread = std::thread([this] { run(); });
        }
    }
    m_wake.notify_all();
}

void GPUCompletionWatcher::run()
{
    std::unique_lock lock(m_lock);
    while (true) {
        m_wake.wait(lock, [&] { return m_stopping || !m_pending.empty(); });
        if (m_pending.empty())
            return; // stopping, nothing left
        auto next = std::move(m_pending.front());
        m_pending.pop_front();
        lock.unlock();
        if (!enterDriver())
            return; // the process is exiting
        next->waitUntilCompleted();
        leaveDriver();
        RunLoop::main().perform([commandBuffer = std::move(next)] { commandBuffer->runCompletedHandlers(); });
        lock.lock();
    }
}

} // namespace platform
