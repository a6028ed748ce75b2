#include "Gallery/GalleryOptions.h"

#include "Gallery/WaterChoices.h"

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

} // namespace

std::string usageText()
{
    return "usage: brandinggallery water [--out FILE.png] [--size WxH] [--seconds S] [--window|--headless]\n"
           "                              [--frequency " + names(waterFrequencies()) + "]\n"
           "                              [--ramp " + names(waterRamps()) + "]\n"
           "  In a window the mouse makes drops; keys: F next schedule, R next ramp, C clear, Escape quit.\n"
           "  Without a display it writes an animated PNG (default brandinggallery-water.png, 4 seconds).\n";
}

platform::ErrorOr<Command> parseCommand(std::span<const std::string_view> arguments)
{
    if (arguments.empty() || arguments[0] == "help" || arguments[0] == "--help" || arguments[0] == "-h")
        return Command { HelpRequest {} };
    if (arguments[0] != "water")
        return usage("unknown component '" + std::string(arguments[0]) + "'");
    WaterOptions options;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++i];
        };
        if (argument == "--window") {
            options.presentation = host::Presentation::window;
        } else if (argument == "--headless") {
            options.presentation = host::Presentation::headless;
        } else if (argument == "--out") {
            const auto path = value();
            if (!path || path->empty())
                return usage("--out needs a file name");
            options.outputPath = std::string(*path);
        } else if (argument == "--size") {
            const auto text = value();
            const auto size = text ? host::parseSize(*text) : std::nullopt;
            if (!size)
                return usage("--size needs WxH with sides from 1 to " + std::to_string(host::maximumSide));
            options.size = *size;
        } else if (argument == "--seconds") {
            const auto text = value();
            const auto seconds = text ? host::parseSeconds(*text) : std::nullopt;
            if (!seconds)
                return usage("--seconds needs a number above 0");
            options.seconds = *seconds;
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
    }
    return Command { options };
}

} // namespace gallery
