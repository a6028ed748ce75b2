/*
 * Parses the command line into a Command and holds the usage text. The first argument selects a
 * parser, which reads the rest through one ArgumentReader and stops at the first problem with a
 * usage error. The run parser supplies a function that applies one option at a time, while the
 * shared reader finds the saver's name and takes option values. Numbers must use up their whole
 * text and lie within range, so trailing characters are refused instead of ignored.
 */
#include "Host/HostOptions.h"

#include "Host/ArgumentReader.h"
#include "Host/ProbeArguments.h"
#include "Host/QuotedText.h"
#include "Host/SheetArguments.h"
#include "Platform/Graphics/Image.h"

#include <charconv>
#include <cmath>

namespace host {

namespace {

// from_chars stops at the first character it cannot use, so comparing next with end is what
// refuses "800px". It skips no leading spaces and takes no plus sign, and a negative number parses
// but fails the lower bound.
std::optional<int> parseSide(std::string_view text)
{
    int value = 0;
    const auto* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || next != end || value < 1 || value > maximumSide)
        return std::nullopt;
    return value;
}

// This command takes no saver name, so it walks the arguments itself, and anything but --savers is
// an error. When --savers is repeated, the last folder wins.
platform::ErrorOr<Command> parseList(ArgumentReader& reader)
{
    ListOptions options;
    while (!reader.atEnd()) {
        auto argument = reader.next();
        if (argument != "--savers")
            return usageError("list: unexpected argument " + quoted(argument));
        if (auto problem = reader.readSaversDirectory(options.saversDirectory))
            return *problem;
    }
    return Command(options);
}

// Applies one option of `run`.
OptionProblem applyRunOption(RunOptions& options, std::string_view option, ArgumentReader& reader)
{
    if (option == "--preview") {
        options.isPreview = true;
        return std::nullopt;
    }
    if (option == "--stats") {
        options.printStatistics = true;
        return std::nullopt;
    }
    // Both options set the same field, so the later one on the command line wins.
    if (option == "--window" || option == "--headless") {
        options.presentation = option == "--window" ? Presentation::window : Presentation::headless;
        return std::nullopt;
    }
    if (option == "--savers")
        return reader.readSaversDirectory(options.saversDirectory);
    if (option == "--size")
        return reader.readSize(options.size);
    // Unknown options are refused before a value is asked for. Otherwise a misspelled option at
    // the end of the line would be reported as lacking a value.
    if (option != "--out" && option != "--seconds")
        return usageError("run: unknown option " + quoted(option));
    auto value = reader.valueOf(option);
    if (!value)
        return value.error();
    if (option == "--out") {
        options.outputPath = std::string(*value);
        return std::nullopt;
    }
    // A bad number empties the field, which is how the next line detects it. The error then ends
    // parsing, so the emptied value is never used for a run.
    options.seconds = parseSeconds(*value);
    if (!options.seconds)
        return usageError("--seconds wants a number above 0 and at most " + std::to_string(int(maximumSeconds)) + ", got " + quoted(*value));
    return std::nullopt;
}

platform::ErrorOr<Command> parseRun(ArgumentReader& reader)
{
    auto options = readCommandOptions<RunOptions>(reader, "run", applyRunOption);
    if (!options)
        return options.error();
    return Command(*options);
}

} // namespace

// Splits at the first "x": "800x450" gives sides 800 and 450, while "800x450x2" leaves "450x2" as
// the height, which parseSide refuses. Each side is checked alone first, then the two together
// against the image limit, since two allowed sides can still make too large an image.
std::optional<platform::Size> parseSize(std::string_view text)
{
    auto separator = text.find('x');
    if (separator == std::string_view::npos)
        return std::nullopt;
    auto width = parseSide(text.substr(0, separator));
    auto height = parseSide(text.substr(separator + 1));
    if (!width || !height || !platform::Image::sizeIsAllowed(*width, *height))
        return std::nullopt;
    return platform::Size { double(*width), double(*height) };
}

// Built from the limits themselves, so the message follows when they change. The byte limit is
// divided by four to count pixels, and the sample height is rounded down so that the sample size
// stays within that count.
std::string sizeRule()
{
    const auto pixels = platform::Image::maxBytes / 4;
    return "WxH, each side 1 to " + std::to_string(maximumSide) + " and at most " + std::to_string(pixels) + " pixels in all (as "
        + std::to_string(maximumSide) + "x" + std::to_string(pixels / maximumSide) + ")";
}

std::optional<double> parseSeconds(std::string_view text)
{
    double value = 0;
    const auto* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value);
    // from_chars also accepts "nan" and "inf". A NaN makes both range comparisons false, so only
    // isfinite keeps it out. A number too large for a double, such as "1e999", is caught earlier
    // through error.
    if (text.empty() || error != std::errc() || next != end || !std::isfinite(value) || value <= 0 || value > maximumSeconds)
        return std::nullopt;
    return value;
}

platform::ErrorOr<Command> parseCommand(std::span<const std::string_view> arguments)
{
    if (arguments.empty())
        return usageError("name a command");
    const auto command = arguments.front();
    // The reader starts after the command's name, and it keeps a view of the caller's arguments,
    // which must stay alive while parsing runs.
    ArgumentReader reader(arguments.subspan(1));
    if (command == "run")
        return parseRun(reader);
    if (command == "list")
        return parseList(reader);
    if (command == "probe")
        return parseProbe(reader);
    if (command == "capture")
        return parseCapture(reader);
    if (command == "options")
        return parseSheet(reader);
    // Arguments after a help request are not looked at, so "help run" gives the same result as
    // "help".
    if (command == "help" || command == "--help" || command == "-h")
        return Command(HelpRequest {});
    return usageError("unknown command " + quoted(command));
}

// The defaults are written out as plain text. The 5 seconds and saverhost-NAME.png repeat
// defaultHeadlessSeconds and defaultOutputPath in HostCommands.cpp, so a change there has to be
// made here too. The same holds for the options applyRunOption accepts and the line
// printStatistics prints.
std::string usageText()
{
    return "usage: saverhost run NAME-or-PATH [--savers DIR] [--out FILE.png] [--size WxH] [--seconds S]\n"
           "                     [--preview] [--window | --headless] [--stats]\n"
           "       saverhost list [--savers DIR]\n"
           "       saverhost probe NAME-or-PATH [--savers DIR] [--size WxH] [--preview]\n"
           "       saverhost capture NAME-or-PATH --width W --height H --frame N --rate R --seed S\n"
           "                     [--watermark none|ice-v1] --out FILE.png [--savers DIR]\n"
           "       saverhost options NAME-or-PATH [--savers DIR] [--out FILE.png] [--set KEY=VALUE ...]\n"
           "                     [--press done|revert|about ...] [--values] [--window | --headless]\n"
           "\n"
           "run      opens NAME.saver in the savers folder (or the .saver bundle at PATH) and runs its\n"
           "         principal view: in a window when a display is there (Escape or closing it ends the\n"
           "         run), otherwise headless on a virtual clock, writing an animated PNG of the run\n"
           "         (--out, default saverhost-NAME.png; --seconds, default 5). --size defaults to 800x450.\n"
           "         --stats prints at the end: saverhost: stats frames=N seconds=S rate=R (the frames\n"
           "         presented, the run's length and the frames per second the saver asks for).\n"
           "list     the savers found: name and bundle identifier, one per line.\n"
           "probe    creates the saver's view in a window and prints its diagnostic snapshot and\n"
           "         bootstrap status as one JSON object {\"snapshot\": ..., \"status\": ...}.\n"
           "capture  asks the saver's view for one frame (size, frame index, frames per second, seed,\n"
           "         optional watermark) and writes the PNG to --out, printing its path; a refused\n"
           "         request prints the saver's reason and exits 1.\n"
           "options  opens the saver's options sheet: in a window when a display is there (Return is\n"
           "         Done, Escape cancels), otherwise headless; --set gives the control with identifier\n"
           "         KEY the VALUE (slider number, checkbox on/off, pop-up item index or title, text) and\n"
           "         --press presses a button, in the order given, as a person would; --out writes the\n"
           "         sheet as a PNG (as it stood before Done); --values prints the controls' values as JSON.\n"
           "         --set, --press, --out and --values make the run headless; --window refuses them.\n"
           "         Every change is saved at once; one that could not be saved is reported, with the\n"
           "         system's reason, when the command ends, and the command exits 1.\n"
           "\n"
           "--out replaces a file whole once the output is complete, writes through a FIFO or a device\n"
           "(/dev/null, /dev/stdout) and refuses a folder.\n"
           "The savers folder is --savers, else $HV_SAVERS_DIR, else the build's Savers folder.\n"
           "Exit status: 0 done, 1 output not written or shown, settings not saved (or capture refused),\n"
           "2 saver not usable, 64 bad arguments (or nothing to do).\n";
}

} // namespace host
