#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"
#include "Platform/GPU/GPUSize.h"

#include <memory>
#include <string>

namespace platform {

class GPUDevice;
class GPUFunction;
struct GPUComputePipelineNative;

// A compute kernel ready to dispatch. Kernels bind texture i at binding i and
// buffer i at binding 8 + i of set 0, take small constants as push constants,
// and size their thread groups by the specialization constants 0 and 1. The
// default group is threadExecutionWidth wide and
// maxTotalThreadsPerThreadgroup / threadExecutionWidth high; a dispatch may
// ask for another, for which the kernel is compiled once more on first use
// and kept. [any thread]
class HV_EXPORT GPUComputePipeline {
public:
    // Made through GPUDevice::makeComputePipeline.
    [[nodiscard]] static ErrorOr<std::shared_ptr<GPUComputePipeline>> make(std::shared_ptr<GPUDevice> device, const GPUFunction& function);
    ~GPUComputePipeline();
    GPUComputePipeline(const GPUComputePipeline&) = delete;
    GPUComputePipeline& operator=(const GPUComputePipeline&) = delete;

    const std::string& functionName() const { return m_functionName; }
    std::uint32_t threadExecutionWidth() const { return m_threadGroup.width; }
    std::uint32_t maxTotalThreadsPerThreadgroup() const { return m_threadGroup.width * m_threadGroup.height; }
    GPUSize threadGroup() const { return m_threadGroup; }
    // Whether the device runs groups of this size: each side at least 1 and
    // within the device's limits, the depth 1, the whole within the threads
    // a group may have.
    bool supportsThreadGroup(GPUSize group) const;
    GPUComputePipelineNative& native() const { return *m_native; }

private:
    GPUComputePipeline(std::shared_ptr<GPUDevice> device, std::unique_ptr<GPUComputePipelineNative> native, std::string name, GPUSize group);

    std::shared_ptr<GPUDevice> m_device;
    std::unique_ptr<GPUComputePipelineNative> m_native;
    std::string m_functionName;
    GPUSize m_threadGroup;
};

} // namespace platform
