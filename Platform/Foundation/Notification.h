#pragma once

#include "Platform/Foundation/Value.h"

#include <string>

namespace platform {

// One posted notification: its name, the object that posted it (compared by
// address, never dereferenced by the centre; null for none) and its extra
// information as a dictionary value.
struct Notification {
    std::string name;
    const void* sender = nullptr;
    Value::Dictionary userInfo;
};

} // namespace platform
