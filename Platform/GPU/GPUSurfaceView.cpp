/*
 * Runs a delegate's drawing from a repeating timer and shows the images that come back. A tick
 * calls draw(), which reports a changed pixel size and then lets the delegate draw into the
 * current drawable. The drawable's present handler stores the image and marks the changed area,
 * and drawRect() paints the stored image. Timer and handler both watch m_alive, so they leave the
 * view alone once its destructor has begun.
 */
#include "Platform/GPU/GPUSurfaceView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUDrawable.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ImageDifference.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {

// The negated test also catches NaN, which becomes 1 like zero and negative sizes. 100.3 points at
// scale 1.5 are 150.45, so 150 pixels.
double pixelSide(double points, double scale, int limit)
{
    const double pixels = std::round(points * scale);
    if (!(pixels >= 1))
        return 1;
    return std::min(pixels, double(limit));
}

// A box of an image's pixels in the space of `area` (y up), which the image
// is stretched over.
Rect pointsOf(const PixelRect& box, const Image& image, const Rect& area)
{
    // Rows count from the top while y points up, so the box's bottom row gives the lower edge. For
    // a 200 x 100 image over a 100 x 50 area at the origin, rows 10 to 30 become y 35, height 10.
    const double sx = area.width() / std::max(image.pixelWidth(), 1);
    const double sy = area.height() / std::max(image.pixelHeight(), 1);
    return { area.minX() + box.left * sx, area.minY() + (image.pixelHeight() - box.bottom) * sy, (box.right - box.left) * sx,
        (box.bottom - box.top) * sy };
}

} // namespace

GPUSurfaceView::GPUSurfaceView(std::shared_ptr<GPUDevice> device, Rect frame)
    : View(frame)
    , m_device(std::move(device))
{
}

GPUSurfaceView::~GPUSurfaceView()
{
    m_alive.reset(); // a picture that arrives from here on finds no view
    if (m_timer)
        m_timer->invalidate();
    // Waits only after m_alive is gone, so a handler that runs meanwhile returns before touching
    // the members.
    if (m_drawable)
        m_drawable->waitUntilPresented();
}

void GPUSurfaceView::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    updateTimer();
}

void GPUSurfaceView::setPreferredFramesPerSecond(int framesPerSecond)
{
    framesPerSecond = std::clamp(framesPerSecond, 1, 240);
    if (framesPerSecond == m_preferredFramesPerSecond)
        return;
    m_preferredFramesPerSecond = framesPerSecond;
    // The interval is fixed when the timer is scheduled, and updateTimer() keeps an existing
    // timer, so the old one has to go first.
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    updateTimer();
}

void GPUSurfaceView::updateTimer()
{
    if (m_paused) {
        if (m_timer)
            m_timer->invalidate();
        m_timer.reset();
        return;
    }
    if (m_timer)
        return;
    m_timer = RunLoop::main().scheduleTimer(1.0 / m_preferredFramesPerSecond, true, [weak = std::weak_ptr<bool>(m_alive), this](Timer&) {
        if (weak.lock())
            draw();
    });
}

Size GPUSurfaceView::drawableSize() const
{
    // The picture comes back as an Image, so its side limit applies along with the device's.
    const int limit = m_device ? m_device->maximumTextureSide() : Image::maxSide;
    const int side = std::min(limit, Image::maxSide);
    if (!m_autoResizeDrawable)
        return { pixelSide(m_fixedDrawableSize.width, 1, side), pixelSide(m_fixedDrawableSize.height, 1, side) };
    const double scale = window() ? window()->backingScale() : 1;
    return { pixelSide(bounds().size.width, scale, side), pixelSide(bounds().size.height, scale, side) };
}

std::shared_ptr<GPUDrawable> GPUSurfaceView::currentDrawable()
{
    if (!m_device)
        return nullptr;
    // Tested before the size, so a drawable with a frame in flight is kept even when the view has
    // been resized.
    if (m_drawable && m_drawable->isBusy())
        return nullptr;
    const Size size = drawableSize();
    if (!m_drawable || m_drawable->width() != int(size.width) || m_drawable->height() != int(size.height)) {
        m_drawable = GPUDrawable::make(m_device, int(size.width), int(size.height), bounds().size);
        if (!m_drawable)
            return nullptr;
        m_drawable->setPresentHandler([weak = std::weak_ptr<bool>(m_alive), this](const Image& image) {
            if (!weak.lock())
                return;
            // Compared before m_presented is overwritten. Without an earlier picture there is no
            // box, and the whole view is redrawn.
            const auto changed = m_presented ? changedPixels(*m_presented, image) : std::optional<PixelRect> {};
            m_presented = image;
            if (changed)
                setNeedsDisplayInRect(pointsOf(*changed, image, bounds()));
            else
                setNeedsDisplay(true);
        });
    }
    return m_drawable;
}

void GPUSurfaceView::draw()
{
    if (!m_delegate)
        return;
    const Size size = drawableSize();
    // The delegate hears of a new size before it draws at it.
    if (size != m_lastDrawableSize) {
        m_lastDrawableSize = size;
        m_delegate->surfaceViewDrawableSizeWillChange(*this, size);
    }
    m_delegate->drawInSurfaceView(*this);
    // Still null if the delegate has never obtained a drawable.
    if (m_presentsSynchronously && m_drawable)
        m_drawable->waitUntilPresented();
}

void GPUSurfaceView::clearPresentedImage()
{
    m_presented.reset();
    setNeedsDisplay(true);
}

void GPUSurfaceView::drawRect(Rect)
{
    if (!m_presented)
        return;
    if (auto* context = GraphicsContext::current())
        context->drawImage(*m_presented, bounds());
}

void GPUSurfaceView::viewDidMoveToWindow()
{
    View::viewDidMoveToWindow();
    setNeedsDisplay(true);
}

} // namespace platform
