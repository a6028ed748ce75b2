/*
 * Returns a string literal, which callers must not free.
 */
#include "Frameworks/HVBrandingKit/Shared/HVBrandingKit.h"

namespace hv {

const char* brandingKitName() { return "HVBrandingKit"; }

} // namespace hv
