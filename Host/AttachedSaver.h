#pragma once

#include "Host/SaverLoader.h"
#include "Platform/Foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Window;
}

namespace host {

// A saver's principal view made as `run` makes it, filling a window of its
// own, for commands that talk to a live view by selector instead of running
// it. Ownership: the window holds the view as its content; it goes first, so
// the view leaves the window before it is released. [main thread]
class AttachedSaver {
public:
    [[nodiscard]] static platform::ErrorOr<AttachedSaver> make(std::string_view nameOrPath,
        const std::optional<std::string>& saversDirectory, platform::Size size, bool isPreview);

    AttachedSaver(AttachedSaver&&) noexcept;
    ~AttachedSaver();

    const LoadedSaver& saver() const { return m_saver; }
    platform::ScreenSaverView& view() const { return *m_view; }
    // The window the view fills, on which sheets are begun.
    platform::Window& window() const { return *m_window; }

    // Sends `selector` to the view; empty when the view does not respond or
    // the method failed.
    std::optional<platform::Value> perform(const std::string& selector, const platform::Value& argument = {}) const;

private:
    AttachedSaver(LoadedSaver saver, std::shared_ptr<platform::ScreenSaverView> view, std::unique_ptr<platform::Window> window);

    LoadedSaver m_saver;
    std::shared_ptr<platform::ScreenSaverView> m_view;
    std::unique_ptr<platform::Window> m_window; // last, so destroyed first
};

} // namespace host
