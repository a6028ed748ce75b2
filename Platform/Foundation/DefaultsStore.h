#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"

namespace platform {

// Where a defaults object keeps its values between runs. The defaults object
// calls its store under its own lock, one call at a time.
class DefaultsStore {
public:
    virtual ~DefaultsStore() = default;

    // The stored values; empty when there are none or they cannot be read.
    // Called once, when the defaults object opens.
    virtual Value::Dictionary load() = 0;

    // Replaces the stored values with these, all or nothing.
    [[nodiscard]] virtual ErrorOrSuccess save(const Value::Dictionary& values) = 0;
};

} // namespace platform
