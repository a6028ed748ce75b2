/*
 * Turns the words after a command into option values, moving one shared position forward through
 * the argument list. The saver loop hands each option to a callback, which takes the option's
 * value from the same reader, so the loop resumes after that value.
 */
#include "Host/ArgumentReader.h"

#include "Host/QuotedText.h"

namespace host {

platform::Error usageError(std::string description)
{
    return platform::Error { "saverhost.usage", exitUsage, std::move(description) };
}

// The end is tested first because next() does not check its index. The value is taken as it
// stands, even when it starts with "--".
platform::ErrorOr<std::string_view> ArgumentReader::valueOf(std::string_view option)
{
    if (atEnd() || m_arguments[m_next].empty())
        return usageError(std::string(option) + " needs a value");
    return next();
}

platform::ErrorOr<std::string> ArgumentReader::readSaverAndOptions(std::string_view command, const OptionHandler& applyOption)
{
    std::optional<std::string> saver;
    while (!atEnd()) {
        auto argument = next();
        if (argument.starts_with("--")) {
            if (auto problem = applyOption(argument))
                return *problem;
            continue;
        }
        // Catches a second saver name as well as an empty argument, which could name no saver.
        if (saver || argument.empty())
            return usageError(std::string(command) + ": unexpected argument " + quoted(argument));
        saver = std::string(argument);
    }
    if (!saver)
        return usageError(std::string(command) + ": name the saver to " + std::string(command));
    return *saver;
}

OptionProblem ArgumentReader::readSaversDirectory(std::optional<std::string>& directory)
{
    auto value = valueOf("--savers");
    if (!value)
        return value.error();
    directory = std::string(*value);
    return std::nullopt;
}

OptionProblem ArgumentReader::readSize(platform::Size& size)
{
    auto value = valueOf("--size");
    if (!value)
        return value.error();
    auto parsed = parseSize(*value);
    if (!parsed)
        return usageError("--size wants " + sizeRule() + ", got " + quoted(*value));
    // Written only once the text has parsed, so a bad value leaves the caller's size as it was.
    size = *parsed;
    return std::nullopt;
}

} // namespace host
