// saverhost: the screen-saver engine of this collection. Lists installed
// savers and runs one, in a window or headless into an animated PNG.
#include "Host/HostCommands.h"
#include "Host/HostOptions.h"
#include "Platform/Foundation/Process.h"

#include <algorithm>
#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    platform::markMainThread();
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    auto command = host::parseCommand(arguments);
    if (!command) {
        std::cerr << "saverhost: " << host::singleLine(command.error().description) << '\n' << host::usageText();
        return host::exitUsage;
    }
    if (std::holds_alternative<host::HelpRequest>(*command)) {
        std::cout << host::usageText();
        return host::exitSuccess;
    }
    if (const auto* list = std::get_if<host::ListOptions>(&*command))
        return host::listCommand(*list, std::cout, std::cerr);
    return host::runCommand(std::get<host::RunOptions>(*command), std::cout, std::cerr);
}
