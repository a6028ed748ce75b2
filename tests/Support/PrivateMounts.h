#pragma once

// Mounts that only the calling process and its children see, for tests that
// need a file system of their own (a full one, a read-only one) without
// touching the machine's. Call from a forked child (ChildProcess.h): the
// calling process keeps its mount namespace for life.

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace hv::test {

namespace privatemounts {

inline bool writeProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

inline std::string failure(const std::string& what) { return what + ": " + std::strerror(errno); }

} // namespace privatemounts

// Gives this process a mount namespace of its own, inside a user namespace
// of its own when it is not root (where the machine allows one). Nothing on
// success; otherwise why not, for a test to skip with.
inline std::optional<std::string> enterPrivateMounts()
{
    using privatemounts::failure;
    if (::geteuid() != 0) {
        const auto uid = ::geteuid();
        const auto gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return failure("no user and mount namespace");
        if (!privatemounts::writeProcFile("/proc/self/setgroups", "deny")
            || !privatemounts::writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
            || !privatemounts::writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return failure("cannot map this user into its namespace");
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return failure("no mount namespace");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failure("cannot make mounts private");
    return std::nullopt;
}

// A file system of `bytes` in memory over `folder` (enterPrivateMounts first).
inline std::optional<std::string> mountSmallFileSystem(const std::filesystem::path& folder, std::size_t bytes)
{
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return privatemounts::failure("cannot mount a small tmpfs");
    return std::nullopt;
}

// `folder` as it is, but read-only, for root too (enterPrivateMounts first).
inline std::optional<std::string> mountReadOnly(const std::filesystem::path& folder)
{
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0
        || ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return privatemounts::failure("cannot mount the folder read-only");
    return std::nullopt;
}

} // namespace hv::test
