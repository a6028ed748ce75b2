#pragma once

// Internal to the platform layer: a presenter's window through SDL, for
// displays the platform does not talk to itself (Wayland, SDL's own drivers).

#include "Platform/UI/PresenterWindow.h"

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Cursor;

namespace platform {

// [main thread]
class SDLPresenterWindow final : public PresenterWindow {
public:
    // Null when SDL's video system cannot start or the window cannot be made.
    static std::unique_ptr<SDLPresenterWindow> make(const std::string& title, int width, int height);
    ~SDLPresenterWindow() override;

    std::optional<Surface> surface() override;
    bool lockSurface() override;
    void unlockSurface() override;
    bool send(const std::vector<PixelRect>& rects) override;
    void sendScaled(const BitmapContext& frame) override;
    std::optional<PixelRGBA8> pixelAt(int x, int y) override;
    Size size() const override;
    Point position() const override;
    std::optional<PresenterEvent> nextEvent() override;
    bool setCursor(Cursor cursor) override;
    void moveTo(int x, int y) override;
    void resize(int width, int height) override;
    Point pointerOnDisplay() const override;

private:
    explicit SDLPresenterWindow(SDL_Window* window);
    std::optional<PresenterEvent> windowEvent(unsigned windowID, int event, int data, int data2) const;
    std::optional<PresenterEvent> systemEvent(const void* message) const;
    bool isOurs(unsigned windowID) const;

    SDL_Window* m_window;
    SDL_Surface* m_locked = nullptr;
    SDL_Cursor* m_cursor = nullptr; // the system cursor set, made on first use
};

} // namespace platform
