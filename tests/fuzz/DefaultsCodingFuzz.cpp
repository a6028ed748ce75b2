// Feeds arbitrary text to the defaults file decoder. Any input must give
// values or an error, never a crash; and values it accepts must survive a save
// and a load unchanged: encoding them gives a text that decodes and encodes to
// the same text again.
#include "Platform/Foundation/DefaultsCoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace platform;
    const auto values = DefaultsCoding::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!values)
        return 0;
    const auto saved = DefaultsCoding::encode(values.value());
    if (!saved)
        std::abort(); // accepted on loading, refused on saving
    const auto loaded = DefaultsCoding::decode(saved.value());
    if (!loaded)
        std::abort(); // a saved file that does not load
    const auto savedAgain = DefaultsCoding::encode(loaded.value());
    if (!savedAgain || savedAgain.value() != saved.value())
        std::abort(); // values changed on the way through the file
    return 0;
}
