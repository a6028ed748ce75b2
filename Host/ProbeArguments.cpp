/*
 * Reads the arguments of `probe` and `capture` into a Command, and turns a capture's typed fields
 * into the dictionary the saver is asked with. parseProbe and parseCapture each hand
 * readCommandOptions a function that stores one option, returning nothing when it took the option
 * and a usage error otherwise. A null number or an empty string in CaptureOptions means "not
 * given", which is how the missing options are found once the reading is done. captureRequest is a
 * separate, later step and checks nothing itself.
 */
#include "Host/ProbeArguments.h"

#include "HVCoreScreenSaver/Capture/HVCaptureRequest.h"
#include "HVCoreScreenSaver/Runtime/HVSaverProtocol.h"
#include "Host/ArgumentReader.h"
#include "Host/QuotedText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace host {

namespace {

using Key = hv::HVCaptureRequest::Key;
using Watermark = hv::HVCaptureRequest::Watermark;

OptionProblem applyProbeOption(ProbeOptions& options, std::string_view option, ArgumentReader& reader)
{
    // A bare flag: it asks the reader for no value, unlike the two options below.
    if (option == "--preview") {
        options.isPreview = true;
        return std::nullopt;
    }
    if (option == "--savers")
        return reader.readSaversDirectory(options.saversDirectory);
    if (option == "--size")
        return reader.readSize(options.size);
    return usageError("probe: unknown option " + quoted(option));
}

// The capture options whose values are request numbers, by option name.
const std::map<std::string_view, platform::Value CaptureOptions::*>& numberOptions()
{
    // Pointers to members let one table serve both to store a number and to find those still null.
    // The map is ordered by name, so missing options are reported as --frame, --height, --rate,
    // --width.
    static const std::map<std::string_view, platform::Value CaptureOptions::*> options {
        { "--width", &CaptureOptions::width },
        { "--height", &CaptureOptions::height },
        { "--frame", &CaptureOptions::frameIndex },
        { "--rate", &CaptureOptions::framesPerSecond },
    };
    return options;
}

OptionProblem applyCaptureOption(CaptureOptions& options, std::string_view option, ArgumentReader& reader)
{
    if (option == "--savers")
        return reader.readSaversDirectory(options.saversDirectory);
    const auto number = numberOptions().find(option);
    // The name is checked before a value is read, so an unknown option is called unknown, not
    // short of a value. Past this check `number` is the end iterator just for --seed, --watermark
    // and --out.
    if (number == numberOptions().end() && option != "--seed" && option != "--watermark" && option != "--out")
        return usageError("capture: unknown option " + quoted(option));
    auto value = reader.valueOf(option);
    if (!value)
        return value.error();
    if (option == "--out") {
        options.outputPath = std::string(*value);
        return std::nullopt;
    }
    if (option == "--watermark") {
        options.watermark = requestWatermarkName(*value);
        return std::nullopt;
    }
    // The four numbers and --seed get here. The seed is parsed only to turn away text that is no
    // number; its text is what is stored, so "007" stays "007".
    auto parsed = parseRequestNumber(*value);
    if (!parsed)
        return usageError(std::string(option) + " wants a number, got " + quoted(*value));
    if (option == "--seed")
        options.seed = std::string(*value);
    else
        options.*(number->second) = *parsed;
    return std::nullopt;
}

// The options a capture cannot go without, by the name a person typed.
OptionProblem missingCaptureOptions(const CaptureOptions& options)
{
    std::string missing;
    for (const auto& [name, member] : numberOptions())
        missing += (options.*member).isNull() ? " " + std::string(name) : "";
    missing += options.seed.empty() ? " --seed" : "";
    missing += options.outputPath.empty() ? " --out" : "";
    if (missing.empty())
        return std::nullopt;
    return usageError("capture: missing" + missing);
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // Folds A to Z whatever the locale; other bytes have to match exactly.
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

platform::ErrorOr<Command> parseProbe(ArgumentReader& reader)
{
    auto options = readCommandOptions<ProbeOptions>(reader, "probe", applyProbeOption);
    if (!options)
        return options.error();
    return Command(*options);
}

platform::ErrorOr<Command> parseCapture(ArgumentReader& reader)
{
    auto options = readCommandOptions<CaptureOptions>(reader, "capture", applyCaptureOption);
    if (!options)
        return options.error();
    // Options may come in any order, so this waits until all are read; the message then names
    // every missing one at once.
    if (auto problem = missingCaptureOptions(*options))
        return *problem;
    return Command(*options);
}

std::int64_t clampedInteger(double value)
{
    // The largest 64-bit integer, 2^63 - 1, has no exact double, so the upper test is >= against
    // 2^63. -2^63 is exact and in range, hence the plain < below. Casting a double outside the
    // range would be undefined behaviour.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::isnan(value))
        return 0;
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value < -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::optional<platform::Value> parseRequestNumber(std::string_view text)
{
    // from_chars takes no plus sign; a person may still type one.
    std::string_view digits = text;
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    // The sizes differ only when a plus was removed, so "+-5" and "++5" are refused while "-5"
    // passes.
    if (digits.empty() || digits.front() == '+' || (digits.front() == '-' && digits.size() != text.size()))
        return std::nullopt;
    const char* end = digits.data() + digits.size();
    double real = 0;
    auto [realEnd, realError] = std::from_chars(digits.data(), end, real);
    // The whole text has to be used up, so "30fps" fails. from_chars also reads "inf" and "nan",
    // which isfinite turns away.
    if (realError != std::errc() || realEnd != end || !std::isfinite(real))
        return std::nullopt;
    if (real != std::trunc(real))
        return platform::Value(real);
    // Whole numbers keep their exact digits where 64 bits hold them.
    std::int64_t whole = 0;
    // A second reading of the text avoids the rounding of a double, which would turn
    // 9007199254740993 into 9007199254740992.
    auto [wholeEnd, wholeError] = std::from_chars(digits.data(), end, whole);
    if (wholeError == std::errc() && wholeEnd == end)
        return platform::Value(whole);
    // Reached by whole numbers spelled like "1e3" or "30.0", where the integer reading stops
    // early, and by those beyond 64 bits.
    return platform::Value(clampedInteger(real));
}

std::string requestWatermarkName(std::string_view given)
{
    for (std::string_view known : std::array<std::string_view, 2> { Watermark::none, Watermark::iceV1 }) {
        if (equalIgnoringCase(given, known))
            return std::string(known);
    }
    return std::string(given);
}

platform::Value captureRequest(const CaptureOptions& options)
{
    platform::Value::Dictionary request {
        { Key::schema, platform::Value(hv::HVSaverProtocol::schemaVersion) },
        { Key::width, options.width },
        { Key::height, options.height },
        { Key::frameIndex, options.frameIndex },
        { Key::framesPerSecond, options.framesPerSecond },
        { Key::seed, platform::Value(options.seed) },
    };
    // The key is left out when no watermark was typed; the other keys are in every request.
    if (options.watermark)
        request.emplace(Key::watermark, platform::Value(*options.watermark));
    return platform::Value(std::move(request));
}

} // namespace host
