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
// Opened images are never closed: there is deliberately no close operation,
// since classes and code of an opened image may be referenced for the rest of
// the process's life.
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

    // The loader's pending error text of this thread, which reading clears;
    // nothing when there is none.
    [[nodiscard]] static std::optional<std::string> lastErrorText();
    static void clearLastError();

    static constexpr const char* errorDomain = "platform.DynamicLoader";
};

} // namespace platform
