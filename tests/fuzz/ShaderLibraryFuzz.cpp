// Feeds arbitrary bytes to the shader library reader. Any input must give a
// library or an error, never a crash or a read outside the buffer; a library
// it accepts hands out every function it names.
#include "Platform/GPU/GPUShaderLibrary.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto library = platform::GPUShaderLibrary::parse({ data, size });
    if (!library)
        return 0;
    for (const auto& name : library->functionNames()) {
        const auto function = library->function(name);
        if (!function || function->code().empty() || function->code()[0] != 0x07230203)
            std::abort();
    }
    return 0;
}
