#pragma once

#include "Host/HostOptions.h"

#include <ostream>

namespace host {

// `options`: opens the saver's options sheet on its view's window, takes the
// steps in order as a person would (refused steps end the command with
// status 1), and shows the sheet in a window or writes it as a PNG.
// [main thread]
int sheetCommand(const SheetOptions& options, std::ostream& out, std::ostream& err);

} // namespace host
