/*
 * Loads a saver, creates its view and puts that view in a window that is ordered to the front,
 * then hands all three over as one object. A failure to load or to create the view returns before
 * a window exists.
 */
#include "Host/AttachedSaver.h"

#include "Platform/Foundation/Runtime.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"
#include "Platform/UI/Window.h"

namespace host {

platform::ErrorOr<AttachedSaver> AttachedSaver::make(std::string_view nameOrPath,
    const std::optional<std::string>& saversDirectory, platform::Size size, bool isPreview)
{
    auto saver = SaverLoader::loadNamed(nameOrPath, saversDirectory);
    if (!saver)
        return saver.error();
    const platform::Rect frame { { 0, 0 }, size };
    auto view = SaverLoader::makeView(*saver, frame, isPreview);
    if (!view)
        return view.error();
    auto window = std::make_unique<platform::Window>(frame);
    // The window gets the view here, before the pointer is moved into the result.
    window->setContentView(*view);
    window->makeKeyAndOrderFront();
    return AttachedSaver(std::move(*saver), std::move(*view), std::move(window));
}

AttachedSaver::AttachedSaver(LoadedSaver saver, std::shared_ptr<platform::ScreenSaverView> view, std::unique_ptr<platform::Window> window)
    : m_saver(std::move(saver))
    , m_view(std::move(view))
    , m_window(std::move(window))
{
}

// Defaulted here rather than in the header, where Window is only declared: destroying the
// unique_ptr needs the complete type.
AttachedSaver::AttachedSaver(AttachedSaver&&) noexcept = default;
AttachedSaver::~AttachedSaver() = default;

std::optional<platform::Value> AttachedSaver::perform(const std::string& selector, const platform::Value& argument) const
{
    return platform::Runtime::shared().perform(*m_view, selector, argument);
}

} // namespace host
