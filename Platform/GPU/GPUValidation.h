#pragma once

#include "Platform/Foundation/Export.h"

#include <cstdint>
#include <string>

namespace platform {

// What the Vulkan validation layers said. The layers are on when
// HV_GPU_VALIDATION is "1" or the process runs under the tests (HV_TEST=1)
// and the layers are installed; every error or warning they report is counted
// here and written to standard error, so a test can fail on any of them.
// [any thread]
class HV_EXPORT GPUValidation {
public:
    GPUValidation() = delete;

    // Whether the device in use was made with the layers on.
    static bool isEnabled();
    // Errors and warnings reported since the last reset.
    static std::uint64_t messageCount();
    // The text of the last one; empty when none.
    static std::string lastMessage();
    static void resetMessages();

    // Used by the device. [any thread]
    static void record(const char* message);
    static void setEnabled(bool enabled);
    // Whether a device made now should ask for the layers.
    static bool requested();
};

} // namespace platform
