#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"
#include "Platform/GPU/GPUFunction.h"

#include <string>

namespace platform {

// Compiles GLSL source to a shader function at run time (for code made while
// the program runs; the collection's own shaders are compiled by the build).
// [any thread]
class HV_EXPORT GPUShaderCompiler {
public:
    GPUShaderCompiler() = delete;

    // The function `name` of one stage from `source`, entry point "main". The
    // error's description carries the compiler's messages.
    [[nodiscard]] static ErrorOr<GPUFunction> compile(const std::string& source, const std::string& name, GPUShaderStage stage);

    // compile's address, for an image that opens this library only when it
    // first compiles: the library answers it under `entryName`, a plain
    // name of type Entry.
    using Compile = ErrorOr<GPUFunction> (*)(const std::string& source, const std::string& name, GPUShaderStage stage);
    using Entry = Compile (*)();
    static constexpr const char* entryName = "hvGPUShaderCompilerEntry";
};

} // namespace platform
