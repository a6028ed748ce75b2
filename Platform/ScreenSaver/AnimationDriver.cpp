#include "Platform/ScreenSaver/AnimationDriver.h"

#include "Platform/ScreenSaver/ScreenSaverView.h"
#include "Platform/UI/Window.h"

namespace platform {

AnimationDriver::AnimationDriver(Window& window, std::shared_ptr<ScreenSaverView> view, FrameHandler onFrame)
    : m_window(window)
    , m_view(std::move(view))
    , m_onFrame(std::move(onFrame))
{
}

AnimationDriver::~AnimationDriver()
{
    stop();
}

void AnimationDriver::start()
{
    if (isRunning() || !m_view)
        return;
    m_observer = RunLoop::main().addTurnObserver([this] { displayIfNeeded(); });
    m_view->startAnimation();
    displayIfNeeded();
}

void AnimationDriver::runFor(double seconds)
{
    auto& loop = RunLoop::main();
    loop.runUntil(loop.now() + seconds);
}

void AnimationDriver::stop()
{
    if (!isRunning())
        return;
    RunLoop::main().removeTurnObserver(m_observer);
    m_observer = 0;
    m_view->stopAnimation();
    if (m_window.contentView() == m_view)
        m_window.setContentView(nullptr);
    else
        m_view->removeFromSuperview();
}

void AnimationDriver::displayIfNeeded()
{
    if (!m_window.displayIfNeeded() || !m_window.bitmap())
        return;
    ++m_framesDelivered;
    if (m_onFrame)
        m_onFrame(*m_window.bitmap());
}

} // namespace platform
