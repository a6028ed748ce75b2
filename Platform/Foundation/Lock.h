#pragma once

#include <mutex>

namespace platform {

// A plain mutual-exclusion lock, the platform's lock object. Not recursive:
// locking it twice on one thread deadlocks, as the platform's does.
// [any thread]
class Lock {
public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    void lock();
    void unlock();
    // Takes the lock only when it is free; true when it was taken.
    [[nodiscard]] bool tryLock();

    // Standard spellings, so std::lock_guard and std::scoped_lock work too.
    bool try_lock() { return tryLock(); }

    // Holds a lock for the life of the guard.
    class Guard {
    public:
        explicit Guard(Lock& lock);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        Lock& m_lock;
    };

private:
    std::mutex m_mutex;
};

} // namespace platform
