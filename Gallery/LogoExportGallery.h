#pragma once

#include "Gallery/GalleryOptions.h"

#include <iosfwd>

namespace gallery {

// `brandinggallery export-logo`: writes the aurora logo through the branding
// framework's exporter, with a progress bar when `err` is a terminal. Ctrl-C
// (or SIGTERM, SIGHUP) cancels the export between frames; the destination is
// then left as it was. Returns the exit status. [main thread]
int runExportLogo(const ExportLogoOptions& options, std::ostream& out, std::ostream& err);

} // namespace gallery
