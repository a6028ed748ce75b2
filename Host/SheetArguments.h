#pragma once

#include "Host/HostOptions.h"

namespace host {

class ArgumentReader;

// `options`: its arguments after the command's name.
[[nodiscard]] platform::ErrorOr<Command> parseSheet(ArgumentReader& reader);

} // namespace host
