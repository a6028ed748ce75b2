#pragma once

#include "Platform/Foundation/Export.h"

namespace hv {

// What the branded panel asks of the machine once per process.
class HV_EXPORT HVBrandedPanelResources {
public:
    HVBrandedPanelResources() = delete;

    // Whether a GPU device exists (a hardware one, or the one HV_GPU_DEVICE
    // asks for); worked out on the first read and kept. [any thread]
    static bool hasMetal();
};

} // namespace hv
