// Feeds arbitrary bytes to the quote library reader in both forms. Any input
// must give quotes or a refusal, never a crash or an exception.
#include "HVCoreScreenSaver/Quotes/HVQuoteLibraryLoader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Loader = hv::HVQuoteLibraryLoader;
    const std::span<const std::uint8_t> bytes(data, size);
    (void)Loader::decode(bytes, Loader::Form::plain);
    (void)Loader::decode(bytes, Loader::Form::catalogue, { "a", "b" });
    return 0;
}
