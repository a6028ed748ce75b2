#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/GPU/GPUFunction.h"
#include "Platform/GPU/GPUShaderStage.h"

#include <string>

namespace hv {

// The run-time shader compiler, opened the first time the GPU renderer
// compiles: the compiler is a large library that a saver drawing with cairo
// never needs, so the effect does not link it. The saver carries it as a
// framework its run paths reach. [any thread]
class RainbowBeamfanCompiler {
public:
    RainbowBeamfanCompiler() = delete;

    // What the platform's compiler answers; an error when the library cannot
    // be opened.
    [[nodiscard]] static platform::ErrorOr<platform::GPUFunction> compile(const std::string& source, const std::string& name,
        platform::GPUShaderStage stage);
};

} // namespace hv
