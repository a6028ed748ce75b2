#pragma once

#include "Platform/Foundation/DefaultsStore.h"
#include "Platform/Foundation/TemporaryFiles.h"

#include <filesystem>
#include <cstdint>
#include <functional>
#include <mutex>

namespace platform {

// Keeps the values in one JSON file (see DefaultsCoding).
// Saving replaces the file atomically: the new contents go to a temporary
// file in the same folder, which is flushed to disk and renamed over the old
// file, and then the folder is flushed; the folder is created when missing.
// The new file keeps the old one's permissions (0600 for a first file); an
// old file that is read-only, or that this user may not write, is not
// replaced and the save fails. Nothing is left behind by a failed save.
// A file that exists but cannot be read or parsed loads as empty and is moved
// aside to "<name>.corrupt-<time>" before the first save, never overwritten
// unseen. [any thread]
class JSONFileDefaultsStore final : public DefaultsStore {
public:
    explicit JSONFileDefaultsStore(std::filesystem::path file);

    const std::filesystem::path& path() const { return m_path; }

    Value::Dictionary load() override;
    [[nodiscard]] ErrorOrSuccess save(const Value::Dictionary& values) override;

    // Files larger than this are not read (they count as unreadable).
    static constexpr std::uintmax_t maximumFileSize = 16 * 1024 * 1024;
    // A save first removes the temporary files of earlier saves that were
    // killed before their rename: those whose writing process is gone, and
    // any older than this many seconds. Temporary files are never read.
    static constexpr long staleTemporaryAge = staleTemporaryFileAge;

    // Test seam, called when the temporary file is written and flushed, just
    // before it replaces the old file. Returning false stops the save there,
    // as a crash at that moment would; the save then fails.
    void setBeforeReplaceHookForTesting(std::function<bool()> hook);

private:
    [[nodiscard]] ErrorOrSuccess moveUnreadableFileAside(int directory);

    std::filesystem::path m_path;
    mutable std::mutex m_mutex;
    bool m_mustMoveAside = false;
    std::function<bool()> m_beforeReplace;
};

} // namespace platform
