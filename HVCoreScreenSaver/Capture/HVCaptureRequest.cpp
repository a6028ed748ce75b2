/*
 * Turns an untyped capture request into a checked value, or into nothing when a rule is broken.
 * make looks up each entry by key, sends the numbers through wholeNumber with their own ranges and
 * the seed through parseSeed, and fills the result only after the checks have passed, so no
 * half-filled request gets out. The functions share no state, and a refusal does not say which
 * rule failed.
 */
#include "HVCoreScreenSaver/Capture/HVCaptureRequest.h"

#include "HVCoreScreenSaver/Runtime/HVSaverProtocol.h"

#include <charconv>
#include <cmath>

namespace hv {

namespace {

// Absent, or not a text, counts as invalid; absent means "none".
std::optional<std::string> watermarkName(const platform::Value& request)
{
    // A missing key falls back to "none", while an entry that is not a text gives nothing, which
    // make refuses.
    const auto* value = request.find(HVCaptureRequest::Key::watermark);
    if (!value)
        return std::string(HVCaptureRequest::Watermark::none);
    if (const auto* text = value->text())
        return *text;
    return std::nullopt;
}

bool isKnownWatermark(const std::string& name)
{
    return name == HVCaptureRequest::Watermark::none || name == HVCaptureRequest::Watermark::iceV1;
}

} // namespace

std::optional<std::int64_t> HVCaptureRequest::wholeNumber(const platform::Value* value, std::int64_t minimum, std::int64_t maximum)
{
    if (!value)
        return std::nullopt;
    if (auto signedValue = value->integer()) {
        if (*signedValue < minimum || *signedValue > maximum)
            return std::nullopt;
        return *signedValue;
    }
    if (auto unsignedValue = value->unsignedInteger()) {
        // A negative maximum is caught before the cast, which would turn -1 into 2^64 - 1 and let
        // any unsigned value through. A value that passes fits a signed integer.
        if (maximum < 0 || *unsignedValue > static_cast<std::uint64_t>(maximum))
            return std::nullopt;
        const auto result = static_cast<std::int64_t>(*unsignedValue);
        if (result < minimum)
            return std::nullopt;
        return result;
    }
    if (auto real = value->real()) {
        // The bounds of a signed 64-bit integer are checked in floating
        // point before the conversion, against -2^63 and 2^63, which doubles
        // hold exactly (the largest signed value rounds up to 2^63, which it
        // does not hold); NaN fails every comparison.
        constexpr double lowestSigned = -9223372036854775808.0;
        constexpr double pastHighestSigned = 9223372036854775808.0;
        // Infinity equals its own truncation, so it needs the separate finite test. 30.0 passes
        // here and 29.5 does not.
        if (!std::isfinite(*real) || std::trunc(*real) != *real)
            return std::nullopt;
        if (!(*real >= lowestSigned && *real < pastHighestSigned))
            return std::nullopt;
        const auto whole = static_cast<std::int64_t>(*real);
        if (whole < minimum || whole > maximum)
            return std::nullopt;
        return whole;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> HVCaptureRequest::parseSeed(std::string_view text)
{
    std::uint64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, 10);
    // Parsing stops at the first character that is not a digit, so "42x" reads as 42 but leaves
    // end short of last. An empty text or a number above 2^64 - 1 sets error.
    if (error != std::errc() || end != last)
        return std::nullopt;
    // Printing back refuses leading zeros and any other spelling of the number.
    if (std::to_string(value) != text)
        return std::nullopt;
    return value;
}

std::optional<HVCaptureRequest> HVCaptureRequest::make(const platform::Value& request)
{
    if (!request.isDictionary())
        return std::nullopt;
    const auto watermark = watermarkName(request);

    HVCaptureRequest result;
    // Equal bounds leave a single accepted value, the current schema version.
    const auto schema = wholeNumber(request.find(Key::schema), HVSaverProtocol::schemaVersion, HVSaverProtocol::schemaVersion);
    const auto width = wholeNumber(request.find(Key::width), 1, maximumSide);
    const auto height = wholeNumber(request.find(Key::height), 1, maximumSide);
    // Each side is at most 4096 by now, so the product cannot overflow. 4096 x 2048 is exactly the
    // limit and passes; 4096 x 2049 is refused.
    if (!schema || !width || !height || *width * *height > maximumPixels)
        return std::nullopt;
    const auto frameIndex = wholeNumber(request.find(Key::frameIndex), 0, maximumFrameIndex);
    const auto framesPerSecond = wholeNumber(request.find(Key::framesPerSecond), minimumFramesPerSecond, maximumFramesPerSecond);
    if (!frameIndex || !framesPerSecond)
        return std::nullopt;

    const auto* seedValue = request.find(Key::seed);
    const auto* seedText = seedValue ? seedValue->text() : nullptr;
    // A seed that is absent or not sent as a text leaves seedText null and ends as a refusal.
    const auto seed = seedText ? parseSeed(*seedText) : std::nullopt;
    if (!seed)
        return std::nullopt;
    if (!watermark || !isKnownWatermark(*watermark))
        return std::nullopt;

    result.width = *width;
    result.height = *height;
    result.frameIndex = *frameIndex;
    result.framesPerSecond = *framesPerSecond;
    result.seed = *seed;
    result.seedText = *seedText;
    result.watermark = *watermark;
    return result;
}

} // namespace hv
