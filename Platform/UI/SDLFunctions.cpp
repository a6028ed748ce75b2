// The functions of SDL the platform calls (the screen window and sound
// output), opened on first use (see Platform/Loader/LazyLibrary.h): a program
// that shows no window and plays no sound never loads SDL, X11 or the sound
// servers' libraries. Without the library, set-up fails as SDL's own does.
#include "Platform/Loader/LazyLibrary.h"

// SDL marks its functions as exported; these stand-ins stay inside the platform.
#define DECLSPEC __attribute__((visibility("hidden")))
#include <SDL.h>
#include <SDL_syswm.h>

namespace {
// The library object that every entry below names as its first argument. The name is the one
// SDL2's runtime library carries on Linux, so no development package is needed to find it. The
// second argument of an entry is in the form its callers already take for failure or nothing: -1
// for a status, nullptr for a window, surface or cursor, 0 for no event or no audio device, and
// blank for a void function. A new entry should pick its value the same way, and its types must
// agree with the declaration in SDL.h, which is included above.
platform::LazyLibrary libSDL("libSDL2-2.0.so.0");
}

// Video.
HV_LAZY_FUNCTION(libSDL, SDL_FALSE, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
HV_LAZY_FUNCTION(libSDL, -1, int, SDL_InitSubSystem, (Uint32 flags), (flags))
HV_LAZY_FUNCTION(libSDL, , void, SDL_QuitSubSystem, (Uint32 flags), (flags))
HV_LAZY_FUNCTION(libSDL, nullptr, const char*, SDL_GetCurrentVideoDriver, (), ())
HV_LAZY_FUNCTION(libSDL, nullptr, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
HV_LAZY_FUNCTION(libSDL, , void, SDL_DestroyWindow, (SDL_Window * window), (window))
HV_LAZY_FUNCTION(libSDL, nullptr, SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window))
HV_LAZY_FUNCTION(libSDL, -1, int, SDL_UpdateWindowSurface, (SDL_Window * window), (window))
HV_LAZY_FUNCTION(libSDL, -1, int, SDL_UpdateWindowSurfaceRects, (SDL_Window * window, const SDL_Rect* rects, int count), (window, rects, count))
HV_LAZY_FUNCTION(libSDL, -1, int, SDL_LockSurface, (SDL_Surface * surface), (surface))
HV_LAZY_FUNCTION(libSDL, , void, SDL_UnlockSurface, (SDL_Surface * surface), (surface))
HV_LAZY_FUNCTION(libSDL, nullptr, SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,
    (void* pixels, int width, int height, int depth, int pitch, Uint32 format), (pixels, width, height, depth, pitch, format))
HV_LAZY_FUNCTION(libSDL, -1, int, SDL_SetSurfaceBlendMode, (SDL_Surface * surface, SDL_BlendMode mode), (surface, mode))
HV_LAZY_FUNCTION(libSDL, -1, int, SDL_UpperBlitScaled, (SDL_Surface * source, const SDL_Rect* from, SDL_Surface* target, SDL_Rect* to), (source, from, target, to))
HV_LAZY_FUNCTION(libSDL, , void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
HV_LAZY_FUNCTION(libSDL, , void, SDL_GetRGBA, (Uint32 pixel, const SDL_PixelFormat* format, Uint8* r, Uint8* g, Uint8* b, Uint8* a), (pixel, format, r, g, b, a))
HV_LAZY_FUNCTION(libSDL, 0, int, SDL_PollEvent, (SDL_Event * event), (event))
HV_LAZY_FUNCTION(libSDL, 0, Uint32, SDL_GetWindowID, (SDL_Window * window), (window))
HV_LAZY_FUNCTION(libSDL, , void, SDL_GetWindowSize, (SDL_Window * window, int* width, int* height), (window, width, height))
HV_LAZY_FUNCTION(libSDL, , void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))
HV_LAZY_FUNCTION(libSDL, SDL_FALSE, SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info), (window, info))
HV_LAZY_FUNCTION(libSDL, 0, Uint8, SDL_EventState, (Uint32 type, int state), (type, state))
HV_LAZY_FUNCTION(libSDL, "", const char*, SDL_GetKeyName, (SDL_Keycode key), (key))
HV_LAZY_FUNCTION(libSDL, nullptr, SDL_Cursor*, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id))
HV_LAZY_FUNCTION(libSDL, , void, SDL_SetCursor, (SDL_Cursor * cursor), (cursor))
HV_LAZY_FUNCTION(libSDL, , void, SDL_FreeCursor, (SDL_Cursor * cursor), (cursor))
HV_LAZY_FUNCTION(libSDL, , void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))
HV_LAZY_FUNCTION(libSDL, , void, SDL_SetWindowSize, (SDL_Window * window, int width, int height), (window, width, height))
HV_LAZY_FUNCTION(libSDL, 0, Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y))
HV_LAZY_FUNCTION(libSDL, -1, int, SDL_SetClipboardText, (const char* text), (text))
HV_LAZY_FUNCTION(libSDL, "SDL is not available.", const char*, SDL_GetError, (), ())

// Sound.
HV_LAZY_FUNCTION(libSDL, nullptr, const char*, SDL_GetCurrentAudioDriver, (), ())
HV_LAZY_FUNCTION(libSDL, 0, SDL_AudioDeviceID, SDL_OpenAudioDevice,
    (const char* device, int capture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int changes), (device, capture, desired, obtained, changes))
HV_LAZY_FUNCTION(libSDL, , void, SDL_PauseAudioDevice, (SDL_AudioDeviceID device, int pause), (device, pause))
HV_LAZY_FUNCTION(libSDL, , void, SDL_CloseAudioDevice, (SDL_AudioDeviceID device), (device))
HV_LAZY_FUNCTION(libSDL, , void, SDL_LockAudioDevice, (SDL_AudioDeviceID device), (device))
HV_LAZY_FUNCTION(libSDL, , void, SDL_UnlockAudioDevice, (SDL_AudioDeviceID device), (device))
