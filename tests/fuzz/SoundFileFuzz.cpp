// Feeds arbitrary bytes to the sound file reader as the contents of a file
// (WAV, AIFF, CAF, FLAC, Ogg…, whatever the decoder recognises). Any input must
// give samples or an error, never a crash or an allocation beyond the limits.
// The file lives in memory (a memfd reached through /proc), so the run writes
// nothing to disk.
#include "Platform/Audio/SoundFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

int soundFile()
{
    static const int descriptor = [] {
        const int fd = ::memfd_create("SoundFileFuzz", MFD_CLOEXEC);
        if (fd < 0)
            std::abort();
        return fd;
    }();
    return descriptor;
}

bool replaceContents(int fd, const std::uint8_t* data, std::size_t size)
{
    if (::ftruncate(fd, 0) != 0)
        return false;
    for (std::size_t written = 0; written < size;) {
        const auto n = ::pwrite(fd, data + written, size - written, off_t(written));
        if (n <= 0)
            return false;
        written += std::size_t(n);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = soundFile();
    if (!replaceContents(fd, data, size))
        std::abort();
    // Smaller limits than a saver's keep each run quick; the checks are the same.
    platform::SoundFile::Limits limits;
    limits.maxSamples = 1 << 18;
    (void)platform::SoundFile::read("/proc/self/fd/" + std::to_string(fd), limits);
    return 0;
}
