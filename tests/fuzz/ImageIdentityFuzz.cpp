// Feeds arbitrary bytes to the image readers: Mach-O (thin and universal) and
// ELF. Any input must give an identity or nothing, never a crash or a read
// outside the buffer.
#include "SaverBootstrap/ImageIdentity.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const hv::Bytes bytes(data, size);
    (void)hv::ImageIdentity::uuid(bytes);
    // The other supported processor, so that ARM slices and machines are walked too.
    (void)hv::ImageIdentity::uuid(bytes, 0x0100000C);
    return 0;
}
