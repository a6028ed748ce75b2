/*
 * Pins down the error value of the water renderer: each case with its payload must give a fixed
 * kind, code and sentence, and convert to a platform error built from the same code and sentence.
 * The payload structs convert to the failure type, so the table lists them directly. Equality and
 * typed access depend on both the case and what it carries.
 */
#include "Frameworks/HVBrandingKit/Water/HVWaterRendererFailure.h"

#include <gtest/gtest.h>

namespace HVWaterRendererFailureTests {

using hv::HVWaterRendererFailure;
using F = HVWaterRendererFailure;

TEST(HVWaterRendererFailure, EveryCaseHasItsCodeAndSentence)
{
    struct Case {
        F failure;
        F::Case kind;
        std::int64_t code;
        const char* description;
    };
    // The codes are written out as numbers so that reordering the cases cannot change them
    // unnoticed. Cases with a payload take 0 to 7 and those without take 8 to 11. The width 12345
    // shows that numbers are printed without digit grouping.
    const Case cases[] = {
        { F::DefaultLibraryUnavailable { "no file" }, F::Case::defaultLibraryUnavailable, 0, "Unable to load HVWaterShaders.metallib: no file" },
        { F::FunctionUnavailable { "hvWaterStep" }, F::Case::functionUnavailable, 1, "Unable to load Metal function hvWaterStep." },
        { F::PipelineCreationFailed { "hvWaterStep", "bad input" }, F::Case::pipelineCreationFailed, 2, "Unable to create Metal pipeline hvWaterStep: bad input" },
        { F::TextureAllocationFailed { 12345, 768 }, F::Case::textureAllocationFailed, 3, "Unable to allocate HVWater height textures at 12345x768." },
        { F::ColorRampBufferAllocationFailed { 1024 }, F::Case::colorRampBufferAllocationFailed, 4, "Unable to allocate HVWater color ramp buffer with 1024 entries." },
        { F::CommandFailed { "timeout" }, F::Case::commandFailed, 5, "Metal command failed: timeout" },
        { F::InvalidTextureIndex { -1 }, F::Case::invalidTextureIndex, 6, "Invalid HVWater height texture index -1." },
        { F::Unexpected { "odd" }, F::Case::unexpected, 7, "Unexpected HVWater renderer failure: odd" },
        { F::MetalUnavailable {}, F::Case::metalUnavailable, 8, "Metal is unavailable on this device." },
        { F::CommandQueueUnavailable {}, F::Case::commandQueueUnavailable, 9, "Unable to create a Metal command queue." },
        { F::CommandBufferUnavailable {}, F::Case::commandBufferUnavailable, 10, "Unable to create a Metal command buffer." },
        { F::CommandEncoderUnavailable {}, F::Case::commandEncoderUnavailable, 11, "Unable to create a Metal command encoder." },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.failure.kind(), c.kind);
        EXPECT_EQ(c.failure.code(), c.code);
        EXPECT_EQ(c.failure.description(), c.description);
        EXPECT_EQ(c.failure.asError(), (platform::Error { "HVBrandingKit.HVWaterRendererFailure", c.code, c.description }));
    }
}

TEST(HVWaterRendererFailure, EqualityComparesCaseAndPayloads)
{
    EXPECT_EQ(F(F::TextureAllocationFailed { 4, 5 }), F(F::TextureAllocationFailed { 4, 5 }));
    EXPECT_NE(F(F::TextureAllocationFailed { 4, 5 }), F(F::TextureAllocationFailed { 5, 4 }));
    // Both carry the same text, so only the case tells them apart.
    EXPECT_NE(F(F::CommandFailed { "x" }), F(F::Unexpected { "x" }));
    EXPECT_EQ(F(F::MetalUnavailable {}), F(F::MetalUnavailable {}));
    ASSERT_NE(F(F::PipelineCreationFailed { "f", "r" }).as<F::PipelineCreationFailed>(), nullptr);
    // The pointer leads into the temporary failure, which lives until the end of the full
    // expression; keeping the pointer beyond this statement would leave it dangling.
    EXPECT_EQ(F(F::PipelineCreationFailed { "f", "r" }).as<F::PipelineCreationFailed>()->reason, "r");
    // Asking for a case the value does not hold gives null rather than an error.
    EXPECT_EQ(F(F::MetalUnavailable {}).as<F::CommandFailed>(), nullptr);
}

} // namespace HVWaterRendererFailureTests
