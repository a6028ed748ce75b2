/*
 * Builds a callback that stores one key's value and synchronizes only when it was accepted; a null
 * object ignores every write.
 */
#include "Platform/Foundation/DefaultsWriter.h"

#include "Platform/Foundation/UserDefaults.h"

namespace platform {

DefaultsWriter makeDefaultsWriter(std::shared_ptr<UserDefaults> defaults)
{
    return [defaults = std::move(defaults)](std::string_view key, const Value& value) {
        if (defaults && defaults->setObject(value, key))
            (void)defaults->synchronize();
    };
}

} // namespace platform
