/*
 * Chooses where the process's sounds go and keeps that choice in one place. The first request
 * decides while holding the lock, so threads that ask together get the same output. Later requests
 * return that output until a test replaces it.
 */
#include "Platform/Audio/AudioOutput.h"

#include "Platform/Audio/SDLAudioOutput.h"
#include "Platform/Audio/SilentAudioOutput.h"

#include <cstdlib>
#include <mutex>
#include <string_view>

namespace platform {

namespace {

struct SharedOutput {
    std::mutex lock;
    std::shared_ptr<AudioOutput> output;
};

SharedOutput& sharedOutput()
{
    static SharedOutput shared;
    return shared;
}

bool silenceRequested()
{
    const char* driver = std::getenv("HV_AUDIO_DRIVER");
    return driver && std::string_view { driver } == "silent";
}

} // namespace

std::shared_ptr<AudioOutput> AudioOutput::makeDefault()
{
    // The environment and file checks come first, so SDL is not started when either of them
    // already rules a device out.
    if (!silenceRequested() && SDLAudioOutput::soundSystemMayExist(SDLAudioOutput::Surroundings::ofThisProcess())) {
        if (auto device = SDLAudioOutput::make())
            return device;
    }
    return SilentAudioOutput::make();
}

std::shared_ptr<AudioOutput> AudioOutput::shared()
{
    auto& shared = sharedOutput();
    std::lock_guard guard { shared.lock };
    if (!shared.output)
        shared.output = makeDefault();
    return shared.output;
}

void AudioOutput::setSharedForTesting(std::shared_ptr<AudioOutput> output)
{
    auto& shared = sharedOutput();
    std::lock_guard guard { shared.lock };
    shared.output = std::move(output);
}

} // namespace platform
