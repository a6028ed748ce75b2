/*
 * Keeps a working copy of the stored values in memory. The store is read once, at construction;
 * after that, reads and changes touch only the map, under one mutex, and reach the store when
 * synchronize() is called. The setters go through put(), which decides what may enter.
 */
#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Foundation/DefaultsCoding.h"
#include "Platform/Foundation/InMemoryDefaultsStore.h"

namespace platform {

// The load must use m_store, not the parameter, which has been moved from by then. It works
// because m_store is declared before m_values and so is initialized first.
UserDefaults::UserDefaults(std::shared_ptr<DefaultsStore> store)
    : m_store(store ? std::move(store) : std::make_shared<InMemoryDefaultsStore>())
    , m_values(m_store->load())
{
}

std::shared_ptr<UserDefaults> UserDefaults::makeInMemory(Value::Dictionary initial)
{
    return std::make_shared<UserDefaults>(std::make_shared<InMemoryDefaultsStore>(std::move(initial)));
}

std::optional<Value> UserDefaults::objectForKey(std::string_view key) const
{
    std::lock_guard guard(m_mutex);
    auto found = m_values.find(key);
    if (found == m_values.end())
        return std::nullopt;
    // Copied while the lock is held, so later changes do not affect the caller's value.
    return found->second;
}

bool UserDefaults::put(std::string_view key, Value value)
{
    // Keys and values that a defaults file cannot hold never get in, so that
    // one bad entry cannot make every later synchronize fail.
    if (!DefaultsCoding::isStorable(Value(key)) || !DefaultsCoding::isStorable(value))
        return false;
    std::lock_guard guard(m_mutex);
    m_values.insert_or_assign(std::string(key), std::move(value));
    return true;
}

void UserDefaults::setInteger(std::int64_t value, std::string_view key)
{
    (void)put(key, Value(static_cast<long long>(value)));
}

void UserDefaults::setBool(bool value, std::string_view key)
{
    (void)put(key, Value(value));
}

void UserDefaults::setDouble(double value, std::string_view key)
{
    (void)put(key, Value(value));
}

bool UserDefaults::setObject(Value value, std::string_view key)
{
    if (value.isNull()) {
        // The removal takes the mutex itself, so it must not be held here. The result is true even
        // if the key was absent.
        removeObjectForKey(key);
        return true;
    }
    return put(key, std::move(value));
}

void UserDefaults::removeObjectForKey(std::string_view key)
{
    std::lock_guard guard(m_mutex);
    auto found = m_values.find(key);
    if (found != m_values.end())
        m_values.erase(found);
}

ErrorOrSuccess UserDefaults::synchronize()
{
    // Held during the whole save, so one consistent set is written and other threads wait until
    // the store is done.
    std::lock_guard guard(m_mutex);
    return m_store->save(m_values);
}

Value::Dictionary UserDefaults::dictionaryRepresentation() const
{
    std::lock_guard guard(m_mutex);
    return m_values;
}

} // namespace platform
