// The function of ALSA's library the platform calls, opened on first use (see
// Platform/Loader/LazyLibrary.h): SDL's sound output goes through libasound,
// which prints its own errors on standard error unless given a handler.
// Without the library there is nothing to quieten.
#include "Platform/Loader/LazyLibrary.h"

#include <alsa/asoundlib.h>

namespace {
platform::LazyLibrary libasound("libasound.so.2");
}

HV_LAZY_FUNCTION(libasound, 0, int, snd_lib_error_set_handler, (snd_lib_error_handler_t handler), (handler))
