#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// Files that must not outlive a process ended by SIGINT, SIGTERM or SIGHUP:
// the partial files of outputs still being written. The first registration
// takes over each of those signals whose action is still the default one
// (ending the process); the handler removes the registered files and ends
// the process with the same signal, as if it had not been caught. A signal
// somebody else handles (a window system turning it into a quit request, so
// the run ends and finishes its output) or ignores is left to them.
//
// The handler reads only fixed slots, so registering and unregistering are
// async-signal-safe to race with it. A file that finds no free slot is simply
// not removed on a signal; a later writer then removes it as stale.
// [any thread]
class InterruptCleanup {
public:
    InterruptCleanup() = delete;

    static constexpr std::size_t slotCount = 32;
    static constexpr std::size_t maximumNameLength = 255;

    // Registers `name` inside the open folder `directory` (which must stay
    // open until unregistered). Returns the slot, or nothing when no slot is
    // free or the name does not fit.
    [[nodiscard]] static std::optional<std::size_t> add(int directory, const std::string& name);
    static void remove(std::size_t slot);

    // Registered files, for tests.
    static std::size_t registeredCount();
};

} // namespace platform
