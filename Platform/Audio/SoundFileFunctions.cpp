// The functions of libsndfile the platform calls, held only while a sound
// file is read or written (see Platform/Audio/SoundFileLibrary.h). Without
// the library each answers as libsndfile does for a file it cannot use.
#include "Platform/Audio/SoundFileLibrary.h"

#include <sndfile.h>

namespace platform {

LazyLibrary& soundFileLibrary()
{
    static LazyLibrary library("libsndfile.so.1", LazyLibrary::Lifetime::whileHeld);
    return library;
}

} // namespace platform

HV_HELD_FUNCTION(platform::soundFileLibrary(), nullptr, SNDFILE*, sf_open, (const char* path, int mode, SF_INFO* info), (path, mode, info))
HV_HELD_FUNCTION(platform::soundFileLibrary(), nullptr, SNDFILE*, sf_open_fd, (int fd, int mode, SF_INFO* info, int closeDescriptor), (fd, mode, info, closeDescriptor))
HV_HELD_FUNCTION(platform::soundFileLibrary(), 0, int, sf_close, (SNDFILE * file), (file))
HV_HELD_FUNCTION(platform::soundFileLibrary(), platform::soundFileLibraryMissingText, const char*, sf_strerror, (SNDFILE * file), (file))
HV_HELD_FUNCTION(platform::soundFileLibrary(), SF_FALSE, int, sf_format_check, (const SF_INFO* info), (info))
HV_HELD_FUNCTION(platform::soundFileLibrary(), 0, sf_count_t, sf_readf_float, (SNDFILE * file, float* samples, sf_count_t frames), (file, samples, frames))
HV_HELD_FUNCTION(platform::soundFileLibrary(), 0, sf_count_t, sf_readf_short, (SNDFILE * file, short* samples, sf_count_t frames), (file, samples, frames))
HV_HELD_FUNCTION(platform::soundFileLibrary(), 0, sf_count_t, sf_writef_float, (SNDFILE * file, const float* samples, sf_count_t frames), (file, samples, frames))
HV_HELD_FUNCTION(platform::soundFileLibrary(), 0, sf_count_t, sf_writef_short, (SNDFILE * file, const short* samples, sf_count_t frames), (file, samples, frames))
