/*
 * Runs compute kernels on the software device and checks what reaches buffers and textures, how
 * command buffers complete or fail, and how a process ends while it still holds GPU objects. Work
 * takes one path: a queue makes a command buffer, its encoder takes the pipeline, the resources
 * and the dispatch, and after endEncoding the command buffer is committed. A test that reads a
 * buffer's contents calls makeWritesVisibleToHost before the commit and waits for completion after
 * it. GPUFaultPlan and the default device are shared by the whole process, so tests that change
 * them have to mind what they leave behind.
 */
#include "Platform/GPU/GPUBuffer.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUCommandQueue.h"
#include "Platform/GPU/GPUComputeEncoder.h"
#include "Platform/GPU/GPUComputePipeline.h"
#include "Platform/GPU/GPUShaderCompiler.h"
#include "Platform/GPU/GPUTexture.h"
#include "tests/Platform/ScopedEnvironment.h"
#include "tests/Support/GPUTestSupport.h"

#include <cstring>
#include <thread>

namespace GPUComputeTests {

using namespace platform;

namespace {

// Writes each cell's number (row × width + column + 1) into buffer 0 and a
// colour into texture 0, only inside the grid the constants name.
constexpr const char* numberingKernel = R"(#version 450
layout(local_size_x_id = 0, local_size_y_id = 1) in;
layout(push_constant) uniform Grid { uint width; uint height; } grid;
layout(std430, binding = 8) writeonly buffer Cells { uint cells[]; };
layout(binding = 0, rgba8) uniform writeonly image2D picture;
void main()
{
    uvec2 cell = gl_GlobalInvocationID.xy;
    if (cell.x >= grid.width || cell.y >= grid.height)
        return;
    cells[cell.y * grid.width + cell.x] = cell.y * grid.width + cell.x + 1u;
    imageStore(picture, ivec2(cell), vec4(1.0, 0.5, 0.0, 1.0));
}
)";

class GPUComputeTest : public GPUTest {
protected:
    // Asks for a fresh compile on each call, so a test that needs one pipeline across several
    // dispatches takes it once and holds on to it.
    std::shared_ptr<GPUComputePipeline> numberingPipeline()
    {
        auto function = GPUShaderCompiler::compile(numberingKernel, "numbering", GPUShaderStage::compute);
        EXPECT_TRUE(function) << (function ? "" : function.error().description);
        auto pipeline = device->makeComputePipeline(*function);
        EXPECT_TRUE(pipeline) << (pipeline ? "" : pipeline.error().description);
        return *pipeline;
    }

    // Numbers a 13 × 7 grid; the buffer has room for one more cell.
    std::shared_ptr<GPUCommandBuffer> encodeNumbering(GPUCommandQueue& queue, const std::shared_ptr<GPUBuffer>& cells,
        const std::shared_ptr<GPUTexture>& picture)
    {
        auto commandBuffer = queue.makeCommandBuffer();
        auto encoder = commandBuffer->makeComputeEncoder();
        encoder->setComputePipeline(numberingPipeline());
        // The last argument is the slot. Buffer slot 0 is binding 8 in the kernel, and slot 2 is
        // binding 10 in the word kernel further down, while texture slot 0 is binding 0.
        encoder->setBuffer(cells, 0, 0);
        encoder->setTexture(picture, 0);
        // Width, then height, in the order of the kernel's Grid block. They have to agree with the
        // size dispatched below, because the kernel uses the width to work out each cell's index
        // and both to know where to stop.
        const std::uint32_t grid[2] = { 13, 7 };
        encoder->setBytes(grid, sizeof grid);
        // The size counts threads, not groups. It is rounded up to whole groups, so threads beyond
        // the grid may run, and the kernel's own bounds check makes them return without writing.
        encoder->dispatchThreads({ 13, 7, 1 });
        encoder->endEncoding();
        return commandBuffer;
    }

    std::shared_ptr<GPUTexture> picture()
    {
        GPUTextureDescriptor descriptor;
        descriptor.width = 13;
        descriptor.height = 7;
        // The kernel's imageStore needs shaderWrite, and reading the picture back through the
        // queue needs copySource.
        descriptor.usage = GPUTextureUsage::shaderWrite | GPUTextureUsage::copySource;
        return device->makeTexture(descriptor);
    }
};

TEST_F(GPUComputeTest, TheDeviceIsTheSoftwareOneWithValidationOn)
{
    EXPECT_TRUE(device->isSoftware());
    EXPECT_GE(device->maximumTextureSide(), 4096);
    EXPECT_TRUE(GPUValidation::isEnabled());
}

TEST_F(GPUComputeTest, ADispatchCoversItsGridAndNothingMoreAndReadsBack)
{
    auto queue = device->makeCommandQueue();
    // 91 cells and one spare, 92 words or 368 bytes. The spare word starts as zero and shows
    // whether anything was written past the grid.
    auto cells = device->makeBuffer((13 * 7 + 1) * 4);
    auto target = picture();
    auto commandBuffer = encodeNumbering(*queue, cells, target);
    // Recorded before the commit so that it is part of the submitted work. Waiting only tells that
    // the work is over; this is what lets the host read the results through contents().
    commandBuffer->makeWritesVisibleToHost();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    EXPECT_EQ(commandBuffer->status(), GPUCommandBuffer::Status::completed);
    const auto* numbers = static_cast<const std::uint32_t*>(cells->contents());
    // Numbers run row by row from 1, so the last cell, column 12 of row 6, holds 6 * 13 + 12 + 1 =
    // 91.
    for (std::uint32_t i = 0; i < 13 * 7; ++i)
        ASSERT_EQ(numbers[i], i + 1);
    EXPECT_EQ(numbers[13 * 7], 0u) << "the groups round up, the kernel stops at the grid";

    auto image = queue->readImage(*target);
    ASSERT_TRUE(image) << image.error().description;
    EXPECT_EQ(image->pixelWidth(), 13);
    // The far corner is read, so a picture filled short in either direction fails. The 0.5 written
    // to green is 127.5 of 255 and is stored as 128.
    EXPECT_EQ(image->pixelAt(12, 6), (PixelRGBA8 { 255, 128, 0, 255 }));
}

TEST_F(GPUComputeTest, EachDispatchMayChooseItsThreadGroup)
{
    auto queue = device->makeCommandQueue();
    auto pipeline = numberingPipeline();
    // Runs the numbering once with the given group and returns the final status with a copy of the
    // 92 words. The pipeline is shared between the calls, so what it has made for one group size
    // is still there for later ones.
    const auto number = [&](GPUSize group) {
        auto cells = device->makeBuffer((13 * 7 + 1) * 4);
        auto commandBuffer = queue->makeCommandBuffer();
        auto encoder = commandBuffer->makeComputeEncoder();
        encoder->setComputePipeline(pipeline);
        encoder->setBuffer(cells, 0, 0);
        encoder->setTexture(picture(), 0);
        const std::uint32_t grid[2] = { 13, 7 };
        encoder->setBytes(grid, sizeof grid);
        encoder->dispatchThreads({ 13, 7, 1 }, group);
        encoder->endEncoding();
        commandBuffer->makeWritesVisibleToHost();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
        std::vector<std::uint32_t> numbers(13 * 7 + 1);
        // Copied out because the buffer is released when the lambda returns.
        std::memcpy(numbers.data(), cells->contents(), numbers.size() * 4);
        return std::pair { commandBuffer->status(), numbers };
    };
    // The last element stays 0: it is the spare cell, which no group shape may write.
    std::vector<std::uint32_t> expected(13 * 7 + 1);
    for (std::uint32_t i = 0; i < 13 * 7; ++i)
        expected[i] = i + 1;
    // Groups that divide the grid, groups that do not, one thread, the default.
    for (const GPUSize group : { GPUSize { 1, 1, 1 }, GPUSize { 4, 2, 1 }, GPUSize { 13, 7, 1 }, GPUSize { 32, 1, 1 }, pipeline->threadGroup() }) {
        // A 4 x 2 group does not divide the grid: 13 columns need 4 groups and 7 rows need 4, so
        // 16 x 8 = 128 threads run for 91 cells. The numbers must come out the same as with 1 x 1
        // groups, where no thread is left over.
        SCOPED_TRACE(std::to_string(group.width) + "x" + std::to_string(group.height));
        const auto [status, numbers] = number(group);
        EXPECT_EQ(status, GPUCommandBuffer::Status::completed);
        EXPECT_EQ(numbers, expected);
    }

    // A group the device cannot run, or a kernel the device will not compile
    // for it, fails the command buffer and runs nothing.
    EXPECT_FALSE(pipeline->supportsThreadGroup({ 0, 1, 1 }));
    // The kernel lets only the x and y sizes be chosen, through its constants 0 and 1. Its z size
    // is fixed at 1, so a group of depth 2 cannot be made.
    EXPECT_FALSE(pipeline->supportsThreadGroup({ 4, 4, 2 }));
    EXPECT_FALSE(pipeline->supportsThreadGroup({ 4096, 4096, 1 }));
    for (const GPUSize group : { GPUSize { 0, 1, 1 }, GPUSize { 4096, 4096, 1 } }) {
        const auto [status, numbers] = number(group);
        EXPECT_EQ(status, GPUCommandBuffer::Status::failed);
        // A buffer that is still zero throughout shows that the failed dispatch ran nothing at
        // all, not just a part of the grid.
        EXPECT_EQ(numbers, std::vector<std::uint32_t>(13 * 7 + 1, 0));
    }
    // The 8 x 8 group has not been used so far, so the next dispatch has to make a pipeline for it
    // and meets the fault. The fault is then spent, and since the failure is not remembered, the
    // same group succeeds on the second try.
    GPUFaultPlan::failNth(GPUFaultKind::pipeline, 1);
    EXPECT_EQ(number({ 8, 8, 1 }).first, GPUCommandBuffer::Status::failed);
    EXPECT_EQ(number({ 8, 8, 1 }).first, GPUCommandBuffer::Status::completed) << "a refused group is tried again";
    EXPECT_EQ(number({ 4, 2, 1 }).first, GPUCommandBuffer::Status::completed) << "a group once made is kept";
}

TEST_F(GPUComputeTest, CompletionHandlersRunOnTheMainLoopInCommitOrder)
{
    auto queue = device->makeCommandQueue();
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        auto commandBuffer = encodeNumbering(*queue, device->makeBuffer((13 * 7 + 1) * 4), picture());
        // The handler holds `order` by reference, so the test must not return before the handlers
        // have run; `i` is copied, as the loop moves on before then.
        commandBuffer->addCompletedHandler([&order, i](GPUCommandBuffer& done) {
            EXPECT_EQ(done.status(), GPUCommandBuffer::Status::completed);
            order.push_back(i);
        });
        commandBuffer->commit();
    }
    // Holds even if the GPU has finished already, because nothing has run the main loop since the
    // commits.
    EXPECT_TRUE(order.empty()) << "handlers wait for the main run loop";
    ASSERT_TRUE(runMainLoopUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<int> { 0, 1, 2, 3 }));
}

TEST_F(GPUComputeTest, ARefusedSubmissionFailsTheBufferAndStillCallsItsHandler)
{
    auto queue = device->makeCommandQueue();
    // Only the commit counts as a submission, so encoding below goes through untouched and the
    // fault waits for it.
    GPUFaultPlan::failNth(GPUFaultKind::submission, 1);
    auto commandBuffer = encodeNumbering(*queue, device->makeBuffer((13 * 7 + 1) * 4), picture());
    std::optional<Error> seen;
    commandBuffer->addCompletedHandler([&](GPUCommandBuffer& done) { seen = done.error(); });
    commandBuffer->commit();
    // The failure is known as soon as commit returns, without a wait. The handler still arrives
    // through the main loop, as it does after success.
    EXPECT_EQ(commandBuffer->status(), GPUCommandBuffer::Status::failed);
    ASSERT_TRUE(runMainLoopUntil([&] { return seen.has_value(); }));
    EXPECT_EQ(seen->description, "The GPU refused the submitted work.");
}

TEST_F(GPUComputeTest, TheFaultPlanFailsTheNthCallOfAKind)
{
    // Counting starts with this call, so the first buffer is made, the second fails and the third
    // is made again: the plan hits a single call.
    GPUFaultPlan::failNth(GPUFaultKind::buffer, 2);
    EXPECT_TRUE(device->makeBuffer(16));
    EXPECT_FALSE(device->makeBuffer(16));
    EXPECT_TRUE(device->makeBuffer(16));
    // Unlike failNth this stays in force for call after call until the reset.
    GPUFaultPlan::failAll(GPUFaultKind::texture);
    EXPECT_FALSE(picture());
    EXPECT_FALSE(picture());
    GPUFaultPlan::reset();
    EXPECT_TRUE(picture());
    // With no fault planned any more, the device itself refuses an empty buffer and, below, a
    // texture one texel wider than its limit.
    EXPECT_FALSE(device->makeBuffer(0));
    GPUTextureDescriptor huge;
    huge.width = device->maximumTextureSide() + 1;
    EXPECT_FALSE(device->makeTexture(huge));
}

TEST_F(GPUComputeTest, TheQueueTakesWorkFromSeveralThreads)
{
    auto queue = device->makeCommandQueue();
    // Made before the second thread starts and used by both. The device, the queue and the
    // pipeline are shared, while each command buffer and its encoder stay on the thread that made
    // them.
    auto pipeline = numberingPipeline();
    const auto submitSome = [&] {
        for (int i = 0; i < 10; ++i) {
            auto commandBuffer = queue->makeCommandBuffer();
            auto encoder = commandBuffer->makeComputeEncoder();
            encoder->setComputePipeline(pipeline);
            encoder->setBuffer(device->makeBuffer((13 * 7 + 1) * 4), 0, 0);
            encoder->setTexture(picture(), 0);
            const std::uint32_t grid[2] = { 13, 7 };
            encoder->setBytes(grid, sizeof grid);
            encoder->dispatchThreads({ 13, 7, 1 });
            encoder->endEncoding();
            commandBuffer->commit();
            commandBuffer->waitUntilCompleted();
            EXPECT_EQ(commandBuffer->status(), GPUCommandBuffer::Status::completed);
        }
    };
    std::thread other(submitSome);
    // The test's own thread submits as well, so two rounds of ten overlap. The join afterwards has
    // to come before the queue and the pipeline go out of scope, as the other thread uses them by
    // reference.
    submitSome();
    other.join();
}

// Buffer 0's words as texels, doubled plus one into buffer 1's; buffer 2
// (a storage buffer) gets the texel counts both show.
constexpr const char* wordTexelKernel = R"(#version 450
layout(local_size_x_id = 0, local_size_y_id = 1) in;
layout(binding = 16, r32ui) uniform readonly uimageBuffer source;
layout(binding = 17, r32ui) uniform writeonly uimageBuffer target;
layout(std430, binding = 10) writeonly buffer Counts { uint counts[]; };
void main()
{
    int i = int(gl_GlobalInvocationID.x);
    if (i == 0) {
        counts[0] = uint(imageSize(source));
        counts[1] = uint(imageSize(target));
    }
    if (i < imageSize(source) && i < imageSize(target))
        imageStore(target, i, uvec4(imageLoad(source, i).x * 2u + 1u));
}
)";

TEST_F(GPUComputeTest, ABufferIsAlsoSeenAsWholeWordTexels)
{
    auto function = GPUShaderCompiler::compile(wordTexelKernel, "wordTexels", GPUShaderStage::compute);
    ASSERT_TRUE(function) << function.error().description;
    auto pipeline = device->makeComputePipeline(*function);
    ASSERT_TRUE(pipeline) << pipeline.error().description;
    std::uint32_t words[10];
    // Sets both the top and the bottom byte of a word, so a view that dropped part of the 32 bits
    // would be noticed: word 3 is 0x03000003 and has to come back as 0x06000007.
    for (std::uint32_t i = 0; i < 10; ++i)
        words[i] = 0x01000000u * i + i;
    auto source = device->makeBuffer(sizeof words, words);
    // Three bytes past the last whole word: outside the texels, untouched.
    auto target = device->makeBuffer(sizeof words + 3);
    auto counts = device->makeBuffer(2 * 4);
    auto queue = device->makeCommandQueue();
    auto commandBuffer = queue->makeCommandBuffer();
    auto encoder = commandBuffer->makeComputeEncoder();
    encoder->setComputePipeline(*pipeline);
    // Binding works the same for either view. The kernel sees slots 0 and 1 as texels at bindings
    // 16 and 17, and slot 2 as a storage buffer at binding 10.
    encoder->setBuffer(source, 0, 0);
    encoder->setBuffer(target, 0, 1);
    encoder->setBuffer(counts, 0, 2);
    // Sixteen threads for ten words: threads 10 to 15 lie outside both views, and the kernel's
    // size check keeps them from loading or storing.
    encoder->dispatchThreads({ 16, 1, 1 });
    encoder->endEncoding();
    commandBuffer->makeWritesVisibleToHost();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    ASSERT_EQ(commandBuffer->status(), GPUCommandBuffer::Status::completed);
    const auto* shownCounts = static_cast<const std::uint32_t*>(counts->contents());
    EXPECT_EQ(shownCounts[0], 10u);
    // The target has 43 bytes, and 43 / 4 rounds down to 10 texels, the same as the source's 40 /
    // 4.
    EXPECT_EQ(shownCounts[1], 10u);
    std::uint32_t written[10];
    std::memcpy(written, target->contents(), sizeof written);
    for (std::uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(written[i], words[i] * 2 + 1) << i;
    // Steps over the 40 bytes of words to the three that belong to no texel. They are combined
    // with OR, so a single check fails if one of them was written.
    const auto* tail = static_cast<const std::uint8_t*>(target->contents()) + sizeof words;
    EXPECT_EQ(tail[0] | tail[1] | tail[2], 0);
}

TEST_F(GPUComputeTest, ShaderSourceThatDoesNotCompileSaysWhy)
{
    const auto function = GPUShaderCompiler::compile("#version 450\nvoid main() { nonsense; }\n", "broken", GPUShaderStage::compute);
    ASSERT_FALSE(function);
    // The undeclared name has to turn up in the description, which shows that the compiler's own
    // message is passed on.
    EXPECT_NE(function.error().description.find("nonsense"), std::string::npos) << function.error().description;
}

TEST(GPUDeviceChoice, NoneHidesEveryDeviceAndAFaultedDeviceIsNone)
{
    {
        ScopedEnvironment none("HV_GPU_DEVICE", "none");
        // The variable takes effect when the default device is made, so a change of it needs a
        // reset before the next systemDefault call.
        GPUDevice::resetSystemDefault();
        EXPECT_FALSE(GPUDevice::systemDefault());
    }
    ScopedEnvironment software("HV_GPU_DEVICE", "software");
    GPUDevice::resetSystemDefault();
    GPUFaultPlan::failNth(GPUFaultKind::device, 1);
    EXPECT_FALSE(GPUDevice::systemDefault());
    // The one planned fault was spent by the call above. This one is empty because the failed
    // result is kept, and only the reset below leads to a new attempt.
    EXPECT_FALSE(GPUDevice::systemDefault()) << "made once per process until reset";
    GPUDevice::resetSystemDefault();
    EXPECT_TRUE(GPUDevice::systemDefault());
    // Leaves neither a fault plan nor a device made here to the tests that follow.
    GPUFaultPlan::reset();
    GPUDevice::resetSystemDefault();
}

// A process-wide cache made before the device (a framework's renderer, a
// sprite sheet) keeps its GPU objects until the process exits, after the
// loader's layers and the driver have torn themselves down: the process
// still ends as it asked, not with a crash in the driver.
TEST(GPUAtExit, ObjectsKeptPastTheDriverLetTheProcessEndAsItAsked)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process, with none of this one's devices
    // One idle object and one whose work was committed but not waited for, so that releasing
    // either at exit is put to the test.
    struct Kept {
        std::shared_ptr<GPUBuffer> buffer;
        std::shared_ptr<GPUCommandBuffer> inFlight;
    };
    // The statement runs in a child process that has to end with code 7. Code 3 marks a missing
    // device and a crash ends the process by a signal, so neither passes for success. std::exit is
    // needed because it runs the destructors of static objects, which _exit would skip, and those
    // destructors are what is tested here.
    EXPECT_EXIT(
        {
            static Kept kept; // made before the device, so destroyed after the driver's own objects
            ::setenv("HV_GPU_DEVICE", "software", 1);
            ::setenv("HV_TEST", "1", 1); // the validation layers, which crashed first
            GPUDevice::resetSystemDefault();
            const auto device = GPUDevice::systemDefault();
            if (!device)
                std::exit(3);
            kept.buffer = device->makeBuffer(64);
            kept.inFlight = device->makeCommandQueue()->makeCommandBuffer();
            kept.inFlight->commit();
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

} // namespace

} // namespace GPUComputeTests
