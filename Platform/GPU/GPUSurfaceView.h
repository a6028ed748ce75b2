#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/View.h"

#include <memory>
#include <optional>

namespace platform {

class GPUDevice;
class GPUDrawable;
class Timer;

// A view that shows what the GPU draws. While it is not paused a timer on the
// main run loop asks its delegate to draw at the preferred frame rate; the
// delegate draws into the current drawable and presents it, and the picture
// read back from the GPU is drawn in the view's bounds like any image. At
// most one frame is in flight: while the last presented frame has not come
// back there is no current drawable. [main thread]
class HV_EXPORT GPUSurfaceView : public View {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        // The drawable size (pixels) changes; `size` is the new one.
        virtual void surfaceViewDrawableSizeWillChange(GPUSurfaceView& view, Size size) = 0;
        virtual void drawInSurfaceView(GPUSurfaceView& view) = 0;
    };

    explicit GPUSurfaceView(std::shared_ptr<GPUDevice> device, Rect frame = {});
    ~GPUSurfaceView() override;

    const std::shared_ptr<GPUDevice>& device() const { return m_device; }
    // Non-owning; the owner clears it before it goes.
    void setDelegate(Delegate* delegate) { m_delegate = delegate; }

    bool isPaused() const { return m_paused; }
    void setPaused(bool paused);
    int preferredFramesPerSecond() const { return m_preferredFramesPerSecond; }
    // Limited to 1...240.
    void setPreferredFramesPerSecond(int framesPerSecond);

    // The size in pixels. While the drawable resizes with the view (the
    // default): the bounds times the window's backing scale (1 outside a
    // window); otherwise the size last set, whatever the view's size (the
    // picture is stretched over the bounds). Each side is rounded and limited
    // to 1...the device's largest texture side.
    Size drawableSize() const;
    bool autoResizeDrawable() const { return m_autoResizeDrawable; }
    void setAutoResizeDrawable(bool on) { m_autoResizeDrawable = on; }
    // Used while the drawable does not resize with the view.
    void setDrawableSize(Size pixels) { m_fixedDrawableSize = pixels; }
    // Null without a device, while the last frame is in flight, or when the
    // drawable cannot be made.
    std::shared_ptr<GPUDrawable> currentDrawable();

    // Waits for each presented frame before the draw returns, so the picture
    // is there at once (headless runs on scripted time).
    void setPresentsSynchronously(bool on) { m_presentsSynchronously = on; }
    // Asks the delegate to draw one frame now, paused or not.
    void draw();
    // The picture last presented; none before the first.
    const std::optional<Image>& presentedImage() const { return m_presented; }
    // Forgets the picture, so the view shows nothing until the next frame.
    void clearPresentedImage();

    void drawRect(Rect dirtyRect) override;
    void viewDidMoveToWindow() override;

private:
    void updateTimer();

    std::shared_ptr<GPUDevice> m_device;
    Delegate* m_delegate = nullptr; // non-owning
    bool m_paused = true;
    int m_preferredFramesPerSecond = 60;
    bool m_presentsSynchronously = false;
    std::shared_ptr<Timer> m_timer;
    std::shared_ptr<GPUDrawable> m_drawable;
    Size m_lastDrawableSize;
    bool m_autoResizeDrawable = true;
    Size m_fixedDrawableSize { 1, 1 };
    std::optional<Image> m_presented;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true); // watched by presentation handlers
};

} // namespace platform
