#pragma once

#include "Platform/Loader/LoadedImage.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The process's list of loaded images, in the dynamic loader's order (the
// program first). The list can change between calls when another thread
// loads a library, so callers that need a consistent view take `all()`, or
// fetch an index once with `image(index)` and skip it when it is absent.
// Keeps no state of its own. [any thread]
class LoadedImages {
public:
    LoadedImages() = delete;

    [[nodiscard]] static std::size_t count();
    // Path and header of the image at `index`; nothing past the end.
    [[nodiscard]] static std::optional<LoadedImage> image(std::size_t index);
    [[nodiscard]] static std::optional<std::string> path(std::size_t index);
    // Every image in one pass of the loader's list.
    [[nodiscard]] static std::vector<LoadedImage> all();
    // The file of the image one of whose loaded segments holds `address`.
    [[nodiscard]] static std::optional<std::string> pathOfImageContaining(const void* address);
};

} // namespace platform
