/*
 * Compiles GLSL text to SPIR-V words with shaderc and wraps them in a GPUFunction, and exports a C
 * entry point that hands out the compile function's address. Compiler, options and result are made
 * per call and released by their unique_ptr deleters on each return path.
 */
#include "Platform/GPU/GPUShaderCompiler.h"

#include "Platform/GPU/GPUShaderLibrary.h"

#include <shaderc/shaderc.h>

#include <memory>

namespace platform {

namespace {

shaderc_shader_kind kindOf(GPUShaderStage stage)
{
    switch (stage) {
    case GPUShaderStage::vertex: return shaderc_vertex_shader;
    case GPUShaderStage::fragment: return shaderc_fragment_shader;
    case GPUShaderStage::compute: break;
    }
    return shaderc_compute_shader;
}

} // namespace

ErrorOr<GPUFunction> GPUShaderCompiler::compile(const std::string& source, const std::string& name, GPUShaderStage stage)
{
    std::unique_ptr<shaderc_compiler, decltype(&shaderc_compiler_release)> compiler(shaderc_compiler_initialize(), shaderc_compiler_release);
    if (!compiler)
        return Error { gpuErrorDomain, 7, "The shader compiler is unavailable." };
    std::unique_ptr<shaderc_compile_options, decltype(&shaderc_compile_options_release)> options(shaderc_compile_options_initialize(),
        shaderc_compile_options_release);
    // Targets Vulkan 1.1; if the options could not be made, a null pointer goes to shaderc, which
    // then uses its defaults.
    if (options)
        shaderc_compile_options_set_target_env(options.get(), shaderc_target_env_vulkan, shaderc_env_version_vulkan_1_1);
    std::unique_ptr<shaderc_compilation_result, decltype(&shaderc_result_release)> result(
        shaderc_compile_into_spv(compiler.get(), source.data(), source.size(), kindOf(stage), name.c_str(), "main", options.get()),
        shaderc_result_release);
    if (!result)
        return Error { gpuErrorDomain, 7, "The shader compiler failed." };
    if (shaderc_result_get_compilation_status(result.get()) != shaderc_compilation_status_success)
        return Error { gpuErrorDomain, 7, std::string("The shader did not compile: ") + shaderc_result_get_error_message(result.get()) };
    const std::size_t length = shaderc_result_get_length(result.get());
    auto code = std::make_shared<std::vector<std::uint32_t>>(length / 4);
    const char* bytes = shaderc_result_get_bytes(result.get());
    // Words are put together with the lowest byte first, without relying on the alignment of the
    // bytes: 03 02 23 07 becomes 0x07230203.
    for (std::size_t i = 0; i < code->size(); ++i) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes + i * 4);
        (*code)[i] = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    }
    return GPUFunction(name, stage, std::move(code));
}

} // namespace platform

// C linkage keeps the symbol unmangled; it must stay equal to entryName, by which it is looked up.
extern "C" HV_EXPORT platform::GPUShaderCompiler::Compile hvGPUShaderCompilerEntry()
{
    return &platform::GPUShaderCompiler::compile;
}
