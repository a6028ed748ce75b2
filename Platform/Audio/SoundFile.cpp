#include "Platform/Audio/SoundFile.h"

#include "Platform/Audio/SoundFileLibrary.h"
#include "Platform/Foundation/BoundedFileRead.h"

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <memory>

namespace platform {

namespace {

// An open sound file, closed before the library that opened it is let go.
class SndfileHandle {
public:
    explicit SndfileHandle(SNDFILE* file) : m_file(file) { }
    ~SndfileHandle()
    {
        if (m_file)
            sf_close(m_file);
    }
    SndfileHandle(const SndfileHandle&) = delete;
    SndfileHandle& operator=(const SndfileHandle&) = delete;

    SNDFILE* get() const { return m_file; }
    explicit operator bool() const { return m_file != nullptr; }

private:
    SNDFILE* m_file;
};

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

// Reads up to `frames` frames into `samples`, sized for them, and keeps the
// frames the file really has: a file shorter than its header claims decodes
// to the frames it has.
template<typename Sample, typename Read>
std::size_t readFrames(std::vector<Sample>& samples, const SF_INFO& info, Read read)
{
    const auto channels = static_cast<std::size_t>(info.channels);
    samples.resize(static_cast<std::size_t>(info.frames) * channels);
    const sf_count_t framesRead = read(samples.data(), info.frames);
    const auto kept = framesRead > 0 ? static_cast<std::size_t>(framesRead) : 0;
    samples.resize(kept * channels);
    samples.shrink_to_fit();
    return kept;
}

} // namespace

ErrorOr<SoundData> SoundFile::read(const std::string& path, const Limits& limits, Storage storage)
{
    // Opened here, without blocking, and handed over only when it is a
    // regular file: a FIFO or device in its place fails at once.
    const RegularFileOpening opening = openRegularFileForReading(path);
    if (!opening.opened())
        return soundError(SoundFileError::notFound, path, "no such sound file");
    const LazyLibrary::Hold library { soundFileLibrary() };
    if (!library.loaded()) {
        ::close(opening.descriptor);
        return soundError(SoundFileError::unreadable, path, soundFileLibraryMissingText);
    }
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
    // 16-bit samples read as floats are value / 32768, which the integers
    // give back exactly.
    const bool keepIntegers = storage == Storage::smallestExact && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
    const std::size_t kept = keepIntegers
        ? readFrames(data.pcm16, info, [&](short* samples, sf_count_t frames) { return sf_readf_short(file.get(), samples, frames); })
        : readFrames(data.samples, info, [&](float* samples, sf_count_t frames) { return sf_readf_float(file.get(), samples, frames); });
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
    const LazyLibrary::Hold library { soundFileLibrary() };
    if (!library.loaded())
        return soundError(SoundFileError::writeFailed, path, soundFileLibraryMissingText);
    if (data.channels < 1 || data.sampleRate < 1 || !sf_format_check(&info))
        return soundError(SoundFileError::writeFailed, path, "unsupported sound layout");
    SndfileHandle file { sf_open(path.c_str(), SFM_WRITE, &info) };
    if (!file)
        return soundError(SoundFileError::writeFailed, path, sf_strerror(nullptr));
    const auto frames = static_cast<sf_count_t>(data.frameCount());
    const sf_count_t written = data.pcm16.empty() ? sf_writef_float(file.get(), data.samples.data(), frames)
                                                  : sf_writef_short(file.get(), data.pcm16.data(), frames);
    if (written != frames)
        return soundError(SoundFileError::writeFailed, path, sf_strerror(file.get()));
    return Success {};
}

} // namespace platform
