#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"
#include "Platform/GPU/GPUFunction.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// A shader library file: a table of named SPIR-V modules with their stage.
//
//   "HVSL", version (1), entry count          three 32-bit little-endian words
//   per entry: name offset, name length, stage, code offset, code size
//   then the names and the code, anywhere in the file
//
// The whole file is checked before any function is handed out: its size, the
// magic and version, every range inside the file, names of 1 to 128
// characters [A-Za-z0-9_] without repeats, known stages, and code that is
// whole SPIR-V words starting with the SPIR-V magic. [any thread]
class HV_EXPORT GPUShaderLibrary {
public:
    static constexpr std::size_t maximumFileSize = 16 * 1024 * 1024;
    static constexpr std::uint32_t maximumEntries = 1024;
    static constexpr std::size_t maximumNameLength = 128;
    static constexpr std::uint32_t version = 1;

    struct Entry {
        std::string name;
        GPUShaderStage stage = GPUShaderStage::compute;
        std::vector<std::uint32_t> code;
    };

    // Reads and checks a file; the error says what is wrong (missing file,
    // too large, or the first fault found in it).
    [[nodiscard]] static ErrorOr<GPUShaderLibrary> open(const std::string& path);
    [[nodiscard]] static ErrorOr<GPUShaderLibrary> parse(std::span<const std::uint8_t> bytes);
    // The file bytes of a table (for the build's packer and for tests).
    static std::vector<std::uint8_t> encode(const std::vector<Entry>& entries);

    // The function of that name; none when the library has no such function.
    std::optional<GPUFunction> function(const std::string& name) const;
    std::vector<std::string> functionNames() const;

private:
    GPUShaderLibrary() = default;
    std::vector<GPUFunction> m_functions;
};

inline constexpr const char* gpuErrorDomain = "HVGPUErrorDomain";

} // namespace platform
