/*
 * Replaces a file in one step by filling a hidden sibling and renaming it over the target. Each
 * failure after the sibling exists removes it before the error is returned.
 */
#include "Host/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

platform::Error writeError(const std::string& path, const char* what, int error)
{
    return platform::Error { platform::posixErrorDomain, error, "cannot " + std::string(what) + " " + path + ": " + std::strerror(error) };
}

// A single write may accept only part of the bytes, so the loop continues from what is done; a
// call interrupted by a signal is simply repeated.
bool writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

platform::ErrorOrSuccess writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const auto target = std::filesystem::path(path);
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // The sibling shares the target's folder because rename cannot cross file systems. For
    // "out/a.png" the template is "out/.a.png.XXXXXX", whose X's mkstemp fills in place.
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return writeError(path, "create a file beside", errno);
    // mkstemp makes the file private; the written file is an ordinary one.
    ::fchmod(fd, 0644);
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Kept now because close may overwrite errno.
    const int writeErrno = errno;
    // Closing comes first in the condition, so the descriptor is released even when writing
    // failed.
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        return writeError(path, "write", written ? errno : writeErrno);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameErrno = errno;
        ::unlink(temporary.c_str());
        return writeError(path, "replace", renameErrno);
    }
    return platform::Success {};
}

} // namespace host
