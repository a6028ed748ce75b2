#pragma once

// What a test puts in place of a file whose readers must never wait: a FIFO
// (opening it for reading waits for a writer), a device that never ends, or
// a symbolic link to one of them.

#include <filesystem>
#include <string>
#include <system_error>
#include <sys/stat.h>

namespace hv::test {

enum class SpecialFile { fifo, devZero, devUrandom, linkToFIFO };

inline constexpr SpecialFile everySpecialFile[] = { SpecialFile::fifo, SpecialFile::devZero, SpecialFile::devUrandom, SpecialFile::linkToFIFO };

inline const char* specialFileName(SpecialFile kind)
{
    switch (kind) {
    case SpecialFile::fifo:
        return "FIFO";
    case SpecialFile::devZero:
        return "link to /dev/zero";
    case SpecialFile::devUrandom:
        return "link to /dev/urandom";
    case SpecialFile::linkToFIFO:
        return "link to a FIFO";
    }
    return "";
}

// Puts `kind` at `at`, replacing whatever was there (a link's FIFO goes
// beside it, named after it with ".fifo" added). False when it cannot.
inline bool makeSpecialFile(const std::filesystem::path& at, SpecialFile kind)
{
    std::error_code error;
    std::filesystem::remove(at, error);
    switch (kind) {
    case SpecialFile::fifo:
        return ::mkfifo(at.c_str(), 0600) == 0;
    case SpecialFile::devZero:
    case SpecialFile::devUrandom:
        std::filesystem::create_symlink(kind == SpecialFile::devZero ? "/dev/zero" : "/dev/urandom", at, error);
        return !error;
    case SpecialFile::linkToFIFO: {
        const std::filesystem::path fifo = at.string() + ".fifo";
        std::filesystem::remove(fifo, error);
        if (::mkfifo(fifo.c_str(), 0600) != 0)
            return false;
        std::filesystem::create_symlink(fifo, at, error);
        return !error;
    }
    }
    return false;
}

} // namespace hv::test
