#pragma once

#include "Platform/Foundation/Export.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The one way the collection opens a link: http, https and mailto only,
// handed to the desktop's opener (xdg-open; xdg-email for mailto) as one
// argument of a program started directly, never through a shell. The child
// is reaped on a thread of its own, and the outcome reaches the completion
// on the main run loop, so the caller never waits.
// [main thread]
class HV_EXPORT URLOpener {
public:
    enum class Outcome {
        opened,         // the opener exited with status 0
        refused,        // not a link this rule opens; nothing was started
        failedToStart,  // the opener could not be started
        failed,         // the opener exited with another status or a signal
    };
    using Completion = std::function<void(Outcome)>;

    // Programs as names looked up on PATH or as absolute paths; tests put
    // their own in.
    struct Programs {
        std::string web = "xdg-open";
        std::string mail = "xdg-email";
    };

    URLOpener() = default;
    explicit URLOpener(Programs programs) : m_programs(std::move(programs)) { }

    // Whether `url` is one this rule opens: an http or https link with a
    // host, or a mailto link with an address; at most 4096 bytes, with no
    // spaces or control characters.
    static bool isOpenable(std::string_view url);

    // Starts the opener for `url`. False when the link was refused (the
    // completion still hears of it, on the next turn of the main loop).
    bool open(std::string_view url, Completion completion = {}) const;

private:
    Programs m_programs;
};

} // namespace platform
