#pragma once

#include "Platform/Foundation/Error.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

// A file a program writes its result to, at a path a person named. What is
// at the path decides how it is written, and open() refuses, before any work
// is done, a path that cannot take the output:
// - nothing, or a regular file: replaced whole by commit(). The bytes go to a
//   partial file beside it, ".<name>.partial-<pid>-<counter>", flushed and
//   renamed over the path; readers see the old file or the whole new one.
//   The partial file is removed when the output is dropped uncommitted, when
//   the process is ended by SIGINT, SIGTERM or SIGHUP (InterruptCleanup), and
//   by a later output of the same name once stale (TemporaryFiles.h). A
//   symbolic link to a regular file replaces the file it points to.
// - a FIFO or a character device (/dev/null, a terminal): written through,
//   never replaced. The bytes wait in an anonymous temporary file, where
//   earlier ones can still be rewritten, and commit() sends them on: a FIFO's
//   reader gets the whole output or nothing. A FIFO must find its reader
//   within `readerWait`; the open never waits longer.
// - anything else (a folder, a block device, a socket, a link to nothing) is
//   refused with an error naming it.
// [any thread] One output is used by one thread at a time.
class OutputFile {
public:
    static constexpr std::chrono::milliseconds defaultReaderWait { 5000 };

    [[nodiscard]] static ErrorOr<OutputFile> open(const std::string& path, std::chrono::milliseconds readerWait = defaultReaderWait);

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Drops an output that was not committed: its partial file is removed and
    // nothing reaches a FIFO or device.
    ~OutputFile();

    const std::string& path() const { return m_path; }
    // Whether the path is a FIFO or device that is written through.
    bool writesThrough() const { return m_destination >= 0; }

    [[nodiscard]] ErrorOrSuccess append(std::span<const std::uint8_t> bytes);
    // Rewrites bytes written before, at `offset` from the start.
    [[nodiscard]] ErrorOrSuccess overwrite(std::size_t offset, std::span<const std::uint8_t> bytes);
    // Puts the output in place (or sends it on) and ends it; an output is
    // committed once. On failure the partial file is gone as well.
    [[nodiscard]] ErrorOrSuccess commit();

    // The output's partial file inside its folder, while there is one (tests).
    std::optional<std::string> partialName() const;

private:
    OutputFile() = default;
    static ErrorOr<OutputFile> replacing(const std::string& path, const std::string& target);
    static ErrorOr<OutputFile> writingThrough(const std::string& path, bool isFIFO, std::chrono::milliseconds readerWait);
    ErrorOrSuccess commitReplacement();
    ErrorOrSuccess commitWriteThrough();
    void release();

    std::string m_path;      // as given, for messages
    int m_file = -1;         // the partial file, or the spool of a write-through
    int m_directory = -1;    // the folder of the partial file
    int m_destination = -1;  // the FIFO or device written through
    std::string m_finalName; // inside m_directory
    std::string m_partialName;
    std::optional<std::size_t> m_cleanupSlot;
};

} // namespace platform
