#pragma once

// Helpers shared by the Foundation tests: a scratch directory removed at the
// end of the test, file writers, and a scoped preferred-languages override.

#include "Platform/Foundation/Locale.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform::testing {

class TemporaryDirectory {
public:
    TemporaryDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "hv-foundation-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data()))
            m_path = made;
    }
    ~TemporaryDirectory()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view relative) const { return m_path / relative; }

private:
    std::filesystem::path m_path;
};

inline void writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The pid of a process that has ended (-1 when none could be started): the
// pid of a writer known to be gone.
inline pid_t endedProcessID()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return child;
}

// UTF-16 with a byte-order mark, from ASCII or UTF-16 code units.
inline std::string utf16WithByteOrderMark(std::u16string_view text, bool littleEndian)
{
    std::string bytes = littleEndian ? std::string("\xFF\xFE") : std::string("\xFE\xFF");
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes.push_back(littleEndian ? low : high);
        bytes.push_back(littleEndian ? high : low);
    }
    return bytes;
}

// An XML property list around the given body (a <dict>…</dict> or any value).
inline std::string xmlPropertyList(std::string_view body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
        + std::string(body) + "\n</plist>\n";
}

class ScopedPreferredLanguages {
public:
    explicit ScopedPreferredLanguages(std::vector<std::string> languages)
    {
        Locale::setPreferredLanguagesOverride(std::move(languages));
    }
    ~ScopedPreferredLanguages() { Locale::setPreferredLanguagesOverride(std::nullopt); }
    ScopedPreferredLanguages(const ScopedPreferredLanguages&) = delete;
    ScopedPreferredLanguages& operator=(const ScopedPreferredLanguages&) = delete;
};

} // namespace platform::testing
