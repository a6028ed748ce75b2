// Feeds arbitrary bytes to the TIFF decoder. Any input must give an image or
// an error, never a crash, a read outside the buffer or an allocation beyond
// the image limits.
#include "Platform/Graphics/TIFFCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)platform::TIFFCodec::decode({ data, size });
    return 0;
}
