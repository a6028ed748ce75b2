#include "Gallery/GalleryOptions.h"

#include "Gallery/WaterChoices.h"

#include <cstdlib>
#include <functional>

namespace gallery {

namespace {

platform::Error usage(std::string text)
{
    return platform::Error { "HVGallery", 64, std::move(text) };
}

std::string names(const auto& choices)
{
    std::string joined;
    for (const auto& choice : choices)
        joined += (joined.empty() ? "" : ", ") + choice.name;
    return joined;
}

using ValueReader = std::function<std::optional<std::string_view>()>;

// The options every scene takes (--window, --headless, --size, --seconds):
// true when `argument` was one of them.
platform::ErrorOr<bool> parseSceneOption(std::string_view argument, const ValueReader& value, host::Presentation& presentation,
    platform::Size& size, std::optional<double>& seconds)
{
    if (argument == "--window") {
        presentation = host::Presentation::window;
    } else if (argument == "--headless") {
        presentation = host::Presentation::headless;
    } else if (argument == "--size") {
        const auto text = value();
        const auto parsed = text ? host::parseSize(*text) : std::nullopt;
        if (!parsed)
            return usage("--size needs WxH with sides from 1 to " + std::to_string(host::maximumSide));
        size = *parsed;
    } else if (argument == "--seconds") {
        const auto text = value();
        const auto parsed = text ? host::parseSeconds(*text) : std::nullopt;
        if (!parsed)
            return usage("--seconds needs a number above 0");
        seconds = *parsed;
    } else {
        return false;
    }
    return true;
}

// Walks the options after the component's name: the scene options, and
// `own` for every other one.
platform::ErrorOrSuccess parseOptions(std::span<const std::string_view> arguments, host::Presentation& presentation, platform::Size& size,
    std::optional<double>& seconds, const std::function<platform::ErrorOrSuccess(std::string_view, const ValueReader&)>& own)
{
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const ValueReader value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++i];
        };
        auto shared = parseSceneOption(argument, value, presentation, size, seconds);
        if (!shared)
            return shared.error();
        if (*shared)
            continue;
        if (auto handled = own(argument, value); !handled)
            return handled.error();
    }
    return platform::Success {};
}

// A number the whole text spells, within [low, high].
std::optional<double> parseNumber(std::string_view text, double low, double high)
{
    const std::string copy(text);
    char* end = nullptr;
    const double number = std::strtod(copy.c_str(), &end);
    if (copy.empty() || end != copy.c_str() + copy.size() || !(number >= low && number <= high))
        return std::nullopt;
    return number;
}

platform::ErrorOr<Command> parseVelvet(std::span<const std::string_view> arguments)
{
    VelvetOptions options;
    const auto own = [&](std::string_view argument, const ValueReader& value) -> platform::ErrorOrSuccess {
        if (argument == "--out") {
            const auto path = value();
            if (!path || path->empty())
                return usage("--out needs a folder");
            options.outputDirectory = std::string(*path);
        } else if (argument == "--scale") {
            const auto text = value();
            const auto scale = text ? parseNumber(*text, 0.5, 4) : std::nullopt;
            if (!scale)
                return usage("--scale needs a number from 0.5 to 4");
            options.scale = *scale;
        } else if (argument == "--phase") {
            const auto text = value();
            const auto phase = text ? parseNumber(*text, -1000, 1000) : std::nullopt;
            if (!phase)
                return usage("--phase needs a number of radians");
            options.phase = *phase;
        } else {
            return usage("unknown option '" + std::string(argument) + "'");
        }
        return platform::Success {};
    };
    if (auto parsed = parseOptions(arguments, options.presentation, options.size, options.seconds, own); !parsed)
        return parsed.error();
    return Command { options };
}

platform::ErrorOr<Command> parseWordmarks(std::span<const std::string_view> arguments)
{
    WordmarksOptions options;
    const auto own = [&](std::string_view argument, const ValueReader& value) -> platform::ErrorOrSuccess {
        if (argument != "--out")
            return usage("unknown option '" + std::string(argument) + "'");
        const auto path = value();
        if (!path || path->empty())
            return usage("--out needs a folder");
        options.outputDirectory = std::string(*path);
        return platform::Success {};
    };
    if (auto parsed = parseOptions(arguments, options.presentation, options.size, options.seconds, own); !parsed)
        return parsed.error();
    return Command { options };
}

} // namespace

std::string usageText()
{
    return "usage: brandinggallery water [--out FILE.png] [--size WxH] [--seconds S] [--window|--headless]\n"
           "                              [--frequency " + names(waterFrequencies()) + "]\n"
           "                              [--ramp " + names(waterRamps()) + "]\n"
           "  In a window the mouse makes drops; keys: F next schedule, R next ramp, C clear, Escape quit.\n"
           "  Without a display it writes an animated PNG (default brandinggallery-water.png, 4 seconds).\n"
           "       brandinggallery velvet [--out DIR] [--size WxH] [--scale S] [--phase RADIANS] [--seconds S] [--window|--headless]\n"
           "  Every velvet material and backdrop, swaying, in a window; without a display (or --headless)\n"
           "  one PNG per material written into DIR (default: the current folder).\n"
           "       brandinggallery wordmarks [--out DIR] [--size WxH] [--seconds S] [--window|--headless]\n"
           "  The glass wordmark (N draws its next finish) above the collection wordmark in a window;\n"
           "  without a display rainbow-wordmark.png and collection-wordmark.png written into DIR (default: here).\n";
}

platform::ErrorOr<Command> parseCommand(std::span<const std::string_view> arguments)
{
    if (arguments.empty() || arguments[0] == "help" || arguments[0] == "--help" || arguments[0] == "-h")
        return Command { HelpRequest {} };
    if (arguments[0] == "velvet")
        return parseVelvet(arguments);
    if (arguments[0] == "wordmarks")
        return parseWordmarks(arguments);
    if (arguments[0] != "water")
        return usage("unknown component '" + std::string(arguments[0]) + "'");
    WaterOptions options;
    const auto own = [&](std::string_view argument, const ValueReader& value) -> platform::ErrorOrSuccess {
        if (argument == "--out") {
            const auto path = value();
            if (!path || path->empty())
                return usage("--out needs a file name");
            options.outputPath = std::string(*path);
        } else if (argument == "--frequency") {
            const auto text = value();
            const auto index = text ? frequencyIndex(*text) : std::nullopt;
            if (!index)
                return usage("--frequency is one of " + names(waterFrequencies()));
            options.frequency = *index;
        } else if (argument == "--ramp") {
            const auto text = value();
            const auto index = text ? rampIndex(*text) : std::nullopt;
            if (!index)
                return usage("--ramp is one of " + names(waterRamps()));
            options.ramp = *index;
        } else {
            return usage("unknown option '" + std::string(argument) + "'");
        }
        return platform::Success {};
    };
    if (auto parsed = parseOptions(arguments, options.presentation, options.size, options.seconds, own); !parsed)
        return parsed.error();
    return Command { options };
}

} // namespace gallery
