#include "Host/HostOptions.h"

#include "Platform/Graphics/Image.h"

#include <charconv>
#include <cmath>

namespace host {

namespace {

constexpr const char* usageDomain = "saverhost.usage";

platform::Error usageError(std::string description)
{
    return platform::Error { usageDomain, exitUsage, std::move(description) };
}

std::optional<int> parseSide(std::string_view text)
{
    int value = 0;
    const auto* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || next != end || value < 1 || value > maximumSide)
        return std::nullopt;
    return value;
}

// Walks the arguments of one command; options may come before or after the
// saver's name.
class ArgumentReader {
public:
    explicit ArgumentReader(std::span<const std::string_view> arguments) : m_arguments(arguments) { }

    bool atEnd() const { return m_next >= m_arguments.size(); }
    std::string_view next() { return m_arguments[m_next++]; }
    // The value that follows an option; nothing at the end.
    std::optional<std::string_view> nextValue()
    {
        if (atEnd())
            return std::nullopt;
        return next();
    }

private:
    std::span<const std::string_view> m_arguments;
    std::size_t m_next = 0;
};

platform::ErrorOr<Command> parseList(ArgumentReader& reader)
{
    ListOptions options;
    while (!reader.atEnd()) {
        auto argument = reader.next();
        if (argument != "--savers")
            return usageError("list: unexpected argument '" + std::string(argument) + "'");
        auto value = reader.nextValue();
        if (!value || value->empty())
            return usageError("--savers needs a folder");
        options.saversDirectory = std::string(*value);
    }
    return Command(options);
}

// Applies one option of `run`; an error text when it is malformed.
std::optional<std::string> applyRunOption(RunOptions& options, std::string_view option, ArgumentReader& reader)
{
    if (option == "--preview") {
        options.isPreview = true;
        return std::nullopt;
    }
    if (option == "--window" || option == "--headless") {
        options.presentation = option == "--window" ? Presentation::window : Presentation::headless;
        return std::nullopt;
    }
    if (option != "--savers" && option != "--out" && option != "--size" && option != "--seconds")
        return "run: unknown option '" + std::string(option) + "'";
    auto value = reader.nextValue();
    if (!value || value->empty())
        return std::string(option) + " needs a value";
    if (option == "--savers")
        options.saversDirectory = std::string(*value);
    else if (option == "--out")
        options.outputPath = std::string(*value);
    else if (option == "--size") {
        auto size = parseSize(*value);
        if (!size)
            return "--size wants WxH, each side 1 to " + std::to_string(maximumSide) + ", got '" + std::string(*value) + "'";
        options.size = *size;
    } else {
        options.seconds = parseSeconds(*value);
        if (!options.seconds)
            return "--seconds wants a number above 0 and at most " + std::to_string(int(maximumSeconds)) + ", got '" + std::string(*value) + "'";
    }
    return std::nullopt;
}

platform::ErrorOr<Command> parseRun(ArgumentReader& reader)
{
    RunOptions options;
    bool haveSaver = false;
    while (!reader.atEnd()) {
        auto argument = reader.next();
        if (argument.starts_with("--")) {
            if (auto problem = applyRunOption(options, argument, reader))
                return usageError(*problem);
            continue;
        }
        if (haveSaver || argument.empty())
            return usageError("run: unexpected argument '" + std::string(argument) + "'");
        options.saver = std::string(argument);
        haveSaver = true;
    }
    if (!haveSaver)
        return usageError("run: name the saver to run");
    return Command(options);
}

} // namespace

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

std::optional<double> parseSeconds(std::string_view text)
{
    double value = 0;
    const auto* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || next != end || !std::isfinite(value) || value <= 0 || value > maximumSeconds)
        return std::nullopt;
    return value;
}

platform::ErrorOr<Command> parseCommand(std::span<const std::string_view> arguments)
{
    if (arguments.empty())
        return usageError("name a command");
    const auto command = arguments.front();
    ArgumentReader reader(arguments.subspan(1));
    if (command == "run")
        return parseRun(reader);
    if (command == "list")
        return parseList(reader);
    if (command == "help" || command == "--help" || command == "-h")
        return Command(HelpRequest {});
    return usageError("unknown command '" + std::string(command) + "'");
}

std::string usageText()
{
    return "usage: saverhost run NAME-or-PATH [--savers DIR] [--out FILE.png] [--size WxH] [--seconds S]\n"
           "                     [--preview] [--window | --headless]\n"
           "       saverhost list [--savers DIR]\n"
           "\n"
           "run   opens NAME.saver in the savers folder (or the .saver bundle at PATH) and runs its\n"
           "      principal view: in a window when a display is there (Escape or closing it ends the\n"
           "      run), otherwise headless on a virtual clock, writing an animated PNG of the run\n"
           "      (--out, default saverhost-NAME.png; --seconds, default 5). --size defaults to 800x450.\n"
           "list  the savers found: name and bundle identifier, one per line.\n"
           "\n"
           "The savers folder is --savers, else $HV_SAVERS_DIR, else the build's Savers folder.\n"
           "Exit status: 0 done, 1 output not written or shown, 2 saver not usable, 64 bad arguments.\n";
}

} // namespace host
