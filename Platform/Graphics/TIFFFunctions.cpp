// The functions of libtiff the platform calls, held only while an image is
// decoded (see Platform/Graphics/TIFFLibrary.h): only a program that reads a
// TIFF image loads libtiff and the codecs it pulls in, and only for as long
// as it reads. Without the library every open fails as libtiff's own does.
#include "Platform/Graphics/TIFFLibrary.h"

#include <cstdarg>
#include <tiffio.h>

namespace platform {

LazyLibrary& tiffLibrary()
{
    static LazyLibrary library("libtiff.so.6", LazyLibrary::Lifetime::whileHeld);
    return library;
}

} // namespace platform

HV_HELD_FUNCTION(platform::tiffLibrary(), nullptr, TIFF*, TIFFClientOpenExt,
    (const char* name, const char* mode, thandle_t data, TIFFReadWriteProc read, TIFFReadWriteProc write, TIFFSeekProc seek,
        TIFFCloseProc close, TIFFSizeProc size, TIFFMapFileProc map, TIFFUnmapFileProc unmap, TIFFOpenOptions* options),
    (name, mode, data, read, write, seek, close, size, map, unmap, options))
HV_HELD_FUNCTION(platform::tiffLibrary(), , void, TIFFClose, (TIFF * tiff), (tiff))
HV_HELD_FUNCTION(platform::tiffLibrary(), 0, int, TIFFVGetField, (TIFF * tiff, uint32_t tag, va_list arguments), (tiff, tag, arguments))
HV_HELD_FUNCTION(platform::tiffLibrary(), 0, int, TIFFVGetFieldDefaulted, (TIFF * tiff, uint32_t tag, va_list arguments), (tiff, tag, arguments))
HV_HELD_FUNCTION(platform::tiffLibrary(), nullptr, TIFFOpenOptions*, TIFFOpenOptionsAlloc, (), ())
HV_HELD_FUNCTION(platform::tiffLibrary(), , void, TIFFOpenOptionsFree, (TIFFOpenOptions * options), (options))
HV_HELD_FUNCTION(platform::tiffLibrary(), , void, TIFFOpenOptionsSetMaxSingleMemAlloc, (TIFFOpenOptions * options, tmsize_t bytes), (options, bytes))
HV_HELD_FUNCTION(platform::tiffLibrary(), , void, TIFFOpenOptionsSetErrorHandlerExtR, (TIFFOpenOptions * options, TIFFErrorHandlerExtR handler, void* data), (options, handler, data))
HV_HELD_FUNCTION(platform::tiffLibrary(), , void, TIFFOpenOptionsSetWarningHandlerExtR, (TIFFOpenOptions * options, TIFFErrorHandlerExtR handler, void* data), (options, handler, data))
HV_HELD_FUNCTION(platform::tiffLibrary(), 0, int, TIFFReadRGBAImageOriented,
    (TIFF * tiff, uint32_t width, uint32_t height, uint32_t* raster, int orientation, int stop), (tiff, width, height, raster, orientation, stop))
HV_HELD_FUNCTION(platform::tiffLibrary(), 0, tdir_t, TIFFNumberOfDirectories, (TIFF * tiff), (tiff))
HV_HELD_FUNCTION(platform::tiffLibrary(), 0, int, TIFFReadDirectory, (TIFF * tiff), (tiff))
HV_HELD_FUNCTION(platform::tiffLibrary(), 0, int, TIFFSetDirectory, (TIFF * tiff, tdir_t directory), (tiff, directory))
HV_HELD_FUNCTION(platform::tiffLibrary(), 0, int, TIFFIsTiled, (TIFF * tiff), (tiff))

// The variadic getters cannot forward their arguments; libtiff's own va_list
// forms take them.
extern "C" __attribute__((visibility("hidden"))) int TIFFGetField(TIFF* tiff, uint32_t tag, ...)
{
    va_list arguments;
    va_start(arguments, tag);
    const int found = TIFFVGetField(tiff, tag, arguments);
    va_end(arguments);
    return found;
}

extern "C" __attribute__((visibility("hidden"))) int TIFFGetFieldDefaulted(TIFF* tiff, uint32_t tag, ...)
{
    va_list arguments;
    va_start(arguments, tag);
    const int found = TIFFVGetFieldDefaulted(tiff, tag, arguments);
    va_end(arguments);
    return found;
}
