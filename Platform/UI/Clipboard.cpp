#include "Platform/UI/Clipboard.h"

#include "Platform/UI/ScreenPresenter.h"

#include <SDL.h>

namespace platform {

bool Clipboard::isAvailable()
{
    return ScreenPresenter::displayAvailable();
}

bool Clipboard::setText(const std::string& text)
{
    if (!isAvailable())
        return false;
    // Started once and kept: the clipboard's owner is SDL's own window.
    static const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return started && SDL_SetClipboardText(text.c_str()) == 0;
}

} // namespace platform
