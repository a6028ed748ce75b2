/*
 * Launches a group of icon panels from a view's centre, moves them on a repeating timer and takes
 * them down again. start() checks that motion is allowed and the window is shown, settles the
 * images and screen area, and calls launch() for each icon; tick() then measures elapsed time and
 * hands it to advance(), which moves, retires and redraws the particles. Each particle's motion
 * supplies position, angle and age, its view turns these into a picture, and its panel carries
 * that picture to the display. Every ending goes through stop(), whether from an empty burst, a
 * lost owner, a notification or destruction.
 */
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVIconBurst.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SystemRandomNumberGenerator.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ApplicationNotification.h"
#include "Platform/UI/OverlayWindow.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/WindowNotification.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace hv {

namespace {

double systemRandom(double lower, double upper)
{
    platform::SystemRandomNumberGenerator generator;
    // The top 53 bits fill a double's precision exactly, so the unit value is evenly spaced from 0
    // up to just below 1.
    const double unit = static_cast<double>(generator.next() >> 11) * 0x1.0p-53;
    return lower + (upper - lower) * unit;
}

// The view's bounds in its window's content coordinates.
platform::Rect rectInWindow(const platform::View& view)
{
    platform::Rect rect = view.bounds();
    for (const platform::View* current = &view; current; current = current->superview()) {
        // Each level swaps the view's own bounds origin for its place in the parent, so scrolled
        // bounds are allowed for: a frame at x 20 with bounds starting at 5 shifts the rectangle
        // by 15.
        rect.origin.x += current->frame().origin.x - current->bounds().origin.x;
        rect.origin.y += current->frame().origin.y - current->bounds().origin.y;
    }
    return rect;
}

// The whole part of a draw kept inside [0, count), as an index.
std::size_t drawnIndex(double value, std::size_t count)
{
    // Written as a negation so that a value that is not a number also gives index 0.
    if (!(value > 0))
        return 0;
    // The draw's range is closed, so it can equal the count: with 5 images a draw of 5.0 must give
    // index 4. The count must be at least 1, or the subtraction wraps round.
    const double last = static_cast<double>(count - 1);
    return static_cast<std::size_t>(std::min(std::floor(value), last));
}

// A length on the display in whole pixels, inside X's coordinate range.
int displayPixels(double value)
{
    return static_cast<int>(std::lround(std::clamp(std::isfinite(value) ? value : 0.0, -32768.0, 32767.0)));
}

// The panel's frame in the display's pixels, row 0 at the top of the screen.
platform::PixelRect displayRect(const platform::Rect& frame)
{
    const auto screen = platform::Screen::main().frame;
    const int left = displayPixels(frame.minX() - screen.minX());
    // Flips the y axis: on a screen 1080 high, a frame from y 100 to 176 gets its top row at 1080
    // - 176 = 904.
    const int top = displayPixels(screen.maxY() - frame.maxY());
    // Width and height are rounded on their own rather than from the right and bottom edges, so
    // the pixel size stays the same wherever the panel moves and keeps matching its ready picture.
    return { left, top, left + displayPixels(frame.width()), top + displayPixels(frame.height()) };
}

// The panel's window on the display shows the icon's made-ready picture
// (the display's pixels are points); none is made for a panel without one.
void showIcon(HVIconBurstPanel& panel, HVFlyingIconView& view)
{
    if (panel.displayWindow())
        panel.updateDisplay(view.sprite(1));
}

// Separates notifications whose sender must be the owner window from those about the application
// or the accessibility settings.
bool isWindowNotification(std::string_view name)
{
    return name.starts_with("NSWindow");
}

} // namespace

HVIconBurstPanel::HVIconBurstPanel(platform::Rect contentRect)
    : Panel(contentRect, nonactivatingPanelStyle)
    , m_origin(contentRect.origin)
{
    setReleasedWhenClosed(false);
}

HVIconBurstPanel::~HVIconBurstPanel() = default;

void HVIconBurstPanel::setFrameOrigin(platform::Point origin)
{
    m_origin = origin;
    if (m_displayWindow) {
        const auto rect = displayRect(frameOnScreen());
        m_displayWindow->move(rect.left, rect.top);
    }
}

void HVIconBurstPanel::orderFrontOnDisplay()
{
    orderFront();
    // The window is created at the panel's current origin and reused if the panel is ordered in
    // again; later moves go through setFrameOrigin.
    if (!m_displayWindow)
        m_displayWindow = platform::OverlayWindow::make(displayRect(frameOnScreen()));
    if (!m_displayWindow)
        return;
    m_displayWindow->show();
}

void HVIconBurstPanel::orderOutFromDisplay()
{
    orderOut();
    m_displayWindow.reset();
    m_pixels.reset();
}

void HVIconBurstPanel::updateDisplay(const platform::Image* picture)
{
    if (!m_displayWindow || !contentView())
        return;
    const auto rect = displayRect(frameOnScreen());
    // A picture of another pixel size is not stretched; the content is drawn anew instead, as it
    // is when the sprite budget gave no picture.
    if (picture && picture->pixelWidth() == rect.width() && picture->pixelHeight() == rect.height()) {
        m_displayWindow->setContents(*picture);
        return;
    }
    // The bitmap is made on first need and reused until the panel is ordered out, so it relies on
    // the panel keeping its size.
    if (!m_pixels)
        m_pixels = platform::BitmapContext::make(rect.width(), rect.height());
    if (!m_pixels)
        return;
    contentView()->display(*m_pixels);
    m_displayWindow->setContents(*m_pixels);
}

std::shared_ptr<HVIconBurst> HVIconBurst::make(ReduceMotion reduceMotion, HVAboutRandomSource random)
{
    if (!reduceMotion)
        reduceMotion = [] { return platform::AccessibilityDisplayOptions::reduceMotion(); };
    if (!random)
        random = systemRandom;
    std::shared_ptr<HVIconBurst> burst(new HVIconBurst(std::move(reduceMotion), std::move(random)));
    // Observing waits until the shared pointer exists, so the burst is fully built and owned
    // before a notification can reach it.
    burst->observeNotifications();
    return burst;
}

HVIconBurst::HVIconBurst(ReduceMotion reduceMotion, HVAboutRandomSource random)
    : m_reduceMotion(std::move(reduceMotion))
    , m_random(std::move(random))
{
}

HVIconBurst::~HVIconBurst()
{
    // The observers hold a bare address, so they are removed before anything else is torn down.
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const auto token : m_defaultTokens)
        center.removeObserver(token);
    platform::NotificationCenter::workspaceCenter().removeObserver(m_workspaceToken);
    stop();
}

void HVIconBurst::observeNotifications()
{
    // The observers end with the burst (its destructor removes them), so
    // they may hold it by address.
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : { platform::WindowNotification::willClose, platform::WindowNotification::didMiniaturize,
             platform::WindowNotification::didChangeOcclusionState, platform::ApplicationNotification::didHide,
             platform::ApplicationNotification::didResignActive }) {
        m_defaultTokens.push_back(center.addObserver(name, nullptr, [this](const platform::Notification& note) { presentationChanged(note); }));
    }
    m_workspaceToken = platform::NotificationCenter::workspaceCenter().addObserver(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr,
        [this](const platform::Notification& note) { presentationChanged(note); });
}

double HVIconBurst::iconSize(double imageSize)
{
    // Sizes are limited to 8...128 points; one that is not finite falls back to 48.
    return std::isfinite(imageSize) ? std::clamp(imageSize, 8.0, 128.0) : 48;
}

double HVIconBurst::panelEdge(double iconSize)
{
    // The square's diagonal plus a margin, so that no angle clips the icon: 48 gives 67.9, rounded
    // up to 68, plus 8 makes 76. The whole number also lets the sprites accept the edge at scale
    // 1.
    return std::ceil(std::sqrt(2.0) * iconSize) + 8;
}

double HVIconBurst::speedFactor(const std::optional<HVAboutAnimationConfiguration>& configuration)
{
    if (!configuration || !std::isfinite(configuration->speed))
        return 1;
    return std::clamp(configuration->speed, 0.25, 4.0);
}

bool HVIconBurst::ownerIsShown() const
{
    // The weak pointer is only ever set from a platform::Window in start(), which is what makes
    // the static cast valid.
    const auto owner = std::static_pointer_cast<platform::Window>(m_ownerWindow.lock());
    return owner && owner->isVisible() && !owner->isMiniaturized();
}

void HVIconBurst::start(const platform::View& view, const platform::Image& image, const HVAboutAnimationConfiguration& configuration)
{
    if (m_reduceMotion())
        return;
    platform::Window* window = view.window();
    if (!window || !window->isVisible() || window->isMiniaturized())
        return;
    const bool sameConfiguration = m_configuration && *m_configuration == configuration;
    const auto owner = m_ownerWindow.lock();
    // Another window or configuration ends the running burst, while a repeated press on the same
    // one adds to it. This has to come before the owner is stored, because stop() clears the
    // owner.
    if (owner.get() != window || !sameConfiguration)
        stop();
    // A window not held by a shared pointer cannot be watched for going
    // away; its burst stops at the first tick.
    m_ownerWindow = window->weak_from_this();
    m_ownerAddress = window;
    const auto screen = platform::Screen::main();
    m_screenFrame = configuration.style == HVAboutAnimationStyle::bouncingMarbles ? screen.visibleFrame : screen.frame;
    // stop() leaves the images and m_nextImage in place, so a later press with an equal
    // configuration continues the image sequence where it ended.
    if (!sameConfiguration || m_images.empty()) {
        m_images = configuration.artwork.images(image);
        // The stored pictures belong to the former images; dropping them frees the whole budget
        // for the new ones.
        m_sprites->clear();
        m_configuration = configuration;
        m_nextImage = 0;
    }
    if (m_images.empty())
        return;
    auto origin = rectInWindow(view);
    // Moves from window content coordinates to screen coordinates, in which the motions and panels
    // work.
    origin.origin.x += window->contentRect().origin.x;
    origin.origin.y += window->contentRect().origin.y;
    const platform::Point spawn { origin.midX(), origin.midY() };
    const double size = iconSize(configuration.imageSize);
    const double edge = panelEdge(size);
    // With 35 icons flying and 12 wanted, the room is 5 and only 5 are launched. The inner minimum
    // keeps the unsigned subtraction from wrapping.
    const std::size_t room = maximumParticles - std::min(maximumParticles, m_particles.size());
    const std::size_t wanted = configuration.count > 0 ? static_cast<std::size_t>(std::min<std::int64_t>(configuration.count, maximumParticles)) : 0;
    const std::size_t count = std::min(room, wanted);
    for (std::size_t k = 0; k < count; ++k)
        launch(k, spawn, size, edge);
    platform::OverlayWindow::flush();
    // A burst already running keeps its timer and last tick, so added icons join its steps. The
    // timer holds the burst weakly and so does not prolong its life.
    if (!m_timer && !m_particles.empty()) {
        m_lastTick = platform::RunLoop::main().now();
        m_timer = platform::Timer::make(timerInterval, true, [weak = weak_from_this()](platform::Timer&) {
            if (const auto burst = weak.lock())
                burst->tick();
        });
        platform::RunLoop::main().addTimer(m_timer);
    }
}

// Draws come in a fixed order: the image where one is drawn, then the motion's own, then the
// playing direction. Changing the order would make a seeded or recorded source replay a different
// burst. m_images must not be empty.
void HVIconBurst::launch(std::size_t index, platform::Point spawn, double size, double edge)
{
    const auto& configuration = *m_configuration;
    const bool animated = configuration.artwork.kind() == HVAboutAnimationArtwork::Case::animation;
    std::vector<platform::Image> frames;
    std::size_t offset = 0;
    // An animation gives each icon all the frames and a random first one; marbles get one random
    // image. Other styles take the images in turn, so three images go 0, 1, 2, 0.
    if (animated || configuration.style == HVAboutAnimationStyle::bouncingMarbles) {
        const std::size_t drawn = drawnIndex(drawClamped(m_random, 0, static_cast<double>(m_images.size())), m_images.size());
        ++m_nextImage;
        if (animated) {
            frames = m_images;
            offset = drawn;
        } else {
            frames = { m_images[drawn] };
        }
    } else {
        frames = { m_images[m_nextImage % m_images.size()] };
        ++m_nextImage;
    }
    HVAboutParticleMotion motion(configuration.style, spawn, m_screenFrame, static_cast<int>(index), m_random);
    // The position is the icon's centre and the panel needs its corner: centre (500, 300) with
    // edge 76 puts the origin at (462, 262).
    auto panel = std::make_shared<HVIconBurstPanel>(platform::Rect { motion.position.x - edge / 2, motion.position.y - edge / 2, edge, edge });
    auto content = std::make_shared<platform::View>(platform::Rect { 0, 0, edge, edge });
    content->setHitTestingDisabled(true);
    auto view = std::make_shared<HVFlyingIconView>(platform::Rect { 0, 0, edge, edge });
    view->image = frames[offset];
    view->imageSize = size;
    view->sprites = m_sprites;
    view->setAccessibilityElement(false);
    content->addSubview(view);
    panel->setContentView(content);
    // The content is set and the panel ordered in before the icon is shown, because updateDisplay
    // does nothing without both a content view and a display window.
    panel->orderFrontOnDisplay();
    showIcon(*panel, *view);
    const int direction = drawClamped(m_random, 0, 1) >= 0.5 ? 1 : -1;
    m_particles.push_back({ std::move(panel), std::move(view), std::move(frames), offset, direction, size, std::move(motion) });
}

void HVIconBurst::tick()
{
    if (!ownerIsShown() || platform::Application::shared().isHidden() || m_reduceMotion()) {
        stop();
        return;
    }
    const double now = platform::RunLoop::main().now();
    // A late tick counts for at most 0.05 seconds, so after a two-second stall the icons go on
    // from where they were instead of jumping. A clock that went back gives 0, which advance()
    // ignores.
    const double elapsed = m_lastTick ? std::clamp(now - *m_lastTick, 0.0, longestStep) : 0;
    m_lastTick = now;
    advance(elapsed);
}

// Works in passes: move every particle, retire the finished ones, show the survivors, then report
// bounces. Retiring before showing avoids making pictures for icons that are about to vanish.
void HVIconBurst::advance(double dt)
{
    if (!std::isfinite(dt) || dt <= 0)
        return;
    const double step = dt * speedFactor(m_configuration);
    int bounces = 0;
    for (auto& particle : m_particles) {
        bounces += particle.motion.advance(step, m_screenFrame, particle.imageSize / 2, m_random);
        const auto size = particle.window->contentSize();
        particle.window->setFrameOrigin({ particle.motion.position.x - size.width / 2, particle.motion.position.y - size.height / 2 });
        particle.imageView->rotation = particle.motion.rotation;
        const auto count = static_cast<std::int64_t>(particle.frames.size());
        // Whole frames of motion age; the age never passes 30 seconds.
        const auto played = static_cast<std::int64_t>(std::floor(framesPerSecond * particle.motion.age));
        // The remainder of a negative number is negative in C++, so the count is added and the
        // remainder taken again: offset 2, direction -1, 5 frames played and 4 frames in all give
        // -3, then 1.
        const auto index = ((static_cast<std::int64_t>(particle.frameOffset) + played * particle.frameDirection) % count + count) % count;
        particle.imageView->image = particle.frames[static_cast<std::size_t>(index)];
        particle.imageView->setNeedsDisplay(true);
    }
    const auto& bounds = m_screenFrame;
    std::erase_if(m_particles, [&](const Particle& particle) {
        const double h = particle.imageSize / 2;
        const auto& p = particle.motion.position;
        const auto style = particle.motion.style;
        // These two styles may rise above the top edge and come down again, so leaving there does
        // not retire them; the sides and the bottom do.
        const bool fallsBack = style == HVAboutAnimationStyle::tossedIcons || style == HVAboutAnimationStyle::bouncingMarbles;
        // An icon is out only when its whole unturned square is: with size 48 and a left edge at
        // 0, it retires once its centre is below -24.
        const bool retired = particle.motion.age >= HVAboutParticleMotion::lifetime(style) || p.x + h < bounds.minX() || p.x - h > bounds.maxX()
            || p.y + h < bounds.minY() || (!fallsBack && p.y - h > bounds.maxY());
        if (retired)
            particle.window->orderOutFromDisplay();
        return retired;
    });
    // The survivors' windows show their new place and picture in one write;
    // a turning icon shows one of a few pictures, each sent to the server once.
    for (auto& particle : m_particles)
        showIcon(*particle.window, *particle.imageView);
    platform::OverlayWindow::flush();
    // The handler runs after the loops over the particles, so one that calls stop() does not empty
    // the list during a walk through it.
    if (onBounce) {
        for (int bounce = 0; bounce < bounces; ++bounce)
            onBounce();
    }
    if (m_particles.empty())
        stop();
}

// May be called at any time and repeatedly, also from within a tick. It ends the timer, panels and
// owner but keeps the configuration, images and sprites for the next start.
void HVIconBurst::stop()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
    m_lastTick.reset();
    for (auto& particle : m_particles)
        particle.window->orderOutFromDisplay();
    m_particles.clear();
    platform::OverlayWindow::flush();
    m_ownerWindow.reset();
    m_ownerAddress = nullptr;
}

void HVIconBurst::presentationChanged(const platform::Notification& notification)
{
    if (notification.sender && isWindowNotification(notification.name)) {
        // Windows other than the owner, such as the icons' own panels, must not end the burst;
        // with no owner stored, window notifications are ignored altogether.
        if (!m_ownerAddress || notification.sender != m_ownerAddress)
            return;
        if (notification.name == platform::WindowNotification::didChangeOcclusionState) {
            const auto owner = std::static_pointer_cast<platform::Window>(m_ownerWindow.lock());
            // A change of occlusion ends the burst only when the owner is no longer visible.
            if (owner && owner->occlusionStateVisible())
                return;
        }
    }
    // Application notifications and a change of the accessibility options arrive here without a
    // sender check, so such a change stops the burst whichever way the setting went.
    stop();
}

} // namespace hv
