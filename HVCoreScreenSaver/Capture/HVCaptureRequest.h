#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

// A validated request of hvSaverCaptureFrameV1: one frame of the capture
// renderer at a size, frame index, rate and seed, optionally watermarked.
// Requests come from other images and outside tools, so every field is
// checked strictly: numbers must be number objects (not Booleans or texts),
// finite and whole, inside closed ranges; the seed is a text that prints back
// unchanged. A plain value.
struct HV_EXPORT HVCaptureRequest {
    // Keys of the request (and of the success reply, which echoes them).
    struct Key {
        static constexpr const char* schema = "schema";
        static constexpr const char* width = "width";
        static constexpr const char* height = "height";
        static constexpr const char* frameIndex = "frameIndex";
        static constexpr const char* framesPerSecond = "framesPerSecond";
        static constexpr const char* seed = "seed";
        static constexpr const char* watermark = "watermark";
    };
    // The watermark names a request may give.
    struct Watermark {
        static constexpr const char* none = "none";
        static constexpr const char* iceV1 = "ice-v1";
    };

    static constexpr std::int64_t maximumSide = 4096;
    // 4096 × 2048: a bitmap of at most 32 MiB.
    static constexpr std::int64_t maximumPixels = 8 * 1024 * 1024;
    static constexpr std::int64_t maximumFrameIndex = 1'000'000'000;
    static constexpr std::int64_t minimumFramesPerSecond = 1;
    static constexpr std::int64_t maximumFramesPerSecond = 240;

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t frameIndex = 0;
    std::int64_t framesPerSecond = 0;
    std::uint64_t seed = 0;
    std::string seedText;
    std::string watermark = Watermark::none;

    // Nothing when any rule is broken (or the request is not a dictionary).
    static std::optional<HVCaptureRequest> make(const platform::Value& request);

    // The value of a number object that is finite, whole and within
    // [minimum, maximum]; nothing for anything else (Booleans and texts included).
    static std::optional<std::int64_t> wholeNumber(const platform::Value* value, std::int64_t minimum, std::int64_t maximum);
    // The unsigned 64-bit integer whose decimal form is exactly `text`.
    static std::optional<std::uint64_t> parseSeed(std::string_view text);

    bool watermarked() const { return watermark == Watermark::iceV1; }

    friend bool operator==(const HVCaptureRequest&, const HVCaptureRequest&) = default;
};

} // namespace hv
