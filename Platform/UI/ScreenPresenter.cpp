#include "Platform/UI/ScreenPresenter.h"

#include "Platform/Graphics/BitmapContext.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

bool environmentSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

int windowLength(double pixels)
{
    if (!(pixels >= 1))
        return 1;
    return static_cast<int>(std::min(std::round(pixels), 16384.0));
}

} // namespace

struct ScreenPresenter::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;

    ~Impl()
    {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool prepareTexture(int width, int height)
    {
        if (texture && textureWidth == width && textureHeight == height)
            return true;
        if (texture)
            SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
        textureWidth = texture ? width : 0;
        textureHeight = texture ? height : 0;
        return texture != nullptr;
    }
};

bool ScreenPresenter::displayAvailable()
{
    return environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY");
}

std::unique_ptr<ScreenPresenter> ScreenPresenter::make(const std::string& title, Size size)
{
    if (!displayAvailable())
        return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    auto impl = std::make_unique<Impl>(); // from here on, Impl's destructor undoes the set-up
    impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        windowLength(size.width), windowLength(size.height), SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!impl->window)
        return nullptr;
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!impl->renderer)
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer)
        return nullptr;
    return std::unique_ptr<ScreenPresenter>(new ScreenPresenter(std::move(impl)));
}

ScreenPresenter::ScreenPresenter(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

ScreenPresenter::~ScreenPresenter() = default;

void ScreenPresenter::present(const BitmapContext& frame)
{
    int width = frame.pixelWidth();
    int height = frame.pixelHeight();
    if (width <= 0 || height <= 0 || !m_impl->prepareTexture(width, height))
        return;
    auto pixels = frame.unpremultipliedRGBA();
    if (pixels.size() != std::size_t(width) * std::size_t(height) * 4)
        return;
    SDL_UpdateTexture(m_impl->texture, nullptr, pixels.data(), width * 4);
    SDL_SetRenderDrawColor(m_impl->renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_impl->renderer);
    SDL_RenderCopy(m_impl->renderer, m_impl->texture, nullptr, nullptr);
    SDL_RenderPresent(m_impl->renderer);
}

void ScreenPresenter::pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        bool escape = event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE;
        bool closed = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE;
        if (escape || closed || event.type == SDL_QUIT)
            m_shouldClose = true;
        else if (event.type == SDL_MOUSEMOTION && m_onMouseMoved)
            deliverMouseMoved(event.motion.windowID, event.motion.x, event.motion.y);
        else if (event.type == SDL_KEYDOWN && m_onKey)
            m_onKey(SDL_GetKeyName(event.key.keysym.sym));
    }
}

void ScreenPresenter::deliverMouseMoved(unsigned windowID, int x, int y)
{
    if (windowID != SDL_GetWindowID(m_impl->window))
        return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_impl->window, &width, &height);
    if (width <= 0 || height <= 0)
        return;
    m_onMouseMoved({ (x + 0.5) / width, 1 - (y + 0.5) / height });
}

} // namespace platform
