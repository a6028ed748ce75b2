/*
 * Tests that Lock::Guard keeps other threads out for its lifetime and releases the lock when its
 * scope ends.
 */
#include "Platform/Foundation/Lock.h"

#include <gtest/gtest.h>

#include <future>

namespace LockTests {

using platform::Lock;

namespace {

bool tryLockFromAnotherThread(Lock& lock)
{
    // get() waits for the other thread, so the attempt finishes while the caller's guard still
    // stands.
    return std::async(std::launch::async, [&lock] {
        bool taken = lock.tryLock();
        if (taken)
            lock.unlock();
        return taken;
    }).get();
}

} // namespace

TEST(LockTests, GuardHoldsTheLockUntilItEnds)
{
    Lock lock;
    {
        Lock::Guard guard(lock);
        EXPECT_FALSE(tryLockFromAnotherThread(lock));
    }
    EXPECT_TRUE(tryLockFromAnotherThread(lock));
}

} // namespace LockTests
