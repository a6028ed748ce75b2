#pragma once

#include "Platform/Audio/SoundData.h"
#include "Platform/Foundation/Error.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Container and sample encodings this layer writes. Reading accepts whatever
// the decoder recognises from the file's own header (WAV, AIFF, CAF, FLAC and
// Ogg Vorbis among them).
enum class SoundFileFormat {
    wav16,
    wavFloat,
    aiff16,
    caf16,
    flac16,
};

// Reading and writing sound files (libsndfile underneath).
class SoundFile {
public:
    // Limits applied to a file's header before any sample memory is allocated.
    struct Limits {
        std::size_t maxSamples = std::size_t { 48000 } * 2 * 60 * 10; // ten minutes of 48 kHz stereo
        int maxChannels = 8;
        int maxSampleRate = 768000;
    };

    // How decoded samples are held: always as floats, or in the smallest
    // form that keeps every value exactly (16-bit integers for a file stored
    // with 16-bit samples, floats otherwise).
    enum class Storage {
        floats,
        smallestExact,
    };

    // Decodes a whole file. Fails for a missing or unreadable file, one that is
    // not a sound, one without frames, or one beyond `limits`. Non-finite
    // samples (possible in float files) decode as silence so they cannot
    // poison a mix.
    [[nodiscard]] static ErrorOr<SoundData> read(const std::string& path, const Limits& limits, Storage storage = Storage::floats);
    [[nodiscard]] static ErrorOr<SoundData> read(const std::string& path) { return read(path, Limits {}); }

    // Writes `data` (which may hold no frames) in the given format.
    [[nodiscard]] static ErrorOrSuccess write(const std::string& path, const SoundData& data, SoundFileFormat format);
};

// Error domain and codes of sound-file failures.
inline constexpr const char* soundFileErrorDomain = "HVSoundFileErrorDomain";

enum class SoundFileError : std::int64_t {
    notFound = 1,     // missing, or not a regular file
    unreadable = 2,   // cannot be opened, or not a sound the decoder knows
    outOfLimits = 3,  // channels, rate or length beyond the limits
    empty = 4,        // no frames
    writeFailed = 5,
};

} // namespace platform
