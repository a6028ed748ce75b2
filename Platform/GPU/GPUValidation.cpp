/*
 * Keeps one process-wide record of what the validation layers reported: a flag, a running count
 * and the latest text. The device feeds it through record and setEnabled, and any thread may read
 * it back. The flag and count are atomics read without locking, while the text is guarded by a
 * mutex. The environment is consulted only by requested, which leaves the stored flag alone.
 */
#include "Platform/GPU/GPUValidation.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// The one set of values behind all the static methods.
struct ValidationState {
    std::atomic<bool> enabled { false };
    std::atomic<std::uint64_t> count { 0 };
    std::mutex lock; // guards last
    std::string last;
};

// A function-local static is built on the first call, and C++ makes that safe when several threads
// arrive at once. It also avoids depending on the order in which other files' globals are
// initialised.
ValidationState& state()
{
    static ValidationState shared;
    return shared;
}

// An unset variable gives a null pointer and counts as no match. The comparison is exact, so for
// "1" neither "true" nor "01" will do.
bool environmentIs(const char* name, const char* value)
{
    const char* set = std::getenv(name);
    return set && std::strcmp(set, value) == 0;
}

} // namespace

bool GPUValidation::isEnabled() { return state().enabled; }
std::uint64_t GPUValidation::messageCount() { return state().count; }

// Returns a copy made under the lock, so the caller's string stays as it was when another thread
// records a new message.
std::string GPUValidation::lastMessage()
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    return s.last;
}

// Clears the count and the text only; whether validation is enabled stays as it was.
void GPUValidation::resetMessages()
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.count = 0;
    s.last.clear();
}

void GPUValidation::record(const char* message)
{
    auto& s = state();
    {
        // The inner block limits the lock to the string assignment, so the write to standard error
        // does not hold up other threads.
        std::lock_guard guard(s.lock);
        // A null message is kept as empty text, since a std::string cannot be assigned from a null
        // pointer. It is still counted and printed.
        s.last = message ? message : "";
    }
    // Raised after the text is stored, so a thread that sees the new count can already fetch this
    // message or a later one, unless a reset came in between.
    ++s.count;
    std::fprintf(stderr, "GPU validation: %s\n", message ? message : "");
}

// Only notes the state for isEnabled; it does not switch any layer on or off.
void GPUValidation::setEnabled(bool enabled) { state().enabled = enabled; }

// Either variable is enough. This is just the wish for the layers: whether they are really on is
// what isEnabled tells.
bool GPUValidation::requested()
{
    return environmentIs("HV_GPU_VALIDATION", "1") || environmentIs("HV_TEST", "1");
}

} // namespace platform
