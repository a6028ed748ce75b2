#pragma once

#include "Platform/Foundation/DefaultsStore.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace platform {

// A defaults object: typed values by key, read from its store when it opens
// and written back by synchronize() (the whole set; last writer wins).
// Values keep their type: Boolean, signed or unsigned integer, real, text,
// data, and arrays and dictionaries of those. [any thread]
class UserDefaults {
public:
    // Reads the store's values now (a null store keeps values in memory).
    explicit UserDefaults(std::shared_ptr<DefaultsStore> store);
    virtual ~UserDefaults() = default;
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Defaults kept in memory only, starting with these values.
    static std::shared_ptr<UserDefaults> makeInMemory(Value::Dictionary initial = {});

    std::optional<Value> objectForKey(std::string_view key) const;

    // A key that is not valid UTF-8 cannot be stored and is ignored.
    void setInteger(std::int64_t value, std::string_view key);
    void setBool(bool value, std::string_view key);
    void setDouble(double value, std::string_view key);
    // A null value removes the key. A value that cannot be stored (an object
    // reference, a null inside an array or dictionary, text or a key that is
    // not valid UTF-8) is refused: false, and nothing changes.
    [[nodiscard]] bool setObject(Value value, std::string_view key);
    void removeObjectForKey(std::string_view key);

    // Writes the current values to the store, or says why it could not (the
    // store's error: its domain, code and the system's reason); the values
    // stay here either way, for a later try.
    virtual ErrorOrSuccess synchronize();

    Value::Dictionary dictionaryRepresentation() const;

    const std::shared_ptr<DefaultsStore>& store() const { return m_store; }

private:
    bool put(std::string_view key, Value value);

    const std::shared_ptr<DefaultsStore> m_store;
    mutable std::mutex m_mutex;
    Value::Dictionary m_values;
};

} // namespace platform
