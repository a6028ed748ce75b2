/*
 * Draws small pictures through the GPU wrappers and checks the resulting pixels, along with the
 * errors and null results that refused steps give. GPURenderTest supplies a blending pipeline,
 * render targets and a complete draw with read-back; GPUFragmentTest builds on it for fragment
 * constants, sampling and a drawable. A draw follows one order: pipeline and pass first, then
 * encoder state, the draw call, endEncoding, and commit before the pixels are examined.
 * GPUFaultPlan is armed just before the call that should fail, because a planned failure hits the
 * next creation of that kind.
 */
#include "Platform/GPU/GPUBuffer.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUCommandQueue.h"
#include "Platform/GPU/GPUDrawable.h"
#include "Platform/GPU/GPURenderEncoder.h"
#include "Platform/GPU/GPURenderPipeline.h"
#include "Platform/GPU/GPUSamplerState.h"
#include "Platform/GPU/GPUShaderCompiler.h"
#include "Platform/GPU/GPUTexture.h"
#include "tests/Support/GPUTestSupport.h"

#include <cstring>

namespace GPURenderTests {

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

// Mirrors the shader's std430 struct: a vec4 aligns to 16 bytes, so the colour starts at byte 16,
// after 8 bytes of position. Without the padding the shader would take its colour from the wrong
// floats.
struct Vertex {
    float x, y, padding[2];
    float r, g, b, a;
};
// The shader steps 32 bytes per array element, so another size would misplace each vertex after
// the first.
static_assert(sizeof(Vertex) == 32);

class GPURenderTest : public GPUTest {
protected:
    // With an even width, x = 0 in clip space falls on the border between columns 19 and 20, so no
    // pixel is half covered by the left half.
    static constexpr int width = 40;
    static constexpr int height = 30;

    // Passes on the result of make unexamined, so that a test can ask for a sample count the
    // device refuses. The count must equal that of the texture the pipeline draws into.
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
        // Red 1 at alpha 0.5 over black gives 1 × 0.5 + 0 × 0.5 = 0.5, which is stored as about
        // 128.
        descriptor.colorAttachment.sourceRGBBlendFactor = GPUBlendFactor::sourceAlpha;
        descriptor.colorAttachment.destinationRGBBlendFactor = GPUBlendFactor::oneMinusSourceAlpha;
        // Alpha has its own source factor: 0.5 × 1 + 1 × 0.5 = 1 keeps the picture opaque. With
        // sourceAlpha here it would be 0.25 + 0.5 = 0.75, about 191 instead of 255.
        descriptor.colorAttachment.sourceAlphaBlendFactor = GPUBlendFactor::one;
        descriptor.colorAttachment.destinationAlphaBlendFactor = GPUBlendFactor::oneMinusSourceAlpha;
        return GPURenderPipeline::make(device, descriptor);
    }

    // Usage is renderTarget alone, which the sampling test relies on when it expects the encoder
    // to refuse such a texture as a fragment input.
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
        // A fatal gtest assertion can't be used in a function that returns a value, so a failure
        // yields an empty vector, which the caller's size check then catches.
        if (!made)
            return {};
        // The two triangles share the diagonal from (-1, -1) to (0, 1) without overlapping. A
        // pixel blended twice would reach 0.75 red, so the test would notice an overlap at the
        // pixels it reads.
        const Vertex red[] = {
            { -1, -1, {}, 1, 0, 0, 0.5f }, { 0, -1, {}, 1, 0, 0, 0.5f }, { 0, 1, {}, 1, 0, 0, 0.5f },
            { -1, -1, {}, 1, 0, 0, 0.5f }, { 0, 1, {}, 1, 0, 0, 0.5f }, { -1, 1, {}, 1, 0, 0, 0.5f },
        };
        auto vertices = device->makeBuffer(sizeof red, red);
        auto target = texture(1);
        GPURenderPassDescriptor pass;
        // With several samples the drawing goes to a multisample texture and is resolved into
        // target; with one sample it goes to target directly. Either way the single-sample target
        // holds the final picture, so the copy below needs no second case.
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
        // Encoding has to end before the copy is recorded in the same command buffer, and the copy
        // comes after the pass so that it sees the stored or resolved pixels.
        encoder->endEncoding();
        // Rows are packed without gaps at 4 bytes a pixel: 40 × 30 × 4 = 4800 bytes.
        auto readBack = device->makeBuffer(std::size_t(width) * height * 4);
        commandBuffer->copyTextureToBuffer(target, readBack);
        commandBuffer->commit();
        // The buffer's contents are valid for the CPU only once the GPU has finished the copy, so
        // the wait must precede the memcpy.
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
    // The shaders compile as they do for the other counts, so the refusal comes from making the
    // pipeline.
    EXPECT_FALSE(pipeline(3));
}

TEST_F(GPURenderTest, TrianglesBlendOverTheClearAndResolve)
{
    for (const int samples : { 1, 4 }) {
        SCOPED_TRACE(samples);
        const auto bytes = drawLeftHalf(samples);
        ASSERT_EQ(bytes.size(), std::size_t(width) * height * 4);
        // Byte address of a pixel's red channel; (3, 15) gives (15 × 40 + 3) × 4 = 2412.
        auto pixel = [&](int x, int y) { return &bytes[(std::size_t(y) * width + x) * 4]; };
        // Half red over black, opaque; the right half stays the clear colour.
        for (const int y : { 0, height / 2, height - 1 }) {
            // Columns 3 and 37 lie well away from the edge at column 20, so both sample counts
            // must give the same values. The tolerance of 1 allows 127.5 to round either way.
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
    // The planned failure is used up by the call above, so the same request now succeeds.
    EXPECT_TRUE(pipeline(1));

    auto queue = device->makeCommandQueue();
    GPURenderPassDescriptor pass;
    pass.texture = texture(1);
    GPUFaultPlan::failNth(GPUFaultKind::encoder, 1);
    EXPECT_EQ(GPURenderEncoder::make(queue->makeCommandBuffer(), pass), nullptr);
    // A multisample texture needs a resolve target, and a plain one must not resolve.
    GPURenderPassDescriptor unresolved;
    // No resolveTexture is set, and that alone makes this pass invalid.
    unresolved.texture = texture(4);
    EXPECT_EQ(GPURenderEncoder::make(queue->makeCommandBuffer(), unresolved), nullptr);
    pass.storeAction = GPUStoreAction::multisampleResolve;
    EXPECT_EQ(GPURenderEncoder::make(queue->makeCommandBuffer(), pass), nullptr);
}

// One triangle over the whole target, without vertex buffers.
constexpr const char* coveringVertex = R"(#version 450
void main()
{
    vec2 corner = vec2(float((gl_VertexIndex << 1) & 2), float(gl_VertexIndex & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Paints the colour its constants give.
constexpr const char* constantFragment = R"(#version 450
layout(push_constant) uniform Constants { vec4 color; } constants;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = constants.color; }
)";

// Samples texture 0 across the target's width, along its middle row.
constexpr const char* samplingFragment = R"(#version 450
layout(binding = 0) uniform sampler2D picture;
layout(push_constant) uniform Constants { float width; } constants;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(picture, vec2(gl_FragCoord.x / constants.width, 0.5)); }
)";

class GPUFragmentTest : public GPURenderTest {
protected:
    // Blending and sample count stay at their defaults. The format is a parameter because a
    // drawable's texture has a format of its own, which the pipeline must match.
    ErrorOr<std::shared_ptr<GPURenderPipeline>> covering(const char* fragmentSource, GPUPixelFormat format)
    {
        auto vertex = GPUShaderCompiler::compile(coveringVertex, "cover", GPUShaderStage::vertex);
        auto fragment = GPUShaderCompiler::compile(fragmentSource, "fragment", GPUShaderStage::fragment);
        EXPECT_TRUE(vertex && fragment);
        GPURenderPipelineDescriptor descriptor;
        descriptor.vertexFunction = *vertex;
        descriptor.fragmentFunction = *fragment;
        descriptor.colorAttachment.pixelFormat = format;
        return GPURenderPipeline::make(device, descriptor);
    }

    // The first row of a texture drawn by the sampling function over an
    // 8 × 1 target, reading `texture` with `sampler`.
    std::vector<std::uint8_t> sampledRow(const std::shared_ptr<GPUTexture>& picture, const std::shared_ptr<GPUSamplerState>& sampler)
    {
        auto made = covering(samplingFragment, GPUPixelFormat::rgba8Unorm);
        EXPECT_TRUE(made);
        GPUTextureDescriptor descriptor;
        descriptor.width = 8;
        descriptor.height = 1;
        descriptor.usage = GPUTextureUsage::renderTarget;
        GPURenderPassDescriptor pass;
        pass.texture = device->makeTexture(descriptor);
        auto queue = device->makeCommandQueue();
        auto commandBuffer = queue->makeCommandBuffer();
        auto encoder = GPURenderEncoder::make(commandBuffer, pass);
        encoder->setRenderPipeline(*made);
        // Hides the fixture's width of 40: the shader divides by the real target width, so the
        // first pixel centre samples at 0.5 / 8 = 0.0625.
        const float width = 8;
        EXPECT_TRUE(encoder->setFragmentBytes(&width, sizeof width));
        EXPECT_TRUE(encoder->setFragmentTexture(picture, 0));
        EXPECT_TRUE(encoder->setFragmentSamplerState(sampler, 0));
        // Indices 0, 1 and 2 become the corners (-1, -1), (3, -1) and (-1, 3), a triangle that
        // contains the whole clip square.
        encoder->drawPrimitives(GPUPrimitiveType::triangle, 0, 3);
        encoder->endEncoding();
        commandBuffer->commit();
        auto bytes = queue->readBytes(*pass.texture);
        EXPECT_TRUE(bytes);
        return bytes ? *bytes : std::vector<std::uint8_t> {};
    }
};

TEST_F(GPUFragmentTest, FragmentConstantsPaintTheDrawablesTexture)
{
    auto made = covering(constantFragment, GPUDrawable::texturePixelFormat);
    ASSERT_TRUE(made) << made.error().description;
    auto drawable = GPUDrawable::make(device, 6, 4, { 3, 2 });
    ASSERT_NE(drawable, nullptr);
    std::optional<Image> picture;
    // The handler writes to a local by reference, so the test has to wait for presentation before
    // it reads picture or returns.
    drawable->setPresentHandler([&](const Image& image) { picture = image; });
    auto queue = device->makeCommandQueue();
    auto commandBuffer = queue->makeCommandBuffer();
    GPURenderPassDescriptor pass;
    pass.texture = drawable->texture();
    ASSERT_NE(pass.texture, nullptr);
    auto encoder = GPURenderEncoder::make(commandBuffer, pass);
    ASSERT_NE(encoder, nullptr);
    encoder->setRenderPipeline(*made);
    const float orange[4] = { 1, 0.5f, 0, 1 };
    EXPECT_TRUE(encoder->setFragmentBytes(orange, sizeof orange));
    const std::vector<std::uint8_t> tooMany(129, 0);
    // A refused call must leave the earlier constants in place, since the draw below is still
    // expected to come out orange.
    EXPECT_FALSE(encoder->setFragmentBytes(tooMany.data(), tooMany.size())) << "beyond the 128 bytes of constants";
    encoder->drawPrimitives(GPUPrimitiveType::triangle, 0, 3);
    encoder->endEncoding();
    // Presentation is tied to this command buffer, so it is requested after the encoder ends and
    // before the commit.
    drawable->present(*commandBuffer);
    commandBuffer->commit();
    drawable->waitUntilPresented();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 6);
    // Red first in the picture, whatever order the texture keeps.
    for (const auto& [x, y] : { std::pair { 0, 0 }, { 5, 3 }, { 3, 2 } })
        EXPECT_EQ(picture->pixelAt(x, y), (PixelRGBA8 { 255, 128, 0, 255 })) << x << "," << y;

    // The drawable's texture and the pipeline fail as their plans say.
    GPUFaultPlan::failNth(GPUFaultKind::texture, 1);
    // The drawable itself is still made; the failure shows as a null texture.
    EXPECT_EQ(GPUDrawable::make(device, 6, 4, { 3, 2 })->texture(), nullptr);
    GPUFaultPlan::failNth(GPUFaultKind::pipeline, 1);
    EXPECT_FALSE(covering(constantFragment, GPUDrawable::texturePixelFormat));
}

TEST_F(GPUFragmentTest, AnUploadedImageIsSampledWithOrWithoutFiltering)
{
    // Black then white, one pixel each.
    auto image = Image::make(2, 1, { 0, 0, 0, 255, 255, 255, 255, 255 });
    ASSERT_TRUE(image);
    auto picture = device->makeTexture(*image);
    ASSERT_NE(picture, nullptr);
    GPUSamplerDescriptor linear;
    linear.minFilter = GPUSamplerFilter::linear;
    linear.magFilter = GPUSamplerFilter::linear;
    const auto filtered = sampledRow(picture, device->makeSamplerState(linear));
    // A default descriptor filters by nearest texel, as the hard step from 0 to 255 below
    // requires.
    const auto nearest = sampledRow(picture, device->makeSamplerState({}));
    ASSERT_EQ(filtered.size(), 32u);
    ASSERT_EQ(nearest.size(), 32u);
    // Pixel centres at x = 0.5 ... 7.5 of 8 land at 2x/8 − 0.5 in the texture.
    const int expected[8] = { 0, 0, 32, 96, 159, 223, 255, 255 };
    for (int x = 0; x < 8; ++x) {
        // Pixel 2 lands at 2 × 2.5 / 8 − 0.5 = 0.125, so it is 0.125 × 255 ≈ 32. Pixels 0 and 7
        // fall outside the two texel centres and must clamp; wrapping round would mix in the
        // opposite colour.
        EXPECT_NEAR(filtered[std::size_t(x) * 4], expected[x], 2) << x;
        EXPECT_EQ(nearest[std::size_t(x) * 4], x < 4 ? 0 : 255) << x;
    }

    // Each piece fails as its plan says: the sampler, the texture, the
    // upload's staging buffer; and a texture that was not made for sampling
    // is refused by the encoder.
    GPUFaultPlan::failNth(GPUFaultKind::sampler, 1);
    EXPECT_EQ(device->makeSamplerState(linear), nullptr);
    GPUFaultPlan::failNth(GPUFaultKind::texture, 1);
    EXPECT_EQ(device->makeTexture(*image), nullptr);
    GPUFaultPlan::failNth(GPUFaultKind::buffer, 1);
    EXPECT_EQ(device->makeTexture(*image), nullptr);
    // The picture is 2 × 1, and replace accepts no image of other dimensions.
    EXPECT_FALSE(picture->replace(*Image::make(1, 1, { 0, 0, 0, 0 }))) << "a different size";
    auto commandBuffer = device->makeCommandQueue()->makeCommandBuffer();
    GPURenderPassDescriptor pass;
    pass.texture = texture(1);
    auto encoder = GPURenderEncoder::make(commandBuffer, pass);
    EXPECT_FALSE(encoder->setFragmentTexture(pass.texture, 0)) << "a render target only";
    // The picture itself was accepted in slot 0 earlier, so here the index is the reason for the
    // refusal; valid slots are 0 to 3.
    EXPECT_FALSE(encoder->setFragmentTexture(picture, 4)) << "beyond the four slots";
    encoder->endEncoding();
}

} // namespace

} // namespace GPURenderTests
