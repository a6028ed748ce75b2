// The functions of libsndfile the platform calls, opened on first use (see
// Platform/Loader/LazyLibrary.h): only a program that reads or writes a sound
// file loads libsndfile and its codecs. Without the library every open fails
// as libsndfile's own does.
#include "Platform/Loader/LazyLibrary.h"

#include <sndfile.h>

namespace {
platform::LazyLibrary libsndfile("libsndfile.so.1");
}

HV_LAZY_FUNCTION(libsndfile, nullptr, SNDFILE*, sf_open, (const char* path, int mode, SF_INFO* info), (path, mode, info))
HV_LAZY_FUNCTION(libsndfile, nullptr, SNDFILE*, sf_open_fd, (int descriptor, int mode, SF_INFO* info, int closeDescriptor), (descriptor, mode, info, closeDescriptor))
HV_LAZY_FUNCTION(libsndfile, nullptr, SNDFILE*, sf_open_virtual, (SF_VIRTUAL_IO * io, int mode, SF_INFO* info, void* data), (io, mode, info, data))
HV_LAZY_FUNCTION(libsndfile, 0, int, sf_close, (SNDFILE * file), (file))
HV_LAZY_FUNCTION(libsndfile, "The sound library libsndfile is not available.", const char*, sf_strerror, (SNDFILE * file), (file))
HV_LAZY_FUNCTION(libsndfile, 0, sf_count_t, sf_readf_float, (SNDFILE * file, float* samples, sf_count_t frames), (file, samples, frames))
HV_LAZY_FUNCTION(libsndfile, 0, sf_count_t, sf_readf_short, (SNDFILE * file, short* samples, sf_count_t frames), (file, samples, frames))
HV_LAZY_FUNCTION(libsndfile, 0, sf_count_t, sf_writef_short, (SNDFILE * file, const short* samples, sf_count_t frames), (file, samples, frames))
HV_LAZY_FUNCTION(libsndfile, 0, sf_count_t, sf_writef_float, (SNDFILE * file, const float* samples, sf_count_t frames), (file, samples, frames))
HV_LAZY_FUNCTION(libsndfile, 0, int, sf_format_check, (const SF_INFO* info), (info))
HV_LAZY_FUNCTION(libsndfile, 0, sf_count_t, sf_seek, (SNDFILE * file, sf_count_t frames, int whence), (file, frames, whence))
HV_LAZY_FUNCTION(libsndfile, 0, int, sf_error, (SNDFILE * file), (file))
