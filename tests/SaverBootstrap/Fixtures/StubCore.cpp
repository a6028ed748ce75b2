// A core framework without the diagnostic router, for the entry's tests.
#include "Platform/Foundation/Export.h"

HV_EXPORT const char* stubCoreName() { return "HVCoreScreenSaver"; }
