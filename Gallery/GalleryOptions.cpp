#include "Gallery/GalleryOptions.h"

#include "Gallery/WaterChoices.h"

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

// Reads the options every component takes (presentation and size) and hands
// the others to `parseOwn`, which answers an error text or nothing.
template <typename Options, typename OwnParser>
platform::ErrorOr<Command> parseOptions(std::span<const std::string_view> arguments, Options options, const OwnParser& parseOwn)
{
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const ValueReader value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++i];
        };
        if (argument == "--window") {
            options.presentation = host::Presentation::window;
        } else if (argument == "--headless") {
            options.presentation = host::Presentation::headless;
        } else if (argument == "--size") {
            const auto text = value();
            const auto size = text ? host::parseSize(*text) : std::nullopt;
            if (!size)
                return usage("--size needs WxH with sides from 1 to " + std::to_string(host::maximumSide));
            options.size = *size;
        } else if (auto error = parseOwn(options, argument, value)) {
            return usage(std::move(*error));
        }
    }
    return Command { options };
}

std::string unknownOption(std::string_view argument)
{
    return "unknown option '" + std::string(argument) + "'";
}

std::optional<std::string> parseWaterOption(WaterOptions& options, std::string_view argument, const ValueReader& value)
{
    if (argument == "--out") {
        const auto path = value();
        if (!path || path->empty())
            return "--out needs a file name";
        options.outputPath = std::string(*path);
    } else if (argument == "--seconds") {
        const auto text = value();
        const auto seconds = text ? host::parseSeconds(*text) : std::nullopt;
        if (!seconds)
            return "--seconds needs a number above 0";
        options.seconds = *seconds;
    } else if (argument == "--frequency") {
        const auto text = value();
        const auto index = text ? frequencyIndex(*text) : std::nullopt;
        if (!index)
            return "--frequency is one of " + names(waterFrequencies());
        options.frequency = *index;
    } else if (argument == "--ramp") {
        const auto text = value();
        const auto index = text ? rampIndex(*text) : std::nullopt;
        if (!index)
            return "--ramp is one of " + names(waterRamps());
        options.ramp = *index;
    } else {
        return unknownOption(argument);
    }
    return std::nullopt;
}

std::optional<std::string> parseWordmarksOption(WordmarksOptions& options, std::string_view argument, const ValueReader& value)
{
    if (argument != "--out")
        return unknownOption(argument);
    const auto path = value();
    if (!path || path->empty())
        return "--out needs a folder name";
    options.outputDirectory = std::string(*path);
    return std::nullopt;
}

} // namespace

std::string usageText()
{
    return "usage: brandinggallery water [--out FILE.png] [--size WxH] [--seconds S] [--window|--headless]\n"
           "                              [--frequency " + names(waterFrequencies()) + "]\n"
           "                              [--ramp " + names(waterRamps()) + "]\n"
           "  In a window the mouse makes drops; keys: F next schedule, R next ramp, C clear, Escape quit.\n"
           "  Without a display it writes an animated PNG (default brandinggallery-water.png, 4 seconds).\n"
           "       brandinggallery wordmarks [--out DIR] [--size WxH] [--window|--headless]\n"
           "  In a window N draws the rainbow wordmark's next finish; Escape quits.\n"
           "  Without a display it writes rainbow-wordmark.png and collection-wordmark.png into DIR (default: here).\n";
}

platform::ErrorOr<Command> parseCommand(std::span<const std::string_view> arguments)
{
    if (arguments.empty() || arguments[0] == "help" || arguments[0] == "--help" || arguments[0] == "-h")
        return Command { HelpRequest {} };
    if (arguments[0] == "wordmarks")
        return parseOptions(arguments, WordmarksOptions {}, parseWordmarksOption);
    if (arguments[0] == "water")
        return parseOptions(arguments, WaterOptions {}, parseWaterOption);
    return usage("unknown component '" + std::string(arguments[0]) + "'");
}

} // namespace gallery
