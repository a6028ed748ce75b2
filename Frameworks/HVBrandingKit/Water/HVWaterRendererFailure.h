#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

namespace hv {

// The water renderer's error. Its cases, payloads and texts are relied on by
// the branded panel and by the core's diagnostics: the code of a case is its
// position below, and the description is the one-sentence text each case has.
class HV_EXPORT HVWaterRendererFailure {
public:
    static constexpr const char* errorDomain = "HVBrandingKit.HVWaterRendererFailure";

    // One payload record per case, in case order (the order fixes the codes).
    struct DefaultLibraryUnavailable { std::string message; friend bool operator==(const DefaultLibraryUnavailable&, const DefaultLibraryUnavailable&) = default; };
    struct FunctionUnavailable { std::string name; friend bool operator==(const FunctionUnavailable&, const FunctionUnavailable&) = default; };
    struct PipelineCreationFailed { std::string function; std::string reason; friend bool operator==(const PipelineCreationFailed&, const PipelineCreationFailed&) = default; };
    struct TextureAllocationFailed { std::int64_t width = 0; std::int64_t height = 0; friend bool operator==(const TextureAllocationFailed&, const TextureAllocationFailed&) = default; };
    struct ColorRampBufferAllocationFailed { std::int64_t entryCount = 0; friend bool operator==(const ColorRampBufferAllocationFailed&, const ColorRampBufferAllocationFailed&) = default; };
    struct CommandFailed { std::string message; friend bool operator==(const CommandFailed&, const CommandFailed&) = default; };
    struct InvalidTextureIndex { std::int64_t index = 0; friend bool operator==(const InvalidTextureIndex&, const InvalidTextureIndex&) = default; };
    struct Unexpected { std::string message; friend bool operator==(const Unexpected&, const Unexpected&) = default; };
    struct MetalUnavailable { friend bool operator==(const MetalUnavailable&, const MetalUnavailable&) = default; };
    struct CommandQueueUnavailable { friend bool operator==(const CommandQueueUnavailable&, const CommandQueueUnavailable&) = default; };
    struct CommandBufferUnavailable { friend bool operator==(const CommandBufferUnavailable&, const CommandBufferUnavailable&) = default; };
    struct CommandEncoderUnavailable { friend bool operator==(const CommandEncoderUnavailable&, const CommandEncoderUnavailable&) = default; };

    using Payload = std::variant<DefaultLibraryUnavailable, FunctionUnavailable, PipelineCreationFailed,
        TextureAllocationFailed, ColorRampBufferAllocationFailed, CommandFailed, InvalidTextureIndex, Unexpected,
        MetalUnavailable, CommandQueueUnavailable, CommandBufferUnavailable, CommandEncoderUnavailable>;

    enum class Case {
        defaultLibraryUnavailable,
        functionUnavailable,
        pipelineCreationFailed,
        textureAllocationFailed,
        colorRampBufferAllocationFailed,
        commandFailed,
        invalidTextureIndex,
        unexpected,
        metalUnavailable,
        commandQueueUnavailable,
        commandBufferUnavailable,
        commandEncoderUnavailable,
    };
    static constexpr int caseCount = 12;

    // From any case's payload record: HVWaterRendererFailure f = HVWaterRendererFailure::MetalUnavailable {};
    template<typename T>
        requires(std::is_constructible_v<Payload, T &&> && !std::is_same_v<std::remove_cvref_t<T>, HVWaterRendererFailure>)
    HVWaterRendererFailure(T&& payload) : m_payload(std::forward<T>(payload)) {}

    Case kind() const { return static_cast<Case>(m_payload.index()); }
    const Payload& payload() const { return m_payload; }
    template<typename T>
    const T* as() const { return std::get_if<T>(&m_payload); }

    // The case number, 0 to 11 in case order.
    std::int64_t code() const { return static_cast<std::int64_t>(m_payload.index()); }
    // One English sentence made of the case's fixed text and its values.
    std::string description() const;
    // The failure as a platform error: this domain, the case number, the description.
    platform::Error asError() const;

    // Same case and equal payloads.
    friend bool operator==(const HVWaterRendererFailure&, const HVWaterRendererFailure&) = default;

private:
    Payload m_payload;
};

} // namespace hv
