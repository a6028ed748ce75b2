#pragma once

#include "Platform/Foundation/Error.h"

#include <optional>
#include <string>

namespace platform {

// The process's dynamic loader. Every image is opened to be bound at once and
// to keep its symbols to itself: this platform's RTLD_NOW | RTLD_LOCAL. The
// numeric mode 6 that means exactly that on another platform means
// RTLD_NOW | RTLD_NOLOAD here ("only if already loaded"), so modes are always
// spelled with this platform's symbolic flags, never as numbers.
//
// A bundle's image is never closed, since its classes and code may be
// referenced for the rest of the process's life; only a system library opened
// for one task and held by nothing else afterwards (LazyLibrary's held kind)
// is let go.
// [any thread; the loader's error text is per thread]
class DynamicLoader {
public:
    using Handle = void*;

    DynamicLoader() = delete;

    // Opens the image at `path` (or returns the handle of the already loaded
    // image of that file). On failure the error's description is the loader's
    // own text ("dlerror"), empty when the loader gave none; the pending error
    // text is consumed by this call.
    [[nodiscard]] static ErrorOr<Handle> open(const std::string& path);

    // The image's own definition of `name`; null when it has none.
    [[nodiscard]] static void* symbol(Handle handle, const char* name);
    // Lets go of one opening of the image; the loader unmaps it when no other
    // opening or image holds it. Nothing of it may be called afterwards.
    static void close(Handle handle);

    // The loader's pending error text of this thread, which reading clears;
    // nothing when there is none.
    [[nodiscard]] static std::optional<std::string> lastErrorText();
    static void clearLastError();

    static constexpr const char* errorDomain = "platform.DynamicLoader";
};

} // namespace platform
