#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// One image resident in the process, as the dynamic loader lists it. The
// pointers refer to the loader's own mapping of the image; they stay valid as
// long as the image stays loaded (images of the collection are never closed).
struct LoadedImage {
    // The image's file, absent when the loader knows no file for it (the
    // kernel's vDSO, for one).
    std::optional<std::string> path = std::nullopt;
    // The image's file header as mapped (the first bytes of its file), null
    // when no segment maps the start of the file.
    const void* header = nullptr;
    // Difference between the image's run-time addresses and the addresses its
    // program headers give.
    std::uintptr_t loadBias = 0;
    // The image's program header table in memory and its number of entries.
    const void* programHeaders = nullptr;
    std::size_t programHeaderCount = 0;
};

} // namespace platform
