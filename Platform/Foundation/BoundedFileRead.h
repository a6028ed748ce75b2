#pragma once

#include "Platform/Foundation/Error.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A regular file opened for reading, or why it was not.
struct RegularFileOpening {
    int descriptor = -1; // the caller closes it
    int error = 0;       // errno of a failed open or status query
    bool notRegular = false; // opened, but a FIFO, device, socket or folder (closed again)
    std::uint64_t size = 0;

    bool opened() const { return descriptor >= 0; }
};

// Opens `path` (following symbolic links) without ever waiting: the open does
// not block, so a FIFO or a device opens at once and is then refused, as is
// anything else that is not a regular file. Every reader of bundle and
// settings files opens through here. [any thread]
[[nodiscard]] RegularFileOpening openRegularFileForReading(const std::string& path);

// Reads a whole regular file, refusing files larger than `maximumSize` before
// reading them. Errors are in the Cocoa domain: 260 no such file, 263 too
// large, 256 any other read failure (including a path that is a directory,
// a FIFO or a device). [any thread]
[[nodiscard]] ErrorOr<std::vector<std::uint8_t>> readFileBounded(const std::string& path, std::size_t maximumSize);

// What the file system says of a path itself, a symbolic link not followed.
struct FileResourceValues {
    bool isRegularFile = false;
    bool isSymbolicLink = false;
    std::uint64_t size = 0;
};

// Reads the three values at once without opening the file (so nothing can
// block). Errors as readFileBounded's: 260 no such file, 256 any other.
// [any thread]
[[nodiscard]] ErrorOr<FileResourceValues> fileResourceValues(const std::string& path);

// Whether this process may read the file at `path`. [any thread]
bool isReadableFile(const std::string& path);

} // namespace platform
