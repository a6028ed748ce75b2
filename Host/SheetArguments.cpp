/*
 * Turns the arguments of `options` into SheetOptions, one option at a time, and wraps them in a
 * Command. --set and --press append to one list of steps, which keeps their order on the command
 * line, while a repeated --out or presentation option replaces the earlier one.
 */
#include "Host/SheetArguments.h"

#include "Host/ArgumentReader.h"
#include "Host/QuotedText.h"

namespace host {

namespace {

OptionProblem applySheetOption(SheetOptions& options, std::string_view option, ArgumentReader& reader)
{
    if (option == "--values") {
        options.printValues = true;
        return std::nullopt;
    }
    if (option == "--window" || option == "--headless") {
        options.presentation = option == "--window" ? Presentation::window : Presentation::headless;
        return std::nullopt;
    }
    if (option == "--savers")
        return reader.readSaversDirectory(options.saversDirectory);
    // Unknown options are turned away before a value is read, so the message names the option and
    // not a missing value.
    if (option != "--out" && option != "--set" && option != "--press")
        return usageError("options: unknown option " + quoted(option));
    auto value = reader.valueOf(option);
    if (!value)
        return value.error();
    if (option == "--out") {
        options.outputPath = std::string(*value);
        return std::nullopt;
    }
    if (option == "--press") {
        if (*value != "done" && *value != "revert" && *value != "about")
            return usageError("--press wants done, revert or about, got " + quoted(*value));
        options.steps.push_back({ SheetStep::Kind::press, std::string(*value), {} });
        return std::nullopt;
    }
    // Splits at the first '=': "a=b=c" sets a to "b=c", and "a=" sets it to empty text, but "=c"
    // has no key and is refused.
    const auto separator = value->find('=');
    if (separator == std::string_view::npos || separator == 0)
        return usageError("--set wants KEY=VALUE, got " + quoted(*value));
    options.steps.push_back({ SheetStep::Kind::set, std::string(value->substr(0, separator)), std::string(value->substr(separator + 1)) });
    return std::nullopt;
}

} // namespace

platform::ErrorOr<Command> parseSheet(ArgumentReader& reader)
{
    auto options = readCommandOptions<SheetOptions>(reader, "options", applySheetOption);
    if (!options)
        return options.error();
    return Command(*options);
}

} // namespace host
