/*
 * Encodes each water frame into one command buffer: drops go into the current height field when
 * there are some, a wave step goes from previous and current into next, and next is coloured into
 * the drawable's pixels. The fields come from resize, which has to succeed once before drawFrame
 * does any work. drawFrame collects the drops, encodes, commits and only then rotates the three
 * textures, so a frame that fails while encoding leaves the fields in their old roles. The drop
 * buffer is reused between frames, which is why encoding can block on the last committed frame.
 */
#include "Frameworks/HVBrandingKit/Water/HVWaterRenderer.h"

#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterUniforms.h"
#include "Platform/GPU/GPUBuffer.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUCommandQueue.h"
#include "Platform/GPU/GPUComputeEncoder.h"
#include "Platform/GPU/GPUComputePipeline.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUDrawable.h"
#include "Platform/GPU/GPUShaderLibrary.h"
#include "Platform/GPU/GPUTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hv {

namespace {

using Failure = HVWaterRendererFailure;

// makeColorRampBuffer uploads the colours as raw bytes, 1024 × 16 = 16384 of them, so a change in
// the record's size has to stop the build instead of shifting the entries on the GPU.
static_assert(sizeof(HVWaterColor) == 16);

// The shader library among the framework's resources.
constexpr const char* libraryName = "default";
constexpr const char* libraryExtension = "metallib";
// As the render kernel's pixelsPerRun.
constexpr std::int64_t renderPixelsPerThread = 8;

// What a pass reads: the uniforms, then two words of its own.
struct PassConstants {
    HVWaterUniforms uniforms;
    // The drop pass puts the first cell of its box in these two words and the render pass puts the
    // drawable's width and height there; the step pass sends the uniforms alone.
    std::uint32_t passX = 0;
    std::uint32_t passY = 0;
};

// The cells the drops can reach: the first cell and the size of the box,
// within the grid; one cell when no drop reaches any. Worked out in floating
// point and clamped before anything becomes a whole number.
struct CellBox {
    std::uint32_t x = 0, y = 0, width = 1, height = 1;
};

// On a 100 × 60 grid a drop at (10.5, 20) with radius 2 spans x from 8 to 13 and y from 18 to 22,
// giving the box at (8, 18) of size 6 × 5. Both grid sides must be at least 1, or the clamps below
// get an upper limit under their lower one; resize sees to that.
CellBox cellsReachedBy(const std::vector<HVWaterDrop>& drops, HVWaterSimulationSize grid)
{
    // The box starts inside out, with its minimum past the grid and its maximum at -1, so the
    // first usable drop sets all four sides. If none does, the minimum stays above the maximum
    // after clamping and the one-cell default is returned; a 1 × 1 grid gives that same cell.
    double minX = grid.width, minY = grid.height, maxX = -1, maxY = -1;
    for (const auto& drop : drops) {
        const double r = drop.radius;
        // Written as !(r > 0) so that a NaN radius is skipped along with zero and negative ones.
        // An infinite radius passes, and the clamps cut it to the whole grid.
        if (!(r > 0) || !std::isfinite(drop.position.x) || !std::isfinite(drop.position.y))
            continue;
        minX = std::min(minX, std::floor(drop.position.x - r));
        minY = std::min(minY, std::floor(drop.position.y - r));
        maxX = std::max(maxX, std::ceil(drop.position.x + r));
        maxY = std::max(maxY, std::ceil(drop.position.y + r));
    }
    // A drop wholly off the grid is pulled to the nearest edge: at x = -10 with radius 2 the span
    // -12 to -8 becomes column 0 alone.
    minX = std::clamp(minX, 0.0, double(grid.width - 1));
    minY = std::clamp(minY, 0.0, double(grid.height - 1));
    maxX = std::clamp(maxX, 0.0, double(grid.width - 1));
    maxY = std::clamp(maxY, 0.0, double(grid.height - 1));
    if (maxX < minX || maxY < minY)
        return {};
    // Both ends of the span belong to the box, hence the + 1 in each size.
    return { std::uint32_t(minX), std::uint32_t(minY), std::uint32_t(maxX - minX + 1), std::uint32_t(maxY - minY + 1) };
}

} // namespace

HVWaterRenderer::HVWaterRenderer(std::shared_ptr<platform::GPUDevice> device)
    : m_device(std::move(device))
{
}

HVWaterRenderer::~HVWaterRenderer()
{
    waitForFrameInFlight();
}

// Both ways to fail use the same case: a missing resource carries a fixed text, a library that
// does not open carries the device's own description.
std::variant<std::shared_ptr<platform::GPUShaderLibrary>, Failure> HVWaterRenderer::makeDefaultLibrary(platform::GPUDevice& device)
{
    const auto path = HVBrandingResources::resourcePath(libraryName, libraryExtension);
    if (!path)
        return Failure(Failure::DefaultLibraryUnavailable { "The shader library default.metallib is not among the framework's resources." });
    auto library = device.makeLibrary(*path);
    if (!library)
        return Failure(Failure::DefaultLibraryUnavailable { library.error().description });
    return *library;
}

// The kernel's name goes into both failures, so the caller can tell which of the four pipelines
// stopped make.
std::variant<std::shared_ptr<platform::GPUComputePipeline>, Failure> HVWaterRenderer::makePipeline(const char* functionName,
    const platform::GPUShaderLibrary& library, platform::GPUDevice& device)
{
    const auto function = library.function(functionName);
    if (!function)
        return Failure(Failure::FunctionUnavailable { functionName });
    auto pipeline = device.makeComputePipeline(*function);
    if (!pipeline)
        return Failure(Failure::PipelineCreationFailed { functionName, pipeline.error().description });
    return *pipeline;
}

// A failure at any stage destroys the half-built renderer through its unique_ptr; the destructor
// then finds no frame in flight and does not block.
HVWaterRenderer::Made HVWaterRenderer::make(std::shared_ptr<platform::GPUDevice> device)
{
    if (!device)
        return Failure(Failure::MetalUnavailable {});
    std::unique_ptr<HVWaterRenderer> renderer(new HVWaterRenderer(device));
    renderer->m_commandQueue = device->makeCommandQueue();
    if (!renderer->m_commandQueue)
        return Failure(Failure::CommandQueueUnavailable {});
    auto library = makeDefaultLibrary(*device);
    if (auto* failure = std::get_if<Failure>(&library))
        return *failure;
    const auto& shaders = *std::get<std::shared_ptr<platform::GPUShaderLibrary>>(library);
    // Each kernel name is paired with the address of the member it fills. The renderer is already
    // on the heap, so these addresses hold for the whole loop.
    const std::pair<const char*, std::shared_ptr<platform::GPUComputePipeline>*> pipelines[] = {
        { "hvWaterClear", &renderer->m_clearPipeline },
        { "hvWaterAddDrops", &renderer->m_addDropsPipeline },
        { "hvWaterStep", &renderer->m_stepPipeline },
        { "hvWaterRender", &renderer->m_renderPipeline },
    };
    for (const auto& [name, slot] : pipelines) {
        auto made = makePipeline(name, shaders, *device);
        if (auto* failure = std::get_if<Failure>(&made))
            return *failure;
        *slot = std::get<std::shared_ptr<platform::GPUComputePipeline>>(std::move(made));
    }
    return renderer;
}

void HVWaterRenderer::waitForFrameInFlight()
{
    if (m_frameInFlight) {
        m_frameInFlight->waitUntilCompleted();
        // Letting go of the finished command buffer makes a second call return at once.
        m_frameInFlight.reset();
    }
}

// Starts one thread per cell of the texture, so the encoder needs its pipeline and bindings set
// before the call.
void HVWaterRenderer::dispatchThreads(const platform::GPUTexture& texture, platform::GPUComputeEncoder& encoder)
{
    // The group is the pipeline's own (its execution width by the threads a
    // group allows over it); the counts round up and the kernels check bounds.
    encoder.dispatchThreads({ std::uint32_t(texture.width()), std::uint32_t(texture.height()), 1 });
}

std::optional<Failure> HVWaterRenderer::resize(HVWaterSimulationSize size)
{
    // Sides of zero or less become 1, which gives every field a cell and keeps width - 1 and
    // height - 1 from going negative in cellsReachedBy.
    size.width = std::max(size.width, 1);
    size.height = std::max(size.height, 1);
    // Asking for the same size again keeps the running wave: nothing is remade and nothing is
    // cleared.
    if (m_heightTextures && size == m_simulationSize)
        return std::nullopt;
    platform::GPUTextureDescriptor descriptor;
    descriptor.pixelFormat = platform::GPUPixelFormat::r32Float;
    descriptor.width = size.width;
    descriptor.height = size.height;
    descriptor.usage = platform::GPUTextureUsage::shaderRead | platform::GPUTextureUsage::shaderWrite;
    // The set is built aside and moved in only when all three textures exist, so a failure on the
    // third cannot leave fields of mixed sizes.
    HVWaterHeightTextures made;
    for (auto* slot : { &made.previous, &made.current, &made.next }) {
        *slot = m_device->makeTexture(descriptor);
        if (!*slot)
            return Failure(Failure::TextureAllocationFailed { size.width, size.height });
    }
    // The old fields may still be read by the frame in flight; that frame's
    // command buffer keeps them until it has finished.
    m_heightTextures = std::move(made);
    // The size changes together with the textures it describes, since the drop box and the
    // uniforms are worked out from it. If the clear below fails, the new fields and size stay in
    // place.
    m_simulationSize = size;
    return clearHeightFields();
}

std::optional<Failure> HVWaterRenderer::clearHeightFields()
{
    if (!m_heightTextures)
        return std::nullopt;
    auto commandBuffer = m_commandQueue->makeCommandBuffer();
    if (!commandBuffer)
        return Failure(Failure::CommandBufferUnavailable {});
    auto encoder = commandBuffer->makeComputeEncoder();
    if (!encoder)
        return Failure(Failure::CommandEncoderUnavailable {});
    encoder->setComputePipeline(m_clearPipeline);
    // One encoder serves all three dispatches, with slot 0 rebound before each.
    for (const auto& texture : { m_heightTextures->previous, m_heightTextures->current, m_heightTextures->next }) {
        encoder->setTexture(texture, 0);
        dispatchThreads(*texture, *encoder);
    }
    encoder->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    // The error is read after the wait because the GPU's result is not known until the command
    // buffer has completed.
    if (const auto error = commandBuffer->error())
        return Failure(Failure::CommandFailed { error->description });
    return std::nullopt;
}

// Pending drops go first and the schedule fills what is left: with 120 pending there is room for
// 8, with 130 the room is 0 and the list is cut to the first 128.
std::vector<HVWaterDrop> HVWaterRenderer::makeFrameDrops(std::vector<HVWaterDrop> pendingDrops, const HVWaterConfiguration& configuration,
    double elapsedTime)
{
    m_schedule.updateDropFrequencyState(configuration.dropFrequency);
    // The subtraction is done in signed numbers: 128 - 130 has to give -2, which becomes 0, where
    // unsigned sizes would wrap to a huge room.
    const std::int64_t room = std::max<std::int64_t>(0, std::int64_t(maximumDropsPerFrame) - std::int64_t(pendingDrops.size()));
    auto scheduled = m_schedule.scheduledDrops(configuration, elapsedTime, room, m_simulationSize);
    pendingDrops.insert(pendingDrops.end(), scheduled.begin(), scheduled.end());
    // This cut is what keeps the copy in encodeSimulation within m_dropBuffer, which holds exactly
    // maximumDropsPerFrame records.
    if (pendingDrops.size() > maximumDropsPerFrame)
        pendingDrops.resize(maximumDropsPerFrame);
    return pendingDrops;
}

std::optional<Failure> HVWaterRenderer::encodeSimulation(platform::GPUCommandBuffer& commandBuffer, const HVWaterHeightTextures& textures,
    const HVWaterConfiguration& configuration, const std::vector<HVWaterDrop>& drops)
{
    // The uniforms carry the real drop count here; drawFrame makes a second set with a count of 0
    // for the render pass.
    const auto uniforms = HVWaterUniforms::make(configuration, m_simulationSize, std::int64_t(drops.size()));
    if (!drops.empty()) {
        auto encoder = commandBuffer.makeComputeEncoder();
        if (!encoder)
            return Failure(Failure::CommandEncoderUnavailable {});
        // The drop records travel with the pass's encoding; without room for
        // them the pass cannot be encoded.
        if (!m_dropBuffer)
            m_dropBuffer = m_device->makeBuffer(maximumDropsPerFrame * sizeof(HVWaterDrop));
        if (!m_dropBuffer)
            return Failure(Failure::CommandEncoderUnavailable {});
        // The last frame may still be reading the shared drop buffer, so the wait has to come
        // before the copy, or that frame could pick up this frame's drops.
        waitForFrameInFlight();
        std::memcpy(m_dropBuffer->contents(), drops.data(), drops.size() * sizeof(HVWaterDrop));
        // Only the cells the drops reach: a frame's few drops cost little.
        const CellBox box = cellsReachedBy(drops, m_simulationSize);
        // Thread positions start at zero whatever the box, so its first cell has to travel with
        // the constants.
        const PassConstants constants { uniforms, box.x, box.y };
        encoder->setComputePipeline(m_addDropsPipeline);
        encoder->setTexture(textures.current, 0);
        encoder->setBuffer(m_dropBuffer, 0, 0);
        encoder->setBytes(&constants, sizeof constants);
        encoder->dispatchThreads({ box.width, box.height, 1 });
        encoder->endEncoding();
    }
    // The step is encoded after the drops in the same command buffer, so this frame's drops are
    // already in the current field when the wave reads it.
    auto encoder = commandBuffer.makeComputeEncoder();
    if (!encoder)
        return Failure(Failure::CommandEncoderUnavailable {});
    encoder->setComputePipeline(m_stepPipeline);
    encoder->setTexture(textures.previous, 0);
    encoder->setTexture(textures.current, 1);
    encoder->setTexture(textures.next, 2);
    encoder->setBytes(&uniforms, sizeof uniforms);
    dispatchThreads(*textures.next, *encoder);
    encoder->endEncoding();
    return std::nullopt;
}

std::optional<Failure> HVWaterRenderer::makeColorRampBuffer(const HVWaterColorRamp& ramp)
{
    HVWaterColorRamp normalized(ramp.normalizedStopsForRendering());
    // The comparison uses normalized stops, so two ramps that normalize to the same stops share
    // one table and an unchanged ramp costs no upload.
    if (m_colorRampBuffer && m_colorRampBufferSource == normalized)
        return std::nullopt;
    const auto colors = normalized.sampledColors(colorTableEntryCount);
    auto buffer = m_device->makeBuffer(colors.size() * sizeof(HVWaterColor), colors.data());
    if (!buffer)
        return Failure(Failure::ColorRampBufferAllocationFailed { colorTableEntryCount });
    // A frame in flight that reads the old table keeps it until it has finished.
    m_colorRampBuffer = std::move(buffer);
    // The source is recorded only once its buffer exists. After a failed allocation the old buffer
    // and source still match, and the next call with the new ramp tries again.
    m_colorRampBufferSource = std::move(normalized);
    return std::nullopt;
}

std::optional<Failure> HVWaterRenderer::drawFrame(const HVWaterConfiguration& configuration, std::vector<HVWaterDrop> pendingDrops,
    double elapsedTime, const std::shared_ptr<platform::GPUDrawable>& drawable)
{
    // Without a drawable or fields the frame counts as a success and ends before makeFrameDrops,
    // so the schedule never sees this elapsedTime.
    if (!drawable)
        return std::nullopt;
    if (!m_heightTextures)
        return std::nullopt;
    auto commandBuffer = m_commandQueue->makeCommandBuffer();
    if (!commandBuffer)
        return Failure(Failure::CommandBufferUnavailable {});
    const auto drops = makeFrameDrops(std::move(pendingDrops), configuration, elapsedTime);
    // This copy fixes the roles of the three textures for the frame and serves as the source of
    // the rotation at the end.
    const HVWaterHeightTextures textures = *m_heightTextures;
    // From here on a failure abandons the command buffer uncommitted: no texture changes role and
    // m_lastFrameDrops keeps its old value, though the schedule has already been asked for this
    // frame's drops.
    if (auto failure = encodeSimulation(*commandBuffer, textures, configuration, drops))
        return failure;
    // The render pass reads the uniforms and, after them, the drawable's size.
    const PassConstants constants { HVWaterUniforms::make(configuration, m_simulationSize, 0), std::uint32_t(drawable->width()),
        std::uint32_t(drawable->height()) };
    if (auto failure = makeColorRampBuffer(configuration.colorRamp))
        return failure;
    auto encoder = commandBuffer->makeComputeEncoder();
    if (!encoder)
        return Failure(Failure::CommandEncoderUnavailable {});
    encoder->setComputePipeline(m_renderPipeline);
    // Colouring reads the field the step has just written, so a drop shows in the same frame that
    // stamps it.
    encoder->setTexture(textures.next, 0);
    encoder->setBytes(&constants, sizeof constants);
    encoder->setBuffer(m_colorRampBuffer, 0, 1);
    encoder->setBuffer(drawable->pixels(), 0, 2);
    // The render kernel colours a run of eight pixels of a row per thread.
    const auto runs = std::uint32_t((std::int64_t(drawable->width()) + renderPixelsPerThread - 1) / renderPixelsPerThread);
    // A drawable 1001 pixels wide gets (1001 + 7) / 8 = 126 threads per row, the last with a
    // single pixel to colour.
    encoder->dispatchThreads({ runs, std::uint32_t(drawable->height()), 1 });
    encoder->endEncoding();

    // Presenting is tied to this command buffer, so it has to be requested before the commit.
    drawable->present(*commandBuffer);
    commandBuffer->commit();
    m_frameInFlight = std::move(commandBuffer);
    m_lastFrameDrops = drops;

    // If A, B and C were previous, current and next, the following frame gets B, C and A: the
    // oldest field becomes the one to overwrite. Reading from the copy makes the order of these
    // assignments irrelevant.
    m_heightTextures->previous = textures.current;
    m_heightTextures->current = textures.next;
    m_heightTextures->next = textures.previous;
    return std::nullopt;
}

} // namespace hv
