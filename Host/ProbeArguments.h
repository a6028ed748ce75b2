#pragma once

#include "Host/HostOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

class ArgumentReader;

// `probe` and `capture`: their arguments after the command's name.
[[nodiscard]] platform::ErrorOr<Command> parseProbe(ArgumentReader& reader);
[[nodiscard]] platform::ErrorOr<Command> parseCapture(ArgumentReader& reader);

// A number of a capture request as typed: whole numbers become integer values
// (clamped to 64 bits), others stay floating. Nothing for text that is not a
// finite number at all.
std::optional<platform::Value> parseRequestNumber(std::string_view text);

// A watermark name as the request spells it; names the saver does not know
// are passed on unchanged, so that the saver refuses them.
std::string requestWatermarkName(std::string_view given);

// The capture request dictionary the options describe.
platform::Value captureRequest(const CaptureOptions& options);

// A double as a 64-bit integer, clamped to the range it can hold (NaN is 0).
std::int64_t clampedInteger(double value);

} // namespace host
