/*
 * Gives the kit's name as a string literal, valid for the whole run.
 */
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVBrandingKit.h"

namespace hv {

const char* brandingKitName() { return "HVBrandingKit"; }

} // namespace hv
