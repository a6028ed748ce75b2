/*
 * Creates uniquely named temporary files next to a final file and clears away those left behind by
 * earlier writers. Both halves depend on one name format: a prefix built from the final name and
 * kind, then the writer's pid, a dash and a counter. Creation writes that format and the clean-up
 * parses it back to learn who wrote a file, so the two must change together.
 */
#include "Platform/Foundation/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Shared by all threads of the process and atomic, so two threads never draw the same number.
std::atomic<std::uint64_t> temporaryCounter { 0 };

std::string temporaryPrefix(const std::string& finalName, std::string_view kind)
{
    // For "a.txt" and kind "save" this gives ".a.txt.save-".
    return "." + finalName + "." + std::string(kind) + "-";
}

// The writer's pid when `entry` is one of the temporary files for `finalName`.
std::optional<pid_t> temporaryFileWriter(std::string_view entry, const std::string& prefix)
{
    // With prefix ".a.txt.save-", the entry ".a.txt.save-812-3" yields 812. Anything but digits, a
    // dash and digits after the prefix is not ours and yields nothing.
    if (!entry.starts_with(prefix))
        return std::nullopt;
    entry.remove_prefix(prefix.size());
    const std::size_t dash = entry.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == entry.size())
        return std::nullopt;
    auto allDigits = [](std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; };
    const std::string_view pid = entry.substr(0, dash);
    // Nine digits at most keep the number below 2^31, so neither stol nor the cast can overflow.
    if (!allDigits(pid) || !allDigits(entry.substr(dash + 1)) || pid.size() > 9)
        return std::nullopt;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

} // namespace

// Returns 0 or an errno value. On success the caller owns the open descriptor; on failure
// `created` is untouched.
int createTemporaryFileBeside(int directory, const std::string& finalName, std::string_view kind, TemporaryFileBeside& created)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The leading dot keeps it out of listings and apart from final names.
        std::string name = temporaryPrefix(finalName, kind) + std::to_string(::getpid()) + "-" + std::to_string(temporaryCounter++);
        // O_EXCL makes the call fail if the name exists, even as a symbolic link, so no existing
        // file is opened. Mode 0600 limits access to the owner.
        const int fd = ::openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            created = { fd, std::move(name) };
            return 0;
        }
        // Only a taken name is worth another try, as the next round draws a new counter value.
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

void removeStaleTemporaryFiles(int directory, const std::string& finalName, std::string_view kind)
{
    // closedir also closes the descriptor given to fdopendir, so a duplicate is used and the
    // caller's stays open.
    const int listing = ::dup(directory);
    if (listing < 0)
        return;
    DIR* folder = ::fdopendir(listing);
    if (!folder) {
        ::close(listing);
        return;
    }
    const std::string prefix = temporaryPrefix(finalName, kind);
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(folder)) {
        const auto writer = temporaryFileWriter(entry->d_name, prefix);
        if (!writer)
            continue;
        struct stat status {};
        // Links are not followed, so a link with a matching name is skipped, as is an entry that
        // has vanished meanwhile.
        if (::fstatat(directory, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
            continue;
        // Signal 0 delivers nothing and only tests whether the process exists. Failure with EPERM
        // means it is alive under another user, so only ESRCH counts as gone.
        const bool writerGone = *writer != ::getpid() && ::kill(*writer, 0) != 0 && errno == ESRCH;
        // Age counts whoever the writer is, which also catches files whose pid now belongs to
        // another process.
        const bool old = now - status.st_mtime > staleTemporaryFileAge;
        if (writerGone || old)
            ::unlinkat(directory, entry->d_name, 0);
    }
    ::closedir(folder);
}

} // namespace platform
