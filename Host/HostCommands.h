#pragma once

#include "Host/HostOptions.h"

#include <ostream>

namespace host {

// The commands of saverhost. Results go to `out`, failures as one line each to
// `err`; the return value is the exit status. [main thread]
int runCommand(const RunOptions& options, std::ostream& out, std::ostream& err);
int listCommand(const ListOptions& options, std::ostream& out, std::ostream& err);

// One line of text: control characters (line breaks from a loader's message,
// say) become spaces.
std::string singleLine(std::string text);

// A failure as saverhost reports it: "saverhost: " and one line.
void reportFailure(std::ostream& err, const std::string& message);

} // namespace host
