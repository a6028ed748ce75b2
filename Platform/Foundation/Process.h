#pragma once

#include <compare>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

// Seconds since an arbitrary fixed point (the system's monotonic clock);
// never goes backwards. [any thread]
double systemUptime();
// Replaces the clock behind systemUptime(), so that a scripted run (a host
// driven by a virtual clock, a test) sees its own time; null restores the
// system clock. [any thread]
void setSystemUptimeSource(std::function<double()> source);

// 64 bits from the operating system's random source. When the environment
// variable HV_RANDOM_SEED holds a 64-bit number (decimal or 0x-hex), the
// values come instead from a SplitMix64 sequence started at that seed, so a
// run can be repeated. The variable is read on first use. [any thread]
std::uint64_t systemRandom64();

// Forgets the sequence and the seed read from the environment, so that the
// next systemRandom64() reads HV_RANDOM_SEED again and restarts from it.
void resetSystemRandomForTesting();

// Parses a seed as HV_RANDOM_SEED accepts it: decimal digits, or "0x"/"0X"
// and hex digits, within 64 bits, nothing else. Empty when invalid.
std::optional<std::uint64_t> parseRandomSeed(std::string_view text);

// The main thread is the thread that loaded the platform library (ran its
// static initialization), unless a program names another with
// markMainThread(). [any thread]
bool isMainThread();
// Makes the calling thread the main thread (a host calls it before it starts
// its run loop when it did not load the library on that thread).
void markMainThread();
// Test seams: pretend another thread is the main one, and undo it.
void setMainThreadForTesting(std::thread::id thread);
void resetMainThreadForTesting();

// Short name of the running program (as in /proc/self/comm); "unknown" when
// the system does not tell.
std::string processName();

// A version of the operating system, compared field by field.
struct OperatingSystemVersion {
    std::int64_t majorVersion = 0;
    std::int64_t minorVersion = 0;
    std::int64_t patchVersion = 0;

    friend auto operator<=>(const OperatingSystemVersion&, const OperatingSystemVersion&) = default;
    friend bool operator==(const OperatingSystemVersion&, const OperatingSystemVersion&) = default;
};

// The emulated operating system is 15.6.0. The environment variable
// HV_EMULATED_OS_VERSION ("15.5", "14.7.1") can lower it for tests; a higher
// or malformed value is ignored. Read on every call. [any thread]
OperatingSystemVersion operatingSystemVersion();
bool isOperatingSystemAtLeast(OperatingSystemVersion version);

// "M.m" or "M.m.p" with decimal fields; empty when malformed.
std::optional<OperatingSystemVersion> parseOperatingSystemVersion(std::string_view text);

} // namespace platform
