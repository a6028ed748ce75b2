/*
 * Waits for committed command buffers one after another on a background thread and hands each
 * finished one to the main run loop, where its completion handlers run. enqueue() and run() share
 * a queue under one lock. The thread starts with the first enqueue(), and on destruction it works
 * off what is still queued before it ends, unless the process is exiting.
 */
#include "Platform/Foundation/RunLoop.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUDriverExitGate.h"
#include "Platform/GPU/VulkanNative.h"

namespace platform {

GPUCompletionWatcher::~GPUCompletionWatcher()
{
    {
        // Set under the lock, so that run() cannot miss it between testing its condition and going
        // to sleep.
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
            GPUDriverExitGate::closeAtExit();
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
        // The wait on the GPU can be long; without the lock held, enqueue() stays quick meanwhile.
        lock.unlock();
        if (!GPUDriverExitGate::enter())
            return; // the process is exiting
        next->waitUntilCompleted();
        GPUDriverExitGate::leave();
        RunLoop::main().perform([commandBuffer = std::move(next)] { commandBuffer->runCompletedHandlers(); });
        lock.lock();
    }
}

} // namespace platform
