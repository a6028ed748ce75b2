/*
 * Answers small questions about the running process: uptime, random bits, main thread, name and
 * emulated system version. Mutable state sits in function-local statics built on first use, so
 * code running during static initialization can already call in. The uptime source, the random
 * state and the main thread id each have their own mutex, held for the whole read or change. Name
 * and version keep no state and are worked out afresh on each call.
 */
#include "Platform/Foundation/Process.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sys/random.h>

namespace platform {

namespace {

// --- main thread -----------------------------------------------------------

// The thread that first asks, which is at the latest the thread that runs
// this library's static initialization (the touch below).
std::thread::id initialMainThread()
{
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}

[[maybe_unused]] const std::thread::id touchedAtLoad = initialMainThread();

std::mutex& mainThreadMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A changeable copy of the initial id: overrides write here and leave initialMainThread() intact,
// which is what lets the reset go back to it. Callers hold mainThreadMutex() while using the
// reference.
std::thread::id& mainThreadId()
{
    static std::thread::id id = initialMainThread();
    return id;
}

// --- random ----------------------------------------------------------------

struct RandomState {
    std::mutex mutex;
    bool configured = false;
    std::optional<std::uint64_t> sequence; // SplitMix64 state when seeded
};

RandomState& randomState()
{
    static RandomState state;
    return state;
}

// Advances the caller's state by a fixed odd step and returns a mixed copy of it, so the state
// itself stays a plain counter. From state 0 the first call leaves 0x9E3779B97F4A7C15 behind, and
// the next adds the same step modulo 2^64.
std::uint64_t splitMix64(std::uint64_t& state)
{
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t operatingSystemRandom64()
{
    std::uint64_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    std::size_t filled = 0;
    // getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the loop
    // continues from `filled` until all eight bytes are set.
    while (filled < sizeof value) {
        ssize_t got = getrandom(bytes + filled, sizeof value - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // The kernel's generator is always there on the systems we run on;
            // should it not be, a clock-derived value beats stopping the saver.
            timespec now {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::uint64_t fallback = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 32);
            return splitMix64(fallback);
        }
        filled += static_cast<std::size_t>(got);
    }
    return value;
}

std::optional<std::uint64_t> parseDigits(std::string_view digits, int base)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // The end check refuses trailing characters, such as "12x", which from_chars would otherwise
    // accept as 12. A value past 64 bits, such as 18446744073709551616, comes back as an error.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// --- operating-system version ----------------------------------------------

constexpr OperatingSystemVersion emulatedVersion { 15, 6, 0 };

std::optional<std::int64_t> parseVersionField(std::string_view text)
{
    // Nine digits give at most 999999999, which fits the result, so the conversion below cannot
    // overflow and its status needs no check.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

namespace {

std::mutex& uptimeSourceLock()
{
    static std::mutex lock;
    return lock;
}

std::function<double()>& uptimeSource()
{
    static std::function<double()> source;
    return source;
}

} // namespace

void setSystemUptimeSource(std::function<double()> source)
{
    std::lock_guard guard(uptimeSourceLock());
    uptimeSource() = std::move(source);
}

double systemUptime()
{
    {
        // The source is called with the lock held, so it must not call systemUptime() or
        // setSystemUptimeSource() itself: the mutex is not recursive.
        std::lock_guard guard(uptimeSourceLock());
        if (uptimeSource())
            return uptimeSource()();
    }
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::optional<std::uint64_t> parseRandomSeed(std::string_view text)
{
    // A bare "0x" is too short for this branch and is then refused by the decimal check because of
    // its 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return parseDigits(text.substr(2), 16);
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return parseDigits(text, 10);
}

std::uint64_t systemRandom64()
{
    RandomState& state = randomState();
    std::lock_guard guard(state.mutex);
    if (!state.configured) {
        // Set even when the variable is absent or malformed, so the environment is read once until
        // a reset; a malformed seed leaves `sequence` empty and the system source is used.
        state.configured = true;
        if (const char* seed = std::getenv("HV_RANDOM_SEED"))
            state.sequence = parseRandomSeed(seed);
    }
    // The state is advanced in place under the lock, so concurrent callers take successive steps
    // of one sequence and do not share a value.
    if (state.sequence)
        return splitMix64(*state.sequence);
    return operatingSystemRandom64();
}

void resetSystemRandomForTesting()
{
    RandomState& state = randomState();
    std::lock_guard guard(state.mutex);
    state.configured = false;
    state.sequence.reset();
}

bool isMainThread()
{
    std::lock_guard guard(mainThreadMutex());
    return mainThreadId() == std::this_thread::get_id();
}

void markMainThread()
{
    setMainThreadForTesting(std::this_thread::get_id());
}

void setMainThreadForTesting(std::thread::id thread)
{
    std::lock_guard guard(mainThreadMutex());
    mainThreadId() = thread;
}

void resetMainThreadForTesting()
{
    setMainThreadForTesting(initialMainThread());
}

std::string processName()
{
    std::ifstream comm("/proc/self/comm");
    std::string name;
    if (comm && std::getline(comm, name) && !name.empty())
        return name;
    if (program_invocation_short_name && *program_invocation_short_name)
        return program_invocation_short_name;
    return "unknown";
}

std::optional<OperatingSystemVersion> parseOperatingSystemVersion(std::string_view text)
{
    std::int64_t fields[3] = { 0, 0, 0 };
    int count = 0;
    while (true) {
        if (count == 3)
            return std::nullopt;
        std::size_t dot = text.find('.');
        auto field = parseVersionField(text.substr(0, dot));
        if (!field)
            return std::nullopt;
        fields[count++] = *field;
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    if (count < 2)
        return std::nullopt;
    return OperatingSystemVersion { fields[0], fields[1], fields[2] };
}

OperatingSystemVersion operatingSystemVersion()
{
    const char* override = std::getenv("HV_EMULATED_OS_VERSION");
    if (!override)
        return emulatedVersion;
    auto lowered = parseOperatingSystemVersion(override);
    // Fields compare as numbers, so "15.10" counts as higher than 15.6.0 and is ignored, while
    // "15.5" is accepted.
    if (!lowered || *lowered > emulatedVersion)
        return emulatedVersion;
    return *lowered;
}

bool isOperatingSystemAtLeast(OperatingSystemVersion version)
{
    return operatingSystemVersion() >= version;
}

} // namespace platform
