/*
 * Draws a GPU view by hand and checks what its delegate is offered and which picture comes out.
 * Each draw() reaches the delegate, which asks the view for its current drawable, asks a command
 * buffer to present it and commits. The picture then appears in presentedImage(), once the main
 * loop has run or, for a synchronous view, before draw() returns. The view gets its delegate by
 * address, so a delegate must live as long as the view may call it.
 */
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUCommandQueue.h"
#include "Platform/GPU/GPUDrawable.h"
#include "Platform/GPU/GPURenderEncoder.h"
#include "Platform/GPU/GPUSurfaceView.h"
#include "Platform/GPU/GPUTexture.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/Window.h"
#include "tests/Support/GPUTestSupport.h"

namespace GPUSurfaceViewTests {

using namespace platform;

namespace {

// Presents each drawable it gets without drawing into it.
class PresentingDelegate : public GPUSurfaceView::Delegate {
public:
    explicit PresentingDelegate(std::shared_ptr<GPUCommandQueue> queue) : m_queue(std::move(queue)) { }

    void surfaceViewDrawableSizeWillChange(GPUSurfaceView&, Size size) override { sizes.push_back(size); }
    void drawInSurfaceView(GPUSurfaceView& view) override
    {
        auto drawable = view.currentDrawable();
        // No drawable is an ordinary outcome here: it is how the view holds back a second frame,
        // and the count lets a test see it.
        if (!drawable) {
            ++missed;
            return;
        }
        auto commandBuffer = m_queue->makeCommandBuffer();
        // The request to present goes into the buffer before the commit, which hands the buffer
        // over with all that it holds.
        drawable->present(*commandBuffer);
        commandBuffer->commit();
        // Kept so that a test can wait for the GPU to finish this very frame.
        last = commandBuffer;
        ++presented;
    }

    std::vector<Size> sizes;
    std::shared_ptr<GPUCommandBuffer> last;
    int presented = 0;
    int missed = 0;

private:
    std::shared_ptr<GPUCommandQueue> m_queue;
};

// Clears each drawable it gets to one colour and presents it.
struct ClearingDelegate : GPUSurfaceView::Delegate {
    ClearingDelegate(std::shared_ptr<GPUCommandQueue> queue, GPUClearColor colour) : queue(std::move(queue)), colour(colour) { }
    void surfaceViewDrawableSizeWillChange(GPUSurfaceView&, Size) override { }
    void drawInSurfaceView(GPUSurfaceView& view) override
    {
        auto drawable = view.currentDrawable();
        if (!drawable)
            return;
        auto commandBuffer = queue->makeCommandBuffer();
        GPURenderPassDescriptor pass;
        pass.texture = drawable->texture();
        pass.clearColor = colour;
        // The pass encodes no drawing; starting it with a clear colour and ending it is enough to
        // fill the texture.
        GPURenderEncoder::make(commandBuffer, pass)->endEncoding();
        drawable->present(*commandBuffer);
        commandBuffer->commit();
    }
    std::shared_ptr<GPUCommandQueue> queue;
    GPUClearColor colour;
};

using GPUSurfaceViewTest = GPUTest;

TEST_F(GPUSurfaceViewTest, OneFrameInFlightAtMost)
{
    auto view = std::make_shared<GPUSurfaceView>(device, Rect { { 0, 0 }, { 40, 30 } });
    PresentingDelegate delegate(device->makeCommandQueue());
    view->setDelegate(&delegate);
    view->draw();
    ASSERT_EQ(delegate.presented, 1);
    delegate.last->waitUntilCompleted();
    // Finished on the GPU, but its picture has not reached the main loop yet.
    view->draw();
    EXPECT_EQ(delegate.missed, 1);
    ASSERT_TRUE(runMainLoopUntil([&] { return view->presentedImage().has_value(); }));
    // The view is in no window, and its 40 points give 40 pixels.
    EXPECT_EQ(view->presentedImage()->pixelWidth(), 40);
    // The picture has now been delivered, and that, not completion on the GPU, makes a drawable
    // available again.
    view->draw();
    EXPECT_EQ(delegate.presented, 2);
    view->setDelegate(nullptr);
}

TEST_F(GPUSurfaceViewTest, TheDrawableFollowsTheWindowsScaleWithinLimits)
{
    Window window(Rect { { 0, 0 }, { 50, 20 } }, 2);
    auto view = std::make_shared<GPUSurfaceView>(device);
    window.setContentView(view);
    EXPECT_EQ(view->drawableSize(), (Size { 100, 40 }));
    view->setFrameSize({ 0, 1e9 });
    // A width of 0 is raised to 1 pixel, and 2e9 pixels of height are cut to the smaller of the
    // device's and the image's limits.
    EXPECT_EQ(view->drawableSize(), (Size { 1, double(std::min(device->maximumTextureSide(), Image::maxSide)) }));
    PresentingDelegate delegate(device->makeCommandQueue());
    view->setDelegate(&delegate);
    view->setFrameSize({ 50, 20 });
    view->setPresentsSynchronously(true);
    view->draw();
    EXPECT_TRUE(view->presentedImage()) << "a synchronous view has its picture at once";
    // The delegate came after the clamped size, so it hears only of the return to 50 × 20 points,
    // which is 100 × 40 pixels.
    EXPECT_EQ(delegate.sizes, (std::vector<Size> { { 100, 40 } }));
    view->setPreferredFramesPerSecond(1000);
    EXPECT_EQ(view->preferredFramesPerSecond(), 240);
    view->setDelegate(nullptr);
}

TEST_F(GPUSurfaceViewTest, ADrawableSmallerThanTheViewIsStretchedOverIt)
{
    Window window(Rect { { 0, 0 }, { 80, 40 } }, 2);
    auto view = std::make_shared<GPUSurfaceView>(device);
    window.setContentView(view);
    view->setAutoResizeDrawable(false);
    view->setDrawableSize({ 20.4, 9.6 });
    // Fractions go to the nearest whole pixel: 20.4 becomes 20 and 9.6 becomes 10.
    EXPECT_EQ(view->drawableSize(), (Size { 20, 10 })) << "whatever the view's 160 × 80 pixels";
    view->setDrawableSize({ -5, std::nan("") });
    EXPECT_EQ(view->drawableSize(), (Size { 1, 1 }));
    view->setDrawableSize({ 20, 10 });

    ClearingDelegate delegate(device->makeCommandQueue(), { 0, 1, 0, 1 });
    view->setDelegate(&delegate);
    view->setPresentsSynchronously(true);
    view->draw();
    ASSERT_TRUE(view->presentedImage());
    EXPECT_EQ(view->presentedImage()->pixelWidth(), 20);
    EXPECT_EQ(view->presentedImage()->pixelHeight(), 10);
    auto bitmap = BitmapContext::make(160, 80, 2);
    {
        // drawRect() paints into the current context, so the bitmap is made current for just this
        // call.
        CurrentGraphicsContext current(bitmap.get());
        view->drawRect(view->bounds());
    }
    // Two opposite corners and the middle show that 20 × 10 pixels were stretched over all 160 ×
    // 80.
    for (const auto& [x, y] : { std::pair { 1, 1 }, { 158, 78 }, { 80, 40 } })
        EXPECT_EQ(bitmap->pixelAt(x, y), (PixelRGBA8 { 0, 255, 0, 255 })) << x << "," << y;

    // A new size brings a new drawable; when its texture cannot be had there
    // is nothing to draw into.
    view->setDrawableSize({ 30, 10 });
    // Armed right before the drawable is asked for, so that its texture is the one that fails.
    GPUFaultPlan::failNth(GPUFaultKind::texture, 1);
    auto drawable = view->currentDrawable();
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->width(), 30);
    EXPECT_EQ(drawable->texture(), nullptr);
    view->setDelegate(nullptr);
}

} // namespace

TEST_F(GPUSurfaceViewTest, AFrameMarksForDisplayOnlyWhenItsPictureChanged)
{
    Window window(Rect { { 0, 0 }, { 20, 10 } }, 2);
    auto view = std::make_shared<GPUSurfaceView>(device);
    window.setContentView(view);
    ClearingDelegate delegate(device->makeCommandQueue(), {});
    view->setDelegate(&delegate);
    view->setPresentsSynchronously(true);

    // The order matters: each step is compared with the picture that the step before it left
    // behind.
    const struct {
        const char* what;
        GPUClearColor colour;
        Rect marked;
    } steps[] = {
        { "the first picture: all of it", { 0, 1, 0, 1 }, { 0, 0, 20, 10 } },
        { "the same again: nothing", { 0, 1, 0, 1 }, {} },
        { "another colour: all of it", { 1, 0, 0, 1 }, { 0, 0, 20, 10 } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        delegate.colour = step.colour;
        // Drops earlier marks, so that dirtyRect() tells only what this draw added.
        view->setNeedsDisplay(false);
        view->draw();
        EXPECT_EQ(view->dirtyRect(), step.marked);
    }
}

} // namespace GPUSurfaceViewTests
