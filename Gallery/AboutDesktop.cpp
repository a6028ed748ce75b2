/*
 * Plays the part of a window system for the about panel in a bitmap. Making a desktop overrides
 * the main screen, creates the panel's controller and shows its window; after that, pointer events
 * go in through sendPointer and pictures come out of compose. A picture is built from back to
 * front: sky, top strip, window frame, window content, then the flying icons. The icon queries go
 * through the panel's icon button and answer false or zero when there is none.
 */
#include "Gallery/AboutDesktop.h"

#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutIconButton.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Shadow.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/Screen.h"

#include <cmath>

namespace gallery {

namespace {

// A title bar above the window's content, as a desktop draws it.
constexpr double titleBarHeight = 28;

void drawDesktop(platform::GraphicsContext& context, const platform::Rect& area)
{
    const platform::Gradient sky({
        { 0, platform::Color::rgb(0.10, 0.16, 0.30) },
        { 1, platform::Color::rgb(0.36, 0.30, 0.46) },
    });
    // With y up, stop 0 lies at the bottom edge and stop 1 at the top.
    context.drawLinearGradient(sky, { area.midX(), area.minY() }, { area.midX(), area.maxY() });
    // The panel along the top that the work area leaves out.
    const auto work = platform::Screen::main().visibleFrame;
    context.setFillColor(platform::Color::black(0.35));
    // The strip runs from the top of the work area to the top of the picture. On a screen 800
    // points high, make sets a work area 776 high, which leaves 24 points.
    context.fillRect({ area.minX(), work.maxY(), area.width(), area.maxY() - work.maxY() });
}

void drawWindowFrame(platform::GraphicsContext& context, const platform::Rect& content, const std::string& title)
{
    platform::Path frame;
    // One point wider than the content on the left, right and bottom, and taller by the title bar
    // at the top: content of 300 by 200 gets a frame of 302 by 229. The content is drawn over it
    // afterwards and leaves this border showing.
    frame.addRoundedRect({ content.minX() - 1, content.minY() - 1, content.width() + 2, content.height() + titleBarHeight + 1 }, 8, 8);
    context.setFillColor(platform::Color::grey(0.9));
    platform::fillPathWithShadow(context, frame, { { 0, -8 }, 24, platform::Color::black(0.5) });
    platform::ControlDrawing::drawText(context, title, platform::Font::systemFont(13, platform::FontWeight::semibold), platform::Color::grey(0.25),
        { content.minX(), content.maxY(), content.width(), titleBarHeight }, { platform::TextAlignment::center, false, true });
}

} // namespace

std::unique_ptr<AboutDesktop> AboutDesktop::make(hv::HVBrandingProfile profile, platform::Size screen, double scale)
{
    // The override is shared state of the process, which drawDesktop reads back through
    // Screen::main(). It is set before the controller exists, so the window is created and shown
    // under it, and it is in place even when the bitmap then fails.
    platform::Screen::setMainOverride(platform::Screen { { { 0, 0 }, screen }, { 0, 0, screen.width, screen.height - 24 } });
    // Points times scale, rounded to whole pixels: 1280 by 800 at scale 2 makes 2560 by 1600.
    auto frame = platform::BitmapContext::make(static_cast<int>(std::lround(screen.width * scale)), static_cast<int>(std::lround(screen.height * scale)), scale);
    if (!frame)
        return nullptr;
    auto controller = std::make_unique<hv::HVAboutPanelWindowController>(std::move(profile), nullptr, [] {}, [] {}, nullptr, nullptr);
    controller->window()->setBackingScale(scale);
    controller->showWindow();
    return std::unique_ptr<AboutDesktop>(new AboutDesktop(std::move(controller), std::move(frame)));
}

AboutDesktop::AboutDesktop(std::unique_ptr<hv::HVAboutPanelWindowController> controller, std::unique_ptr<platform::BitmapContext> frame)
    : m_controller(std::move(controller))
    , m_frame(std::move(frame))
{
}

bool AboutDesktop::clickIcon()
{
    auto* icon = m_controller->panel()->iconButton();
    return icon && icon->performClick();
}

bool AboutDesktop::burstIsRunning() const
{
    auto* icon = m_controller->panel()->iconButton();
    return icon && icon->coordinator().burst->isRunning();
}

platform::Cursor AboutDesktop::sendPointer(platform::Point point, platform::MouseEventType type, int clickCount)
{
    auto& window = *m_controller->window();
    // A hidden or miniaturized window takes no events. This returns before the press state is
    // touched.
    if (!window.isVisible() || window.isMiniaturized())
        return platform::Cursor::arrow;
    const auto content = window.contentRect();
    // Where the press began decides who gets the drags and the release after it. A press inside
    // the content that is dragged outside still reaches the window; one that began on the desktop
    // and is dragged over the window does not.
    if (type == platform::MouseEventType::leftMouseDown)
        m_pressInWindow = content.contains(point);
    // A press outside the window, and what follows it, belong to the desktop.
    const bool held = type == platform::MouseEventType::leftMouseDragged || type == platform::MouseEventType::leftMouseUp;
    // Plain moves pass this test wherever the pointer is, so the window also hears of moves
    // outside its content.
    if ((held || type == platform::MouseEventType::leftMouseDown) && !m_pressInWindow)
        return platform::Cursor::arrow;
    platform::MouseEvent event;
    // Window coordinates start at the content's lower left corner: a point at (500, 400) over
    // content at (400, 300) becomes (100, 100).
    event.locationInWindow = { point.x - content.minX(), point.y - content.minY() };
    event.locationOnScreen = point;
    event.timestamp = platform::RunLoop::main().now();
    event.window = &window;
    event.type = type;
    event.clickCount = clickCount;
    window.sendEvent(event);
    if (type == platform::MouseEventType::leftMouseUp)
        m_pressInWindow = false;
    return content.contains(point) ? window.currentCursor() : platform::Cursor::arrow;
}

std::size_t AboutDesktop::particleCount() const
{
    auto* icon = m_controller->panel()->iconButton();
    return icon ? icon->coordinator().burst->particles().size() : 0;
}

// The reference is to the desktop's own bitmap, which the next call draws over, so use or copy the
// picture before composing again.
const platform::BitmapContext& AboutDesktop::compose()
{
    auto& context = *m_frame;
    const auto area = context.bounds();
    drawDesktop(context, area);
    auto& window = *m_controller->window();
    if (window.isVisible() && !window.isMiniaturized()) {
        // When rendering yields no image, m_window stays empty: this frame shows the window frame
        // without content, and the next call tries again.
        if (!m_window || window.needsDisplay())
            m_window = window.renderToImage();
        const auto content = window.contentRect();
        drawWindowFrame(context, content, window.title());
        if (m_window)
            context.drawImage(*m_window, content);
    }
    auto* icon = m_controller->panel()->iconButton();
    if (!icon)
        return context;
    for (const auto& particle : icon->coordinator().burst->particles()) {
        // A panel with a window on the display shows itself there.
        if (!particle.window->isVisible() || particle.window->displayWindow())
            continue;
        // Each panel is drawn into its own surface first, as a compositor
        // keeps it: the icon view clears its panel before it draws.
        const auto frame = particle.window->frameOnScreen();
        const double scale = context.backingScale();
        // Rounded up so that a fractional size loses no edge: 33.5 points at scale 1 take 34
        // pixels.
        auto surface = platform::BitmapContext::make(static_cast<int>(std::ceil(frame.width() * scale)), static_cast<int>(std::ceil(frame.height() * scale)), scale);
        if (!surface)
            continue;
        particle.window->contentView()->display(*surface);
        context.drawBitmap(*surface, frame);
    }
    return context;
}

} // namespace gallery
