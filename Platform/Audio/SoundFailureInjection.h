#pragma once

#include <functional>
#include <string>

namespace platform {

// Makes sounds fail on purpose, so that callers' failure paths can be tested
// with real sounds. Each predicate receives the sound file's path as given to
// `Sound::make`. Nothing fails until a test sets a predicate; `reset()` puts
// everything back.
// [any thread]
class SoundFailureInjection {
public:
    using Predicate = std::function<bool(const std::string& path)>;

    // `Sound::make` returns null for the paths the predicate accepts.
    static void setMakeFails(Predicate predicate);
    // `Sound::play` returns false for the paths the predicate accepts.
    static void setPlayFails(Predicate predicate);
    static void reset();

    static bool makeFails(const std::string& path);
    static bool playFails(const std::string& path);
};

} // namespace platform
