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
//
// Most libraries stay once opened. One needed only for a short task that a
// run does once or rarely (libsndfile, which decodes a saver's sounds when
// they are loaded, and libtiff, which decodes its sprite sheets when it
// starts) is held instead: its users keep a `LazyLibrary::Hold`
// while they call it, and it is let go with the last hold, so its pages do
// not stay for the rest of the run.

#include <mutex>

namespace platform {

class LazyLibrary {
public:
    enum class Lifetime {
        wholeRun, // opened on first use and kept
        whileHeld, // open only while a Hold of it lives
    };

    // `soname` is the library's run-time name (libSDL2-2.0.so.0).
    explicit constexpr LazyLibrary(const char* soname, Lifetime lifetime = Lifetime::wholeRun)
        : m_soname(soname)
        , m_lifetime(lifetime)
    {
    }
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The library's own definition of `name` (never one that interposes it),
    // opening a library kept for the whole run first; null when either is
    // missing, and for a held library while nothing holds it. [any thread]
    void* symbol(const char* name);

    // Keeps a held library open for as long as it lives; the library's
    // functions may be called only while a hold of it lives. [any thread]
    class Hold {
    public:
        explicit Hold(LazyLibrary& library);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        // Whether the library could be opened.
        bool loaded() const { return m_loaded; }

    private:
        LazyLibrary& m_library;
        bool m_loaded;
    };

private:
    void* openedHandle();

    const char* m_soname;
    Lifetime m_lifetime;
    std::once_flag m_opened;
    std::mutex m_holding;
    int m_holds = 0;
    void* m_handle = nullptr;
};

} // namespace platform

// The name a function is exported under: a library whose header renames its
// functions by macro (ICU adds its version, ubrk_open is ubrk_open_72)
// exports them under the renamed names.
#define HV_LAZY_EXPORTED_NAME(name) HV_LAZY_QUOTED(name)
#define HV_LAZY_QUOTED(name) #name

// The forwarding function `name` of `library`, finding the library's function
// once (`lookup` is static) or at every call (empty).
#define HV_LAZY_FORWARD(lookup, library, failure, returnType, name, parameters, arguments)                  \
    extern "C" __attribute__((visibility("hidden"))) returnType name parameters                              \
    {                                                                                                         \
        lookup const auto real = reinterpret_cast<decltype(&::name)>((library).symbol(HV_LAZY_EXPORTED_NAME(name))); \
        if (!real)                                                                                            \
            return failure;                                                                                   \
        return real arguments;                                                                                \
    }

// Defines the forwarding function `name` of `library`: `parameters` and
// `arguments` are the parenthesised lists, `failure` what it returns when the
// library is missing (nothing for a function that returns nothing).
#define HV_LAZY_FUNCTION(library, failure, returnType, name, parameters, arguments) \
    HV_LAZY_FORWARD(static, library, failure, returnType, name, parameters, arguments)

// The same for a held library: its function is looked up at every call,
// since the library may have been let go and opened again at another place.
#define HV_HELD_FUNCTION(library, failure, returnType, name, parameters, arguments) \
    HV_LAZY_FORWARD(, library, failure, returnType, name, parameters, arguments)
