/*
 * Writes an output so that its destination receives nothing before commit(). For a regular or new
 * file, the bytes go to a partial file in the same directory, which commit() renames over the
 * final name. For a FIFO or character device, they go to a temporary spool, which commit() copies
 * through. open() chooses between the two, append() and overwrite() work on m_file in both cases,
 * and an object destroyed without a commit removes its partial file. After commit(), successful or
 * not, the object accepts no more writes.
 */
#include "Platform/Foundation/OutputFile.h"

#include "Platform/Foundation/InterruptCleanup.h"
#include "Platform/Foundation/TemporaryFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Partial outputs are ".<name>.partial-<pid>-<counter>".
constexpr std::string_view partialKind = "partial";
// How often a FIFO without a reader is tried again.
constexpr std::chrono::milliseconds readerPoll { 20 };

// Takes the error code as a parameter so that callers can pass a saved errno, or one of their own
// choosing, and gives both the number and its text to the error.
Error outputError(const std::string& path, const char* what, int code)
{
    return Error { posixErrorDomain, code, "The file \"" + path + "\" could not be " + what + ": " + std::strerror(code) };
}

Error refusal(const std::string& path, const std::string& what, int code)
{
    return Error { posixErrorDomain, code, "\"" + path + "\" is " + what + ": an output goes to a file, a FIFO or a character device" };
}

// What stands at a path that cannot take an output, in words.
std::string kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a file";
}

// Repeats after short writes and interruptions: if 4 of 10 bytes go out, the next call gets the
// other 6. On failure the reason is left in errno for the caller.
bool writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for the caller's message.
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

void closeIfOpen(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    // Marks the descriptor as closed, so a second release() does not close a number that may by
    // then belong to another file.
    fd = -1;
}

// An unnamed file in the temporary folder: nothing is left of it whenever
// and however the process ends.
int openSpool()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    const std::string where = error ? std::string("/tmp") : folder.string();
    const int fd = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These codes mean that the kernel or the file system does not support O_TMPFILE; for other
    // failures, such as a missing folder, the named file is not tried.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    // A file system without unnamed files: a named one, unlinked at once.
    std::string pattern = where + "/.output-spool-XXXXXX";
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    // The open descriptor keeps the file usable after its name is gone.
    if (named >= 0)
        ::unlink(pattern.c_str());
    return named;
}

} // namespace

ErrorOr<OutputFile> OutputFile::open(const std::string& path, std::chrono::milliseconds readerWait)
{
    if (path.empty())
        return outputError(path, "created", ENOENT);
    struct stat status {};
    // stat follows symbolic links, so a dangling link looks like a missing file here; the lstat
    // below tells the two apart.
    if (::stat(path.c_str(), &status) != 0) {
        // Saved at once because the lstat may overwrite errno.
        const int code = errno;
        struct stat link {};
        if (code == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return refusal(path, "a symbolic link to nothing", ENOENT);
        if (code != ENOENT)
            return outputError(path, "created", code);
        return replacing(path, path);
    }
    if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))
        return writingThrough(path, S_ISFIFO(status.st_mode), readerWait);
    if (!S_ISREG(status.st_mode))
        return refusal(path, kindOf(status.st_mode), S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    // Through a symbolic link the file it points to is replaced, not the link.
    std::error_code error;
    // Resolving the link also puts the partial file in the real file's directory, so the final
    // rename stays within one directory.
    const auto target = std::filesystem::canonical(path, error);
    if (error)
        return outputError(path, "created", error.value());
    // The first argument is the path as the caller gave it, used in messages; the second is the
    // file actually replaced.
    return replacing(path, target.string());
}

ErrorOr<OutputFile> OutputFile::replacing(const std::string& path, const std::string& target)
{
    const std::filesystem::path targetPath(target);
    const std::string name = targetPath.filename().string();
    // A path ending in a slash, such as "out/", has an empty file name and is refused here.
    if (name.empty() || name == "." || name == "..")
        return refusal(path, "a directory", EISDIR);
    const std::filesystem::path folder = targetPath.has_parent_path() ? targetPath.parent_path() : std::filesystem::path(".");
    OutputFile output;
    output.m_path = path;
    output.m_finalName = name;
    // Held open until release(), so the later rename and unlink act in this same directory even if
    // it is moved or the working directory changes.
    output.m_directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (output.m_directory < 0)
        return outputError(path, "created", errno);
    removeStaleTemporaryFiles(output.m_directory, name, partialKind);
    TemporaryFileBeside created;
    if (const int code = createTemporaryFileBeside(output.m_directory, name, partialKind, created))
        return outputError(path, "created", code);
    output.m_file = created.descriptor;
    output.m_partialName = std::move(created.name);
    output.m_cleanupSlot = InterruptCleanup::add(output.m_directory, output.m_partialName);
    // The partial file is private; the output is an ordinary file.
    ::fchmod(output.m_file, 0644);
    return output;
}

ErrorOr<OutputFile> OutputFile::writingThrough(const std::string& path, bool isFIFO, std::chrono::milliseconds readerWait)
{
    // Opening without waiting: a FIFO without a reader fails at once (and is
    // tried again for a while), a device never waits for a carrier.
    const auto deadline = std::chrono::steady_clock::now() + readerWait;
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // ENXIO on a FIFO means that nobody has it open for reading. With a wait of zero the deadline
    // has already passed, so the open is tried just once.
    while (fd < 0 && errno == ENXIO && isFIFO && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(readerPoll);
        fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0 && errno == ENXIO && isFIFO)
        return Error { posixErrorDomain, ENXIO, "The FIFO \"" + path + "\" has no reader: start the reader first" };
    if (fd < 0)
        return outputError(path, "opened", errno);
    OutputFile output;
    output.m_path = path;
    // Stored before the checks below, so each early return closes it through the destructor.
    output.m_destination = fd;
    // The path may have changed since it was looked at.
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return outputError(path, "opened", errno);
    if (!S_ISFIFO(status.st_mode) && !S_ISCHR(status.st_mode))
        return refusal(path, kindOf(status.st_mode), EINVAL);
    // Written as any other output from here: waiting when a reader is slow.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // A FIFO cannot go back to an earlier offset, so overwrite() needs the spool to work on until
    // commit().
    output.m_file = openSpool();
    if (output.m_file < 0)
        return outputError(path, "written (no temporary file)", errno);
    return output;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
{
    *this = std::move(other);
}

// Swaps everything, so the other object takes over this one's former file and cleans it up when it
// is destroyed, not at the assignment itself.
OutputFile& OutputFile::operator=(OutputFile&& other) noexcept
{
    std::swap(m_path, other.m_path);
    std::swap(m_file, other.m_file);
    std::swap(m_directory, other.m_directory);
    std::swap(m_destination, other.m_destination);
    std::swap(m_finalName, other.m_finalName);
    std::swap(m_partialName, other.m_partialName);
    std::swap(m_cleanupSlot, other.m_cleanupSlot);
    return *this;
}

OutputFile::~OutputFile()
{
    // The name is still set only when no commit took place. The unlink needs the directory
    // descriptor, so it comes before release().
    if (!m_partialName.empty())
        ::unlinkat(m_directory, m_partialName.c_str(), 0);
    release();
}

void OutputFile::release()
{
    // The slot was registered with the directory descriptor, so it is given up before that
    // descriptor is closed.
    if (m_cleanupSlot)
        InterruptCleanup::remove(*m_cleanupSlot);
    m_cleanupSlot.reset();
    m_partialName.clear();
    closeIfOpen(m_file);
    closeIfOpen(m_directory);
    closeIfOpen(m_destination);
}

// Empty for a FIFO or device, and after commit().
std::optional<std::string> OutputFile::partialName() const
{
    if (m_partialName.empty())
        return std::nullopt;
    return m_partialName;
}

ErrorOrSuccess OutputFile::append(std::span<const std::uint8_t> bytes)
{
    // commit() leaves the descriptor at -1, so a later append ends here with EBADF.
    if (m_file < 0)
        return outputError(m_path, "written", EBADF);
    if (!writeAll(m_file, bytes))
        return outputError(m_path, "written", errno);
    return Success {};
}

ErrorOrSuccess OutputFile::overwrite(std::size_t offset, std::span<const std::uint8_t> bytes)
{
    if (m_file < 0)
        return outputError(m_path, "written", EBADF);
    while (!bytes.empty()) {
        // pwrite leaves the file position alone, so appends go on where they were: after 100
        // appended bytes, overwriting 8 at offset 4 changes bytes 4 to 11, and the next append
        // starts at 100.
        const ssize_t n = ::pwrite(m_file, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return outputError(m_path, "written", n < 0 ? errno : EIO);
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        offset += static_cast<std::size_t>(n);
    }
    return Success {};
}

ErrorOrSuccess OutputFile::commit()
{
    if (m_file < 0)
        return outputError(m_path, "written", EBADF);
    auto committed = writesThrough() ? commitWriteThrough() : commitReplacement();
    // A name still set means that the replacement failed; the partial file is removed and the file
    // at the destination stays as it was.
    if (!m_partialName.empty())
        ::unlinkat(m_directory, m_partialName.c_str(), 0);
    release();
    return committed;
}

ErrorOrSuccess OutputFile::commitReplacement()
{
    // The data is forced to disk before the rename, so that a crash does not leave the final name
    // on a file whose contents were not yet written.
    if (::fsync(m_file) != 0)
        return outputError(m_path, "written", errno);
    // Given up before the close, so release() does not close it again when the close reports an
    // error. That error counts, since some file systems report failed writes only then.
    const int file = std::exchange(m_file, -1);
    if (::close(file) != 0)
        return outputError(m_path, "written", errno);
    // Whatever came to stand at the path during the run is not replaced
    // unless it is a file.
    struct stat status {};
    // Links are not followed, so a link placed at the name during the run is seen as a link. When
    // nothing stands there, fstatat fails and the rename goes ahead.
    if (::fstatat(m_directory, m_finalName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(status.st_mode))
        return refusal(m_path, "now " + (S_ISLNK(status.st_mode) ? std::string("a symbolic link") : kindOf(status.st_mode)), EEXIST);
    // A rename within one directory is atomic: anyone opening the name gets the complete old file
    // or the complete new one.
    if (::renameat(m_directory, m_partialName.c_str(), m_directory, m_finalName.c_str()) != 0)
        return outputError(m_path, "replaced", errno);
    m_partialName.clear();
    return Success {};
}

ErrorOrSuccess OutputFile::commitWriteThrough()
{
    // Appending left the position at the end of the spool, where the first read would find
    // nothing.
    if (::lseek(m_file, 0, SEEK_SET) != 0)
        return outputError(m_path, "written", errno);
    std::uint8_t buffer[65536];
    while (true) {
        const ssize_t got = ::read(m_file, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return outputError(m_path, "written", errno);
        if (got == 0)
            break;
        // Bytes already sent cannot be taken back, so a failure here may leave the reader with the
        // beginning of the output.
        if (!writeAll(m_destination, { buffer, static_cast<std::size_t>(got) }))
            return outputError(m_path, "written", errno);
    }
    // On Linux the descriptor is already closed when close reports EINTR, so that is not counted
    // as a failure.
    if (::close(std::exchange(m_destination, -1)) != 0 && errno != EINTR)
        return outputError(m_path, "written", errno);
    return Success {};
}

} // namespace platform
