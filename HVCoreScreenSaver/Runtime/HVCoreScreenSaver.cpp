#include "Platform/Foundation/Export.h"

namespace hv {

// Name of the core framework's image.
HV_EXPORT const char* coreScreenSaverName() { return "HVCoreScreenSaver"; }

} // namespace hv
