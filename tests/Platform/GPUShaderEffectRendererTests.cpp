#include "Platform/GPU/GPUShaderCompiler.h"
#include "Platform/GPU/GPUShaderEffectRenderer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "tests/Support/GPUTestSupport.h"

namespace GPUShaderEffectRendererTests {

using namespace platform;

namespace {

// Reads the drawn view `arguments[0]` points to the right of each pixel,
// and tints it by `arguments[1]` (a colour effect's arithmetic on a layer).
constexpr const char* shiftingEffect = R"(#version 450
layout(binding = 0) uniform sampler2D hvLayer;
layout(push_constant) uniform HVEffect { vec4 placement; vec4 view; float arguments[24]; } hvEffect;
layout(location = 0) out vec4 hvColor;
void main()
{
    vec2 position = gl_FragCoord.xy / hvEffect.view.x + vec2(hvEffect.arguments[0], 0.0);
    vec4 color = texture(hvLayer, (position + hvEffect.placement.xy) / hvEffect.placement.zw);
    hvColor = vec4(color.rgb * hvEffect.arguments[1], color.a);
}
)";

class GPUShaderEffectRendererTest : public GPUTest {
protected:
    GPUShaderEffect effect(float shift, float tint, GPUShaderEffect::Kind kind)
    {
        auto function = GPUShaderCompiler::compile(shiftingEffect, "shift", GPUShaderStage::fragment);
        EXPECT_TRUE(function) << (function ? "" : function.error().description);
        return { *function, kind, { shift, tint }, { double(shift), 0 } };
    }

    // Red up to x = 30 points, blue beyond, reaching 20 points past the
    // view's right edge (into the margin a layer effect gets).
    static void drawHalves(GraphicsContext& context)
    {
        context.setFillColor(Color::rgb(1, 0, 0));
        context.fillRect({ 0, 0, 30, 20 });
        context.setFillColor(Color::rgb(0, 0, 1));
        context.fillRect({ 30, 0, 40, 20 });
    }
};

TEST_F(GPUShaderEffectRendererTest, ALayerEffectSamplesItsMarginAndAColourEffectItsPixel)
{
    auto renderer = GPUShaderEffectRenderer::make(device);
    ASSERT_TRUE(renderer) << renderer.error().description;
    // 50 × 20 points at scale 2; the layer effect reads 10 points to the right.
    auto shifted = (*renderer)->render(effect(10, 1, GPUShaderEffect::Kind::layer), { 50, 20 }, 2, drawHalves);
    ASSERT_TRUE(shifted) << shifted.error().description;
    EXPECT_EQ(shifted->pixelWidth(), 100);
    EXPECT_EQ(shifted->pixelHeight(), 40);
    EXPECT_EQ(GPUShaderEffectRenderer::marginPixels(effect(10, 1, GPUShaderEffect::Kind::layer), 2), (Size { 20, 0 }));
    // The red half ends 10 points early; the last pixels read the margin's blue.
    EXPECT_EQ(shifted->pixelAt(38, 20), (PixelRGBA8 { 255, 0, 0, 255 }));
    EXPECT_EQ(shifted->pixelAt(42, 20), (PixelRGBA8 { 0, 0, 255, 255 }));
    EXPECT_EQ(shifted->pixelAt(99, 20), (PixelRGBA8 { 0, 0, 255, 255 }));

    // A colour effect has no margin; its arguments reach the function in order.
    auto tinted = (*renderer)->render(effect(0, 0.5f, GPUShaderEffect::Kind::color), { 50, 20 }, 1, drawHalves);
    ASSERT_TRUE(tinted);
    EXPECT_NEAR(tinted->pixelAt(5, 10).r, 128, 1);
    EXPECT_EQ(tinted->pixelAt(45, 10).b, 128);

    // Drawn straight into a context, as the image would be; the mesh of a
    // smooth view may be drawn at a lower scale.
    auto bitmap = BitmapContext::make(100, 40, 2);
    ASSERT_TRUE((*renderer)->draw(effect(10, 1, GPUShaderEffect::Kind::layer), { 50, 20 }, 2, drawHalves, *bitmap, bitmap->bounds(), 0.5));
    EXPECT_EQ(bitmap->pixelAt(30, 20), (PixelRGBA8 { 255, 0, 0, 255 }));
    EXPECT_EQ(bitmap->pixelAt(60, 20), (PixelRGBA8 { 0, 0, 255, 255 }));
}

TEST_F(GPUShaderEffectRendererTest, RefusalsAndGPUFailuresAreErrors)
{
    auto renderer = GPUShaderEffectRenderer::make(device);
    ASSERT_TRUE(renderer);
    const auto good = effect(0, 1, GPUShaderEffect::Kind::color);
    auto tooMany = good;
    tooMany.arguments.assign(25, 0);
    EXPECT_FALSE((*renderer)->render(tooMany, { 10, 10 }, 1, drawHalves));
    EXPECT_FALSE((*renderer)->render(good, { 0, 10 }, 1, drawHalves));
    EXPECT_FALSE((*renderer)->render(good, { 10, 10 }, std::nan(""), drawHalves));
    EXPECT_FALSE((*renderer)->render(good, { 1e9, 10 }, 1, drawHalves));
    const struct {
        GPUFaultKind kind;
        std::uint64_t nth;
    } faults[] = {
        { GPUFaultKind::texture, 1 }, { GPUFaultKind::buffer, 1 }, { GPUFaultKind::commandBuffer, 1 },
        { GPUFaultKind::encoder, 1 }, { GPUFaultKind::submission, 1 },
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(int(fault.kind));
        auto fresh = GPUShaderEffectRenderer::make(device);
        ASSERT_TRUE(fresh);
        GPUFaultPlan::failNth(fault.kind, fault.nth);
        EXPECT_FALSE((*fresh)->render(good, { 10, 10 }, 1, drawHalves));
        GPUFaultPlan::reset();
        EXPECT_TRUE((*fresh)->render(good, { 10, 10 }, 1, drawHalves)) << "a later frame recovers";
    }
    GPUFaultPlan::failNth(GPUFaultKind::sampler, 1);
    EXPECT_FALSE(GPUShaderEffectRenderer::make(device));
    GPUFaultPlan::failNth(GPUFaultKind::pipeline, 1);
    EXPECT_FALSE((*GPUShaderEffectRenderer::make(device))->render(good, { 10, 10 }, 1, drawHalves));
}

} // namespace

} // namespace GPUShaderEffectRendererTests
