#include "Platform/Foundation/JSONFileDefaultsStore.h"

#include "Platform/Foundation/BoundedFileRead.h"
#include "Platform/Foundation/DefaultsCoding.h"
#include "Platform/Foundation/TemporaryFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now, reporting the result (a deferred write error shows here).
    int close()
    {
        int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

Error posixError(int code, const std::string& what, const std::filesystem::path& path)
{
    return Error { posixErrorDomain, code, what + " \"" + path.string() + "\": " + std::strerror(code) };
}

enum class ReadOutcome { Missing, Unreadable, Read };

struct ReadResult {
    ReadOutcome outcome;
    std::string contents;
};

ReadResult readBounded(const std::filesystem::path& path, std::uintmax_t limit)
{
    // A FIFO or device in place of the file opens at once and is refused.
    const RegularFileOpening opening = openRegularFileForReading(path.string());
    if (!opening.opened()) {
        bool missing = !opening.notRegular && (opening.error == ENOENT || opening.error == ENOTDIR);
        return { missing ? ReadOutcome::Missing : ReadOutcome::Unreadable, {} };
    }
    FileDescriptor file(opening.descriptor);
    if (opening.size > limit)
        return { ReadOutcome::Unreadable, {} };
    std::string contents;
    char buffer[65536];
    while (true) {
        ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return { ReadOutcome::Unreadable, {} };
        if (got == 0)
            break;
        contents.append(buffer, static_cast<std::size_t>(got));
        // The file may grow after the size check.
        if (contents.size() > limit)
            return { ReadOutcome::Unreadable, {} };
    }
    return { ReadOutcome::Read, std::move(contents) };
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string utcTimestamp()
{
    std::time_t now = std::time(nullptr);
    std::tm parts {};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// Renames without replacing anything already at the destination.
int renameWithoutReplacing(int directory, const std::string& from, const std::string& to)
{
    if (::renameat2(directory, from.c_str(), directory, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the no-replace flag: check first.
    struct stat status {};
    if (::fstatat(directory, to.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(directory, from.c_str(), directory, to.c_str()) == 0 ? 0 : errno;
}

// The permissions the file at `name` hands on to the file that replaces it;
// none when no regular file is there to give them. A file that nobody may
// write was made read-only on purpose, and replacing it by a rename would go
// round that, so it is refused, as an editor refuses to write it; so is one
// this user may not write.
ErrorOr<std::optional<mode_t>> permissionsToKeep(int directory, const std::string& name, const std::filesystem::path& path)
{
    struct stat status {};
    if (::fstatat(directory, name.c_str(), &status, 0) != 0 || !S_ISREG(status.st_mode))
        return std::optional<mode_t>();
    if ((status.st_mode & 0222) == 0)
        return posixError(EACCES, "Not replacing the read-only defaults file", path);
    if (::faccessat(directory, name.c_str(), W_OK, AT_EACCESS) != 0)
        return posixError(errno, "Cannot write the defaults file", path);
    return std::optional<mode_t>(status.st_mode & 0777);
}

struct TemporaryFile {
    FileDescriptor file;
    std::string name;
};

// Settings are saved through ".<name>.tmp-<pid>-<counter>".
constexpr std::string_view temporaryKind = "tmp";

} // namespace

JSONFileDefaultsStore::JSONFileDefaultsStore(std::filesystem::path file)
    : m_path(std::move(file))
{
}

void JSONFileDefaultsStore::setBeforeReplaceHookForTesting(std::function<bool()> hook)
{
    std::lock_guard guard(m_mutex);
    m_beforeReplace = std::move(hook);
}

Value::Dictionary JSONFileDefaultsStore::load()
{
    std::lock_guard guard(m_mutex);
    m_mustMoveAside = false;
    ReadResult read = readBounded(m_path, maximumFileSize);
    if (read.outcome == ReadOutcome::Missing)
        return {};
    if (read.outcome == ReadOutcome::Read) {
        auto values = DefaultsCoding::decode(read.contents);
        if (values)
            return std::move(values.value());
    }
    m_mustMoveAside = true;
    return {};
}

ErrorOrSuccess JSONFileDefaultsStore::moveUnreadableFileAside(int directory)
{
    std::string name = m_path.filename().string();
    std::string aside = name + ".corrupt-" + utcTimestamp();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = attempt == 0 ? aside : aside + "-" + std::to_string(attempt);
        int result = renameWithoutReplacing(directory, name, candidate);
        if (result == 0 || result == ENOENT)
            return Success {};
        if (result != EEXIST)
            return posixError(result, "Could not move aside the unreadable defaults file", m_path);
    }
    return posixError(EEXIST, "Could not move aside the unreadable defaults file", m_path);
}

ErrorOrSuccess JSONFileDefaultsStore::save(const Value::Dictionary& values)
{
    std::lock_guard guard(m_mutex);
    auto encoded = DefaultsCoding::encode(values);
    if (!encoded)
        return encoded.error();

    const std::filesystem::path folder = m_path.parent_path();
    const std::string name = m_path.filename().string();
    if (name.empty())
        return posixError(EINVAL, "No file name in the defaults path", m_path);
    std::error_code creation;
    std::filesystem::create_directories(folder, creation);
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.valid())
        return posixError(errno, "Could not open the defaults folder", folder);

    // The file as it stands decides what may replace it, before anything changes.
    const auto permissions = permissionsToKeep(directory.get(), name, m_path);
    if (!permissions)
        return permissions.error();
    const std::optional<mode_t>& kept = permissions.value();

    if (m_mustMoveAside) {
        auto moved = moveUnreadableFileAside(directory.get());
        if (!moved)
            return moved.error();
        m_mustMoveAside = false;
    }

    removeStaleTemporaryFiles(directory.get(), name, temporaryKind);

    TemporaryFileBeside created;
    if (int result = createTemporaryFileBeside(directory.get(), name, temporaryKind, created))
        return posixError(result, "Could not create a temporary file for", m_path);
    TemporaryFile temporary { FileDescriptor(created.descriptor), std::move(created.name) };
    auto abandon = [&](int code, const std::string& what) -> ErrorOrSuccess {
        ::unlinkat(directory.get(), temporary.name.c_str(), 0);
        return posixError(code, what, m_path);
    };
    if (kept && ::fchmod(temporary.file.get(), *kept) != 0)
        return abandon(errno, "Could not give the old file's permissions to the new one for");
    if (!writeAll(temporary.file.get(), encoded.value()))
        return abandon(errno ? errno : EIO, "Could not write");
    if (::fsync(temporary.file.get()) != 0)
        return abandon(errno, "Could not flush");
    if (temporary.file.close() != 0)
        return abandon(errno, "Could not close");
    if (m_beforeReplace && !m_beforeReplace())
        return abandon(EINTR, "Interrupted before replacing");
    if (::renameat(directory.get(), temporary.name.c_str(), directory.get(), name.c_str()) != 0)
        return abandon(errno, "Could not replace");
    if (::fsync(directory.get()) != 0)
        return posixError(errno, "Could not flush the folder of", m_path);
    return Success {};
}

} // namespace platform
