#pragma once

#include "Platform/Foundation/Error.h"

#include <atomic>

namespace platform {

// A request to stop work that runs on another thread. The work looks at it
// only where it can stop cleanly (between frames, say) and then ends with
// cancellationError(); a cancel that comes after the last such place changes
// nothing. Once cancelled, always cancelled. [any thread]
class Cancellation {
public:
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled { false };
};

// The platform's error for work that stopped because it was cancelled
// (Cocoa's user-cancelled error).
inline constexpr std::int64_t cancelledErrorCode = 3072;

inline Error cancellationError()
{
    return Error { cocoaErrorDomain, cancelledErrorCode, "The operation was cancelled." };
}

inline bool isCancellationError(const Error& error)
{
    return error.domain == cocoaErrorDomain && error.code == cancelledErrorCode;
}

} // namespace platform
