#pragma once

// Internal to the platform layer's TIFF images.

#include "Platform/Loader/LazyLibrary.h"

namespace platform {

// libtiff, held while one image is decoded and let go after (see
// TIFFFunctions.cpp): a saver reads its TIFF sheets once, at the start, and
// libtiff with the codecs it is linked to (JPEG, WebP, LERC, JBIG, zstd, LZMA,
// deflate) would otherwise stay mapped for the whole run. Its functions are
// called only while a `LazyLibrary::Hold` of it lives.
LazyLibrary& tiffLibrary();

} // namespace platform
