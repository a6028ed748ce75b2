/*
 * Keeps one process-wide optional override: setMainOverride replaces it, or clears it when given
 * nullopt, and main returns a copy when set.
 */
#include "Platform/UI/Screen.h"

namespace platform {

namespace {

std::optional<Screen>& mainOverride()
{
    static std::optional<Screen> screen;
    return screen;
}

} // namespace

Screen Screen::main()
{
    if (const auto& screen = mainOverride())
        return *screen;
    return { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1048 } };
}

void Screen::setMainOverride(std::optional<Screen> screen)
{
    mainOverride() = screen;
}

} // namespace platform
