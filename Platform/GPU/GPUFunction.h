#pragma once

#include "Platform/GPU/GPUShaderStage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One named shader function of a library: its stage and its SPIR-V words
// (entry point "main"). A cheap value; copies share the words.
class GPUFunction {
public:
    GPUFunction(std::string name, GPUShaderStage stage, std::shared_ptr<const std::vector<std::uint32_t>> code)
        : m_name(std::move(name))
        , m_stage(stage)
        , m_code(std::move(code))
    {
    }

    const std::string& name() const { return m_name; }
    GPUShaderStage stage() const { return m_stage; }
    const std::vector<std::uint32_t>& code() const { return *m_code; }

private:
    std::string m_name;
    GPUShaderStage m_stage;
    std::shared_ptr<const std::vector<std::uint32_t>> m_code;
};

} // namespace platform
