#pragma once

// Internal to the platform layer's sound files.

#include "Platform/Loader/LazyLibrary.h"

namespace platform {

// libsndfile, held for one read or write of a sound file and let go when it
// is done (see SoundFileFunctions.cpp): a saver decodes its few sounds once,
// and libsndfile with the codec libraries it is linked to (FLAC, Vorbis,
// Opus, MPEG) maps about 1 MB that would otherwise stay for the whole run.
// Its functions are called only while a `LazyLibrary::Hold` of it lives.
LazyLibrary& soundFileLibrary();

// What a failure says when the library is missing.
inline constexpr const char* soundFileLibraryMissingText = "The sound library libsndfile is not available.";

} // namespace platform
