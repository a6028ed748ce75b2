#pragma once

// Internal to the platform layer's sound files.

#include <sndfile.h>

namespace platform {

// libsndfile, opened for one read or write of a sound file and closed when
// it is done: a saver decodes its few sounds once, and libsndfile with the
// codec libraries it is linked to (FLAC, Vorbis, Opus, MPEG) maps about
// 1 MB that would otherwise stay for the whole run. Unlike the libraries
// opened on first use (Platform/Loader/LazyLibrary.h) it is let go again.
// Without the library, or any function of it, `loaded()` is false and
// nothing may be called. [any thread]
class SoundFileLibrary {
public:
    SoundFileLibrary();
    ~SoundFileLibrary();
    SoundFileLibrary(const SoundFileLibrary&) = delete;
    SoundFileLibrary& operator=(const SoundFileLibrary&) = delete;

    bool loaded() const { return m_handle && m_complete; }

    // libsndfile's own functions of these names.
    decltype(&::sf_open) open = nullptr;
    decltype(&::sf_open_fd) openDescriptor = nullptr;
    decltype(&::sf_close) close = nullptr;
    decltype(&::sf_strerror) errorText = nullptr;
    decltype(&::sf_format_check) formatCheck = nullptr;
    decltype(&::sf_readf_float) readFloats = nullptr;
    decltype(&::sf_readf_short) readShorts = nullptr;
    decltype(&::sf_writef_float) writeFloats = nullptr;
    decltype(&::sf_writef_short) writeShorts = nullptr;

    // What a failure says when the library is missing.
    static constexpr const char* missingText = "The sound library libsndfile is not available.";

private:
    void* m_handle = nullptr;
    bool m_complete = false;
};

} // namespace platform
