#pragma once

#include "Platform/Foundation/Value.h"

#include <memory>
#include <string>

namespace platform {

// Root of every class known to the object runtime. A class tells the runtime
// its registered name; "derives from" and "responds to" are answered by the
// runtime's registry, never by C++ RTTI, so they work across images.
class Object : public std::enable_shared_from_this<Object> {
public:
    static constexpr const char* rootClassName = "NSObject";

    virtual ~Object() = default;

    // The name under which this instance's class is registered.
    virtual std::string runtimeClassName() const { return rootClassName; }
};

} // namespace platform
