#pragma once

#include "Platform/Foundation/Export.h"

namespace hv {

// Name of the branding framework's image, as its bundle and logger use it.
HV_EXPORT const char* brandingKitName();

} // namespace hv
