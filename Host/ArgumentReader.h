#pragma once

#include "Host/HostOptions.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace host {

// An error in the arguments; its description says what is wrong with them.
platform::Error usageError(std::string description);

// What went wrong with one option; nothing when it was fine.
using OptionProblem = std::optional<platform::Error>;

// Walks the arguments of one command; options may come before or after the
// saver's name.
class ArgumentReader {
public:
    explicit ArgumentReader(std::span<const std::string_view> arguments) : m_arguments(arguments) { }

    bool atEnd() const { return m_next >= m_arguments.size(); }
    std::string_view next() { return m_arguments[m_next++]; }

    // The value that follows `option`; a usage error when it is missing or empty.
    [[nodiscard]] platform::ErrorOr<std::string_view> valueOf(std::string_view option);

    // Reads the remaining arguments of `command`: each option ("--…") goes to
    // `applyOption`, which takes its value from this reader; the one other
    // argument names the saver, which is returned.
    using OptionHandler = std::function<OptionProblem(std::string_view option)>;
    [[nodiscard]] platform::ErrorOr<std::string> readSaverAndOptions(std::string_view command, const OptionHandler& applyOption);

    // Options that `run` and `probe` share.
    OptionProblem readSaversDirectory(std::optional<std::string>& directory);
    OptionProblem readSize(platform::Size& size);

private:
    std::span<const std::string_view> m_arguments;
    std::size_t m_next = 0;
};

// Reads one command's saver and options into a fresh Options value;
// `applyOption(options, option, reader)` takes the options one by one.
template<typename Options, typename ApplyOption>
[[nodiscard]] platform::ErrorOr<Options> readCommandOptions(ArgumentReader& reader, std::string_view command, ApplyOption applyOption)
{
    Options options;
    auto saver = reader.readSaverAndOptions(command, [&](std::string_view option) { return applyOption(options, option, reader); });
    if (!saver)
        return saver.error();
    options.saver = *saver;
    return options;
}

} // namespace host
