/*
 * Implements the defaults store on a dictionary member. One mutex guards the values, the save
 * count and the failure switch, and callers get copies of the values.
 */
#include "Platform/Foundation/InMemoryDefaultsStore.h"

namespace platform {

InMemoryDefaultsStore::InMemoryDefaultsStore(Value::Dictionary initial)
    : m_values(std::move(initial))
{
}

Value::Dictionary InMemoryDefaultsStore::load()
{
    std::lock_guard guard(m_mutex);
    return m_values;
}

ErrorOrSuccess InMemoryDefaultsStore::save(const Value::Dictionary& values)
{
    std::lock_guard guard(m_mutex);
    // Checked before anything changes, so a refused save leaves values and count as they were. The
    // switch stays on until it is cleared.
    if (m_failsSaving)
        return Error { posixErrorDomain, 5, "Saving to the in-memory defaults store was set to fail." };
    m_values = values;
    ++m_saveCount;
    return Success {};
}

Value::Dictionary InMemoryDefaultsStore::savedValues() const
{
    std::lock_guard guard(m_mutex);
    return m_values;
}

int InMemoryDefaultsStore::saveCount() const
{
    std::lock_guard guard(m_mutex);
    return m_saveCount;
}

void InMemoryDefaultsStore::setFailsSaving(bool fails)
{
    std::lock_guard guard(m_mutex);
    m_failsSaving = fails;
}

} // namespace platform
