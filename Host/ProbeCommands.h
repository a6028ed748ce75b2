#pragma once

#include "Host/HostOptions.h"

#include <ostream>

namespace host {

// `probe`: the saver's entry probes as one JSON object,
// {"snapshot": …, "status": …}; null stands for a probe the view does not
// answer. [main thread]
int probeCommand(const ProbeOptions& options, std::ostream& out, std::ostream& err);

// `capture`: one frame through the saver's capture entry point, written as a
// PNG file whose path is printed; a refusal's reason goes to `err` with
// status 1. [main thread]
int captureCommand(const CaptureOptions& options, std::ostream& out, std::ostream& err);

} // namespace host
