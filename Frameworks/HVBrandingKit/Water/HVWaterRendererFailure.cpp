/*
 * Turns a renderer failure into its sentence and into a platform error. description visits the
 * payload with Describe, and asError joins that text to the fixed domain and the payload's index
 * as the code. A new case therefore needs a payload record, an enumerator at the same position, a
 * higher caseCount and a text here.
 */
#include "Frameworks/HVBrandingKit/Water/HVWaterRendererFailure.h"

#include <string>

namespace hv {

// Only the number of payloads is checked. kind() casts the payload's index to Case, so the two
// lists must also keep the same order.
static_assert(std::variant_size_v<HVWaterRendererFailure::Payload> == HVWaterRendererFailure::caseCount);

namespace {

// Numbers appear in plain decimal digits, without separators.
std::string digits(std::int64_t n) { return std::to_string(n); }

// There is no catch-all overload, so a payload without its own text does not compile in
// std::visit.
struct Describe {
    using F = HVWaterRendererFailure;
    std::string operator()(const F::DefaultLibraryUnavailable& c) const { return "Unable to load HVWaterShaders.metallib: " + c.message; }
    std::string operator()(const F::FunctionUnavailable& c) const { return "Unable to load Metal function " + c.name + "."; }
    std::string operator()(const F::PipelineCreationFailed& c) const { return "Unable to create Metal pipeline " + c.function + ": " + c.reason; }
    std::string operator()(const F::TextureAllocationFailed& c) const { return "Unable to allocate HVWater height textures at " + digits(c.width) + "x" + digits(c.height) + "."; }
    std::string operator()(const F::ColorRampBufferAllocationFailed& c) const { return "Unable to allocate HVWater color ramp buffer with " + digits(c.entryCount) + " entries."; }
    std::string operator()(const F::CommandFailed& c) const { return "Metal command failed: " + c.message; }
    std::string operator()(const F::InvalidTextureIndex& c) const { return "Invalid HVWater height texture index " + digits(c.index) + "."; }
    std::string operator()(const F::Unexpected& c) const { return "Unexpected HVWater renderer failure: " + c.message; }
    std::string operator()(const F::MetalUnavailable&) const { return "Metal is unavailable on this device."; }
    std::string operator()(const F::CommandQueueUnavailable&) const { return "Unable to create a Metal command queue."; }
    std::string operator()(const F::CommandBufferUnavailable&) const { return "Unable to create a Metal command buffer."; }
    std::string operator()(const F::CommandEncoderUnavailable&) const { return "Unable to create a Metal command encoder."; }
};

} // namespace

std::string HVWaterRendererFailure::description() const
{
    return std::visit(Describe {}, m_payload);
}

platform::Error HVWaterRendererFailure::asError() const
{
    // MetalUnavailable, ninth in the list, gives code 8; inserting a case before it would change
    // that number.
    return { errorDomain, code(), description() };
}

} // namespace hv
