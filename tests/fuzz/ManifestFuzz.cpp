// Feeds arbitrary bytes to the entry manifest reader (Compatibility.json).
// Any input must give a manifest or nothing, never a crash or an exception.
#include "SaverBootstrap/SaverEntry/Manifest.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto manifest = hv::entry::Manifest::parse({ data, size });
    if (manifest && manifest->allowed) {
        // Pairs read must encode again.
        for (const auto& pair : *manifest->allowed)
            (void)pair.encode();
    }
    return 0;
}
