#pragma once

// The desktop as a person sets it while panels are open, and what a window
// then shows: its appearance, contrast, reduce motion and reading language
// change, and the desktop says so; a window's picture is compared with the
// picture of a panel built anew.

#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/ColorScheme.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace desktoptest {

struct DesktopState {
    platform::ColorScheme scheme = platform::ColorScheme::light;
    bool increaseContrast = false;
    bool rightToLeft = false;
    bool reduceMotion = false;

    std::string name() const
    {
        return std::string(scheme == platform::ColorScheme::dark ? "dark" : "light") + (increaseContrast ? "-contrast" : "")
            + (reduceMotion ? "-still" : "") + (rightToLeft ? "-rtl" : "-ltr");
    }
};

// The desktop in a state for the life of the object (test overrides of its
// settings and of the reader's languages); everything is put back after.
class Desktop {
public:
    explicit Desktop(const DesktopState& state = {}) { apply(state); }
    ~Desktop()
    {
        platform::AccessibilityDisplayOptions::resetOverrides();
        platform::Locale::setPreferredLanguagesOverride(std::nullopt);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // The person changes the desktop while windows are open: the new
    // settings, then the notice the desktop posts.
    void change(const DesktopState& state)
    {
        apply(state);
        platform::NotificationCenter::workspaceCenter().post(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr);
    }

private:
    static void apply(const DesktopState& state)
    {
        platform::AccessibilityDisplayOptions::setColorSchemeOverride(state.scheme);
        platform::AccessibilityDisplayOptions::setIncreaseContrastOverride(state.increaseContrast);
        platform::AccessibilityDisplayOptions::setReduceMotionOverride(state.reduceMotion);
        platform::AccessibilityDisplayOptions::setReduceTransparencyOverride(false);
        platform::Locale::setPreferredLanguagesOverride(std::vector<std::string> { state.rightToLeft ? "ar" : "en" });
    }
};

// The window shown, with what the desktop's window system lays under its
// content: the window background of its appearance.
inline platform::Image pictureOf(platform::Window& window)
{
    platform::RunLoop::main().runOnce();
    auto picture = window.renderToImage();
    if (!picture)
        throw std::runtime_error("the window draws nothing");
    return *picture;
}

// A pixel as the person sees it: over `background` where the window's
// content leaves it see-through.
inline platform::Color colorAt(const platform::Image& picture, int x, int y, const platform::Color& background)
{
    const auto pixel = picture.pixelAt(x, y);
    const double under = 1 - pixel.a / 255.0;
    return platform::Color::rgb(pixel.r / 255.0 + background.red() * under, pixel.g / 255.0 + background.green() * under,
        pixel.b / 255.0 + background.blue() * under);
}

// The pixels of a view's frame in a window picture (at the picture's scale).
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

inline PixelBox boxOf(const platform::View& view, const platform::Image& picture, double scale)
{
    const auto origin = view.convertPointToWindow(view.bounds().origin);
    const auto size = view.bounds().size;
    const int height = picture.pixelHeight();
    return { int(std::floor(origin.x * scale)), height - int(std::ceil((origin.y + size.height) * scale)), int(std::ceil((origin.x + size.width) * scale)),
        height - int(std::floor(origin.y * scale)) };
}

} // namespace desktoptest
