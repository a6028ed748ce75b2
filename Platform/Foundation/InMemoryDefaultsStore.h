#pragma once

#include "Platform/Foundation/DefaultsStore.h"

#include <mutex>

namespace platform {

// Keeps the saved values in memory, for tests: they can look at what was
// saved, count the saves and make the next save fail. [any thread]
class InMemoryDefaultsStore final : public DefaultsStore {
public:
    explicit InMemoryDefaultsStore(Value::Dictionary initial = {});

    Value::Dictionary load() override;
    [[nodiscard]] ErrorOrSuccess save(const Value::Dictionary& values) override;

    // What the last successful save stored (or the initial values).
    Value::Dictionary savedValues() const;
    int saveCount() const;
    void setFailsSaving(bool fails);

private:
    mutable std::mutex m_mutex;
    Value::Dictionary m_values;
    int m_saveCount = 0;
    bool m_failsSaving = false;
};

} // namespace platform
