#pragma once

// Internal to the platform layer: a system library that only some runs need
// (windows and sound, TIFF images, sound files, Unicode text services), opened the first time one of
// its functions is called, so that a program that never needs it never loads
// it or the libraries it pulls in.
//
// The functions the layer calls are defined in a file of its own next to
// their users (SDLFunctions.cpp, SoundFileFunctions.cpp, TIFFFunctions.cpp)
// under the library's own names, with hidden visibility, each forwarding to
// the library's function and answering as the library does on failure when
// it cannot be opened. Callers include the library's header as usual.

#include <mutex>

namespace platform {

class LazyLibrary {
public:
    // `soname` is the library's run-time name (libSDL2-2.0.so.0).
    explicit constexpr LazyLibrary(const char* soname) : m_soname(soname) { }
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The library's own definition of `name` (never one that interposes it),
    // opening the library first; null when either is missing. [any thread]
    void* symbol(const char* name);

private:
    const char* m_soname;
    std::once_flag m_opened;
    void* m_handle = nullptr;
};

} // namespace platform

// The name a function is exported under: a library whose header renames its
// functions by macro (ICU adds its version, ubrk_open is ubrk_open_72)
// exports them under the renamed names.
#define HV_LAZY_EXPORTED_NAME(name) HV_LAZY_QUOTED(name)
#define HV_LAZY_QUOTED(name) #name

// Defines the forwarding function `name` of `library`: `parameters` and
// `arguments` are the parenthesised lists, `failure` what it returns when the
// library is missing (nothing for a function that returns nothing).
#define HV_LAZY_FUNCTION(library, failure, returnType, name, parameters, arguments)                   \
    extern "C" __attribute__((visibility("hidden"))) returnType name parameters                        \
    {                                                                                                   \
        static const auto real = reinterpret_cast<decltype(&::name)>((library).symbol(HV_LAZY_EXPORTED_NAME(name)));         \
        if (!real)                                                                                      \
            return failure;                                                                             \
        return real arguments;                                                                          \
    }
