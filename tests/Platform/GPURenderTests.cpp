#include "Platform/GPU/GPUBuffer.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUCommandQueue.h"
#include "Platform/GPU/GPURenderEncoder.h"
#include "Platform/GPU/GPURenderPipeline.h"
#include "Platform/GPU/GPUShaderCompiler.h"
#include "Platform/GPU/GPUTexture.h"
#include "tests/Support/GPUTestSupport.h"

#include <cstring>

using namespace platform;

namespace {

// Vertices pulled from buffer 0: position xy, 8 bytes of padding, colour rgba.
constexpr const char* pullingVertex = R"(#version 450
struct Vertex { vec2 position; vec4 color; };
layout(std430, binding = 8) readonly buffer Vertices { Vertex vertices[]; };
layout(location = 0) out vec4 color;
void main()
{
    gl_Position = vec4(vertices[gl_VertexIndex].position, 0.0, 1.0);
    color = vertices[gl_VertexIndex].color;
}
)";

constexpr const char* passingFragment = R"(#version 450
layout(location = 0) in vec4 color;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = color; }
)";

struct Vertex {
    float x, y, padding[2];
    float r, g, b, a;
};
static_assert(sizeof(Vertex) == 32);

class GPURenderTest : public GPUTest {
protected:
    static constexpr int width = 40;
    static constexpr int height = 30;

    ErrorOr<std::shared_ptr<GPURenderPipeline>> pipeline(int samples)
    {
        auto vertex = GPUShaderCompiler::compile(pullingVertex, "pull", GPUShaderStage::vertex);
        auto fragment = GPUShaderCompiler::compile(passingFragment, "pass", GPUShaderStage::fragment);
        EXPECT_TRUE(vertex && fragment);
        GPURenderPipelineDescriptor descriptor;
        descriptor.vertexFunction = *vertex;
        descriptor.fragmentFunction = *fragment;
        descriptor.rasterSampleCount = samples;
        descriptor.colorAttachment.pixelFormat = GPUPixelFormat::rgba8Unorm;
        descriptor.colorAttachment.blendingEnabled = true;
        descriptor.colorAttachment.sourceRGBBlendFactor = GPUBlendFactor::sourceAlpha;
        descriptor.colorAttachment.destinationRGBBlendFactor = GPUBlendFactor::oneMinusSourceAlpha;
        descriptor.colorAttachment.sourceAlphaBlendFactor = GPUBlendFactor::one;
        descriptor.colorAttachment.destinationAlphaBlendFactor = GPUBlendFactor::oneMinusSourceAlpha;
        return GPURenderPipeline::make(device, descriptor);
    }

    std::shared_ptr<GPUTexture> texture(int samples)
    {
        GPUTextureDescriptor descriptor;
        descriptor.pixelFormat = GPUPixelFormat::rgba8Unorm;
        descriptor.width = width;
        descriptor.height = height;
        descriptor.usage = GPUTextureUsage::renderTarget;
        descriptor.sampleCount = samples;
        return device->makeTexture(descriptor);
    }

    // The left half of the picture as two triangles in half-transparent red
    // over a clear of opaque black; the read-back pixels, top row first.
    std::vector<std::uint8_t> drawLeftHalf(int samples)
    {
        auto made = pipeline(samples);
        EXPECT_TRUE(made) << (made ? "" : made.error().description);
        if (!made)
            return {};
        const Vertex red[] = {
            { -1, -1, {}, 1, 0, 0, 0.5f }, { 0, -1, {}, 1, 0, 0, 0.5f }, { 0, 1, {}, 1, 0, 0, 0.5f },
            { -1, -1, {}, 1, 0, 0, 0.5f }, { 0, 1, {}, 1, 0, 0, 0.5f }, { -1, 1, {}, 1, 0, 0, 0.5f },
        };
        auto vertices = device->makeBuffer(sizeof red, red);
        auto target = texture(1);
        GPURenderPassDescriptor pass;
        pass.texture = samples > 1 ? texture(samples) : target;
        pass.resolveTexture = samples > 1 ? target : nullptr;
        pass.storeAction = samples > 1 ? GPUStoreAction::multisampleResolve : GPUStoreAction::store;
        pass.clearColor = { 0, 0, 0, 1 };
        auto queue = device->makeCommandQueue();
        auto commandBuffer = queue->makeCommandBuffer();
        auto encoder = GPURenderEncoder::make(commandBuffer, pass);
        EXPECT_NE(encoder, nullptr);
        if (!encoder)
            return {};
        encoder->setRenderPipeline(*made);
        encoder->setVertexBuffer(vertices, 0, 0);
        encoder->drawPrimitives(GPUPrimitiveType::triangle, 0, 6);
        encoder->endEncoding();
        auto readBack = device->makeBuffer(std::size_t(width) * height * 4);
        commandBuffer->copyTextureToBuffer(target, readBack);
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
        EXPECT_EQ(commandBuffer->status(), GPUCommandBuffer::Status::completed);
        std::vector<std::uint8_t> bytes(readBack->length());
        std::memcpy(bytes.data(), readBack->contents(), bytes.size());
        return bytes;
    }
};

TEST_F(GPURenderTest, TheSoftwareDeviceOffersOneAndFourSamples)
{
    EXPECT_TRUE(GPURenderPipeline::deviceSupportsSampleCount(*device, 1));
    EXPECT_TRUE(GPURenderPipeline::deviceSupportsSampleCount(*device, 4));
    EXPECT_FALSE(GPURenderPipeline::deviceSupportsSampleCount(*device, 3));
    EXPECT_FALSE(pipeline(3));
}

TEST_F(GPURenderTest, TrianglesBlendOverTheClearAndResolve)
{
    for (const int samples : { 1, 4 }) {
        SCOPED_TRACE(samples);
        const auto bytes = drawLeftHalf(samples);
        ASSERT_EQ(bytes.size(), std::size_t(width) * height * 4);
        auto pixel = [&](int x, int y) { return &bytes[(std::size_t(y) * width + x) * 4]; };
        // Half red over black, opaque; the right half stays the clear colour.
        for (const int y : { 0, height / 2, height - 1 }) {
            EXPECT_NEAR(pixel(3, y)[0], 128, 1);
            EXPECT_EQ(pixel(3, y)[1], 0);
            EXPECT_EQ(pixel(3, y)[3], 255);
            EXPECT_EQ(pixel(width - 3, y)[0], 0);
            EXPECT_EQ(pixel(width - 3, y)[3], 255);
        }
    }
}

TEST_F(GPURenderTest, RefusedPipelinesAndEncodersAreReported)
{
    GPUFaultPlan::failNth(GPUFaultKind::pipeline, 1);
    EXPECT_FALSE(pipeline(1));
    EXPECT_TRUE(pipeline(1));

    auto queue = device->makeCommandQueue();
    GPURenderPassDescriptor pass;
    pass.texture = texture(1);
    GPUFaultPlan::failNth(GPUFaultKind::encoder, 1);
    EXPECT_EQ(GPURenderEncoder::make(queue->makeCommandBuffer(), pass), nullptr);
    // A multisample texture needs a resolve target, and a plain one must not resolve.
    GPURenderPassDescriptor unresolved;
    unresolved.texture = texture(4);
    EXPECT_EQ(GPURenderEncoder::make(queue->makeCommandBuffer(), unresolved), nullptr);
    pass.storeAction = GPUStoreAction::multisampleResolve;
    EXPECT_EQ(GPURenderEncoder::make(queue->makeCommandBuffer(), pass), nullptr);
}

} // namespace
