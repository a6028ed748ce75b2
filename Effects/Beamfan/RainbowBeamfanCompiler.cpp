#include "Beamfan/RainbowBeamfanCompiler.h"

#include "Platform/GPU/GPUShaderCompiler.h"
#include "Platform/GPU/GPUShaderLibrary.h"

#include <dlfcn.h>

namespace hv {

namespace {

// Opened from this image, so that its run paths are searched: the copy in
// the saver's frameworks, or the build's own library where the effect's
// code runs inside a program of the build.
platform::GPUShaderCompiler::Compile openedCompiler()
{
    for (const char* library : { "PlatformShaderCompiler", "libPlatformShaderCompiler.so" }) {
        // Kept open for the process: the functions it made hold words whose
        // release is its code.
        void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            continue;
        if (const auto entry = reinterpret_cast<platform::GPUShaderCompiler::Entry>(::dlsym(handle, platform::GPUShaderCompiler::entryName)))
            return entry();
    }
    return nullptr;
}

} // namespace

platform::ErrorOr<platform::GPUFunction> RainbowBeamfanCompiler::compile(const std::string& source, const std::string& name,
    platform::GPUShaderStage stage)
{
    static const platform::GPUShaderCompiler::Compile compiler = openedCompiler();
    if (!compiler)
        return platform::Error { platform::gpuErrorDomain, 7, "The shader compiler is unavailable." };
    return compiler(source, name, stage);
}

} // namespace hv
