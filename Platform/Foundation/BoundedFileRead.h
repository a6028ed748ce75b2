#pragma once

#include "Platform/Foundation/Error.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Reads a whole regular file, refusing files larger than `maximumSize` before
// reading them. Errors are in the Cocoa domain: 260 no such file, 263 too
// large, 256 any other read failure (including a path that is a directory).
// [any thread]
[[nodiscard]] ErrorOr<std::vector<std::uint8_t>> readFileBounded(const std::string& path, std::size_t maximumSize);

} // namespace platform
