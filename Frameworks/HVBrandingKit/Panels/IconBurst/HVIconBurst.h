#pragma once

#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVAboutAnimationConfiguration.h"
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVAboutParticleMotion.h"
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVFlyingIconSprites.h"
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVFlyingIconView.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Panel.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class BitmapContext;
class OverlayWindow;
class Timer;
}

namespace hv {

// The borderless panel of one flying icon: it never takes the focus or a
// click (its input region is empty), floats above normal windows, hides
// with its application and stays out of window cycling. On an X display it
// is a window of its own there (platform::OverlayWindow), made when the
// panel is ordered in, moved and drawn with it, and gone when it is ordered
// out; without one (no display, or overlays turned off) the panel is the
// record that tests and recorders read. [main thread]
class HV_EXPORT HVIconBurstPanel : public platform::Panel {
public:
    static constexpr unsigned nonactivatingPanelStyle = 128;
    static constexpr int floatingLevel = 3;
    static constexpr unsigned collectionBehavior = 328; // transient, ignores cycle, full-screen auxiliary

    explicit HVIconBurstPanel(platform::Rect contentRect);
    ~HVIconBurstPanel() override;

    // Where the panel stands on the screen; the burst moves it every tick.
    platform::Rect frameOnScreen() const { return { m_origin, contentSize() }; }
    void setFrameOrigin(platform::Point origin);

    // Shows the panel in front without making it key, on the display when
    // overlays can go there; its window shows nothing until updateDisplay.
    void orderFrontOnDisplay();
    // Orders the panel out and takes its window off the display for good.
    void orderOutFromDisplay();
    // Puts the content into the display's window after a change: `picture`
    // when given and of the window's pixel size (the content's own pixels,
    // made ready; the display's pixels are points), which the window keeps
    // on the server for the next time it comes round; else the content
    // drawn anew. Nothing without a window.
    void updateDisplay(const platform::Image* picture = nullptr);
    // The panel's window on the display; null without one.
    const platform::OverlayWindow* displayWindow() const { return m_displayWindow.get(); }

    bool ignoresMouseEvents() const { return true; }
    bool isOpaque() const { return false; }
    bool hasShadow() const { return false; }
    bool hidesOnDeactivate() const { return true; }
    int level() const { return floatingLevel; }

private:
    platform::Point m_origin;
    std::unique_ptr<platform::OverlayWindow> m_displayWindow;
    std::unique_ptr<platform::BitmapContext> m_pixels; // what the display's window shows
};

// The burst of flying icons a press on the about icon sets off: each icon in
// a click-through panel of its own, moved 60 times a second across the
// screen until it retires; everything stops when the window it started from
// goes away, the application hides or deactivates, or reduce motion is on.
// [main thread]
class HV_EXPORT HVIconBurst : public std::enable_shared_from_this<HVIconBurst> {
public:
    using ReduceMotion = std::function<bool()>;

    static constexpr std::size_t maximumParticles = 40;
    static constexpr double timerInterval = 1.0 / 60;
    static constexpr double longestStep = 0.05;
    static constexpr double framesPerSecond = 20;

    struct Particle {
        std::shared_ptr<HVIconBurstPanel> window;
        std::shared_ptr<HVFlyingIconView> imageView; // also the panel's content view's only subview
        std::vector<platform::Image> frames;
        std::size_t frameOffset = 0;
        int frameDirection = 1;
        double imageSize = 48;
        HVAboutParticleMotion motion;
    };

    // Without arguments: the desktop's reduce-motion setting, read at each
    // call, and the system's random numbers.
    static std::shared_ptr<HVIconBurst> make(ReduceMotion reduceMotion = {}, HVAboutRandomSource random = {});
    ~HVIconBurst();

    HVIconBurst(const HVIconBurst&) = delete;
    HVIconBurst& operator=(const HVIconBurst&) = delete;

    // Launches up to `configuration.count` icons from the centre of `view`
    // (with `image` as the pressed icon) while its window is on the screen.
    void start(const platform::View& view, const platform::Image& image, const HVAboutAnimationConfiguration& configuration);
    void stop();
    // Moves every particle by `dt` seconds of real time (times the speed
    // factor), retires those that are done and reports bounces. The timer
    // calls it; tests and benchmarks may too.
    void advance(double dt);

    std::function<void()> onBounce;

    const std::vector<Particle>& particles() const { return m_particles; }
    bool isRunning() const { return m_timer != nullptr; }
    const platform::Rect& screenFrame() const { return m_screenFrame; }

    // The configuration's limits as the burst applies them.
    static double iconSize(double imageSize);
    static double panelEdge(double iconSize);
    static double speedFactor(const std::optional<HVAboutAnimationConfiguration>& configuration);

private:
    HVIconBurst(ReduceMotion reduceMotion, HVAboutRandomSource random);
    void observeNotifications();
    void tick();
    void presentationChanged(const platform::Notification& notification);
    bool ownerIsShown() const;
    void launch(std::size_t index, platform::Point spawn, double size, double edge);

    ReduceMotion m_reduceMotion;
    HVAboutRandomSource m_random;
    std::vector<Particle> m_particles;
    std::shared_ptr<platform::Timer> m_timer;
    std::optional<double> m_lastTick;
    std::weak_ptr<platform::Object> m_ownerWindow;
    const void* m_ownerAddress = nullptr; // compared with notification senders only
    platform::Rect m_screenFrame;
    std::optional<HVAboutAnimationConfiguration> m_configuration;
    std::vector<platform::Image> m_images;
    // Those frames made ready for drawing, shared by every particle's view.
    std::shared_ptr<HVFlyingIconSprites> m_sprites = std::make_shared<HVFlyingIconSprites>();
    std::size_t m_nextImage = 0;
    std::vector<platform::NotificationCenter::Token> m_defaultTokens;
    platform::NotificationCenter::Token m_workspaceToken = 0;
};

} // namespace hv
