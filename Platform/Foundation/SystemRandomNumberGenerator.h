#pragma once

#include "Platform/Foundation/Process.h"
#include "Platform/Foundation/RandomNumberGenerator.h"

namespace platform {

// The system random source as a generator that can be passed by reference.
class SystemRandomNumberGenerator final : public RandomNumberGenerator {
public:
    std::uint64_t next() override { return systemRandom64(); }
};

} // namespace platform
