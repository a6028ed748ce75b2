/*
 * Opens and reads files with a size limit, and reports failures as Cocoa errors. Opening and
 * checking happen on the same descriptor, so the file that was checked is the file that is read,
 * even if the path changes in between. Querying a path's properties or its readability goes by the
 * path alone and opens nothing.
 */
#include "Platform/Foundation/BoundedFileRead.h"

#include "Platform/Foundation/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

Error readError(std::int64_t code, const std::string& path, const std::string& reason)
{
    return Error { cocoaErrorDomain, code, "The file \"" + path + "\" couldn't be read: " + reason };
}

} // namespace

RegularFileOpening openRegularFileForReading(const std::string& path)
{
    RegularFileOpening opening;
    // The descriptor is not inherited by programs started later, and a terminal opened by mistake
    // does not become the controlling one.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        opening.error = errno;
        return opening;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        // The error number is saved before closing, which may change it.
        opening.error = errno;
        ::close(descriptor);
        return opening;
    }
    if (!S_ISREG(info.st_mode) || info.st_size < 0) {
        opening.notRegular = true;
        ::close(descriptor);
        return opening;
    }
    opening.descriptor = descriptor;
    opening.size = static_cast<std::uint64_t>(info.st_size);
    return opening;
}

ErrorOr<std::vector<std::uint8_t>> readFileBounded(const std::string& path, std::size_t maximumSize)
{
    const RegularFileOpening opening = openRegularFileForReading(path);
    // A refused file also has no descriptor, but its error number is 0, so this case must be told
    // apart before the next one.
    if (opening.notRegular)
        return readError(256, path, "not a regular file");
    if (!opening.opened())
        return readError(opening.error == ENOENT || opening.error == ENOTDIR ? 260 : 256, path, std::strerror(opening.error));
    FileDescriptor file(opening.descriptor);
    if (opening.size > maximumSize)
        return readError(263, path, "larger than " + std::to_string(maximumSize) + " bytes");

    // Read until end of file rather than trusting the size: the file may
    // change while it is read, and must still not exceed the limit.
    std::vector<std::uint8_t> bytes;
    // The size is already known to be within the limit, so this reservation is bounded too.
    bytes.reserve(static_cast<std::size_t>(opening.size));
    std::uint8_t buffer[16384];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            // A signal interrupted the read before any data came; it is simply tried again.
            if (errno == EINTR)
                continue;
            return readError(256, path, std::strerror(errno));
        }
        if (count == 0)
            break;
        // Checked before appending, so the result never grows past the limit. A file of exactly
        // the maximum size passes.
        if (bytes.size() + static_cast<std::size_t>(count) > maximumSize)
            return readError(263, path, "larger than " + std::to_string(maximumSize) + " bytes");
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    return bytes;
}

ErrorOr<FileResourceValues> fileResourceValues(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return readError(errno == ENOENT || errno == ENOTDIR ? 260 : 256, path, std::strerror(errno));
    FileResourceValues values;
    values.isRegularFile = S_ISREG(info.st_mode);
    values.isSymbolicLink = S_ISLNK(info.st_mode);
    values.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return values;
}

// The answer is for the real user and holds only at the moment of asking; a later open can still
// fail.
bool isReadableFile(const std::string& path)
{
    return ::access(path.c_str(), R_OK) == 0;
}

} // namespace platform
