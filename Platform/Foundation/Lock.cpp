/*
 * Passes each lock operation straight to a standard mutex, while the guard locks in its
 * constructor and unlocks in its destructor.
 */
#include "Platform/Foundation/Lock.h"

namespace platform {

void Lock::lock()
{
    m_mutex.lock();
}

void Lock::unlock()
{
    m_mutex.unlock();
}

bool Lock::tryLock()
{
    return m_mutex.try_lock();
}

Lock::Guard::Guard(Lock& lock)
    : m_lock(lock)
{
    m_lock.lock();
}

Lock::Guard::~Guard()
{
    m_lock.unlock();
}

} // namespace platform
