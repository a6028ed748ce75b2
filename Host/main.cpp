// saverhost: the screen-saver engine of this collection. Lists installed
// savers, runs one (in a window or headless into an animated PNG), and asks a
// saver's view its probes or for one captured frame.
#include "Host/HostCommands.h"
#include "Host/HostOptions.h"
#include "Host/ProbeCommands.h"
#include "Host/SheetCommand.h"
#include "Platform/Foundation/Process.h"

#include <algorithm>
#include <iostream>
#include <malloc.h>
#include <string_view>
#include <vector>

namespace {

template<typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Spelled out for compilers without deduction for aggregates.
template<typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// A saver allocates its pictures in large blocks that come and go (the
// entrance's copies of the wordmark, a bitmap made once and dropped). The C
// library raises the size it takes straight from the system each time such
// a block is freed, so later pictures of that size land in the heap, where
// a freed block in the middle stays counted against the process for good: a
// fixed threshold gives every large block back when it is freed. The
// desktop-settings threads share the one heap instead of keeping their own.
void returnLargeBlocks()
{
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_ARENA_MAX, 1);
}

} // namespace

int main(int argc, char** argv)
{
    returnLargeBlocks();
    platform::markMainThread();
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    auto command = host::parseCommand(arguments);
    if (!command) {
        std::cerr << "saverhost: " << host::singleLine(command.error().description) << '\n' << host::usageText();
        return host::exitUsage;
    }
    return std::visit(Overloaded {
                          [](const host::HelpRequest&) {
                              std::cout << host::usageText();
                              return int(host::exitSuccess);
                          },
                          [](const host::ListOptions& list) { return host::listCommand(list, std::cout, std::cerr); },
                          [](const host::RunOptions& run) { return host::runCommand(run, std::cout, std::cerr); },
                          [](const host::ProbeOptions& probe) { return host::probeCommand(probe, std::cout, std::cerr); },
                          [](const host::CaptureOptions& capture) { return host::captureCommand(capture, std::cout, std::cerr); },
                          [](const host::SheetOptions& sheet) { return host::sheetCommand(sheet, std::cout, std::cerr); },
                      },
        *command);
}
