#pragma once

#include <string>
#include <string_view>

namespace platform {

// The temporary files a writer keeps beside a file it is about to put in
// place: "." + final name + "." + kind + "-<writer pid>-<counter>", so that a
// later writer can tell whose they are and whether that writer still lives.
// `kind` tells the writers apart ("tmp" for settings, "partial" for outputs).

// A file left by a writer that is gone, or one this old (in seconds), is
// stale: a live writer touches its file as it writes.
inline constexpr long staleTemporaryFileAge = 60;

struct TemporaryFileBeside {
    int descriptor = -1; // open for writing; the caller closes it
    std::string name;    // inside the folder
};

// Creates a new, private temporary file for `finalName` in the open folder
// `directory`. Returns 0, or the errno of the failure.
[[nodiscard]] int createTemporaryFileBeside(int directory, const std::string& finalName, std::string_view kind, TemporaryFileBeside& created);

// Removes the temporary files of that naming for `finalName` in `directory`
// that killed writers left behind: those whose writer is gone, and any older
// than staleTemporaryFileAge (another process, or another writer in this one,
// may be writing a fresh one). Anything named otherwise, or not a regular
// file, is left alone.
void removeStaleTemporaryFiles(int directory, const std::string& finalName, std::string_view kind);

} // namespace platform
