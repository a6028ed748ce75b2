#include "Platform/Audio/SoundFile.h"

#include "Platform/Foundation/BoundedFileRead.h"

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <memory>

namespace platform {

namespace {

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

Error soundError(SoundFileError code, const std::string& path, const std::string& what)
{
    return Error { soundFileErrorDomain, static_cast<std::int64_t>(code), what + ": " + path };
}


// The header's frame count is only a claim; it is checked against the limits
// before anything is allocated for it.
bool withinLimits(const SF_INFO& info, const SoundFile::Limits& limits)
{
    if (info.channels < 1 || info.channels > limits.maxChannels)
        return false;
    if (info.samplerate < 1 || info.samplerate > limits.maxSampleRate)
        return false;
    if (info.frames < 0)
        return false;
    const auto maxFrames = limits.maxSamples / static_cast<std::size_t>(info.channels);
    return static_cast<std::uint64_t>(info.frames) <= maxFrames;
}

void silenceNonFinite(std::vector<float>& samples)
{
    for (auto& sample : samples) {
        if (!std::isfinite(sample))
            sample = 0.0f;
    }
}

int sndfileFormat(SoundFileFormat format)
{
    switch (format) {
    case SoundFileFormat::wav16:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case SoundFileFormat::wavFloat:
        return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    case SoundFileFormat::aiff16:
        return SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    case SoundFileFormat::caf16:
        return SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    case SoundFileFormat::flac16:
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    }
    return 0;
}

} // namespace

ErrorOr<SoundData> SoundFile::read(const std::string& path, const Limits& limits)
{
    // Opened here, without blocking, and handed over only when it is a
    // regular file: a FIFO or device in its place fails at once.
    const RegularFileOpening opening = openRegularFileForReading(path);
    if (!opening.opened())
        return soundError(SoundFileError::notFound, path, "no such sound file");
    SF_INFO info {};
    SndfileHandle file { sf_open_fd(opening.descriptor, SFM_READ, &info, SF_TRUE) };
    if (!file)
        return soundError(SoundFileError::unreadable, path, sf_strerror(nullptr));
    if (!withinLimits(info, limits))
        return soundError(SoundFileError::outOfLimits, path, "sound beyond limits");
    if (info.frames == 0)
        return soundError(SoundFileError::empty, path, "sound without frames");

    SoundData data;
    data.sampleRate = info.samplerate;
    data.channels = info.channels;
    data.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t framesRead = sf_readf_float(file.get(), data.samples.data(), info.frames);
    // A file shorter than its header claims decodes to the frames it has.
    const auto kept = framesRead > 0 ? static_cast<std::size_t>(framesRead) : 0;
    data.samples.resize(kept * static_cast<std::size_t>(info.channels));
    if (kept == 0)
        return soundError(SoundFileError::empty, path, "sound without readable frames");
    silenceNonFinite(data.samples);
    return data;
}

ErrorOrSuccess SoundFile::write(const std::string& path, const SoundData& data, SoundFileFormat format)
{
    SF_INFO info {};
    info.samplerate = data.sampleRate;
    info.channels = data.channels;
    info.format = sndfileFormat(format);
    if (data.channels < 1 || data.sampleRate < 1 || !sf_format_check(&info))
        return soundError(SoundFileError::writeFailed, path, "unsupported sound layout");
    SndfileHandle file { sf_open(path.c_str(), SFM_WRITE, &info) };
    if (!file)
        return soundError(SoundFileError::writeFailed, path, sf_strerror(nullptr));
    const auto frames = static_cast<sf_count_t>(data.frameCount());
    if (sf_writef_float(file.get(), data.samples.data(), frames) != frames)
        return soundError(SoundFileError::writeFailed, path, sf_strerror(file.get()));
    return Success {};
}

} // namespace platform
