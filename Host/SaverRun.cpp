#include "Host/SaverRun.h"

#include "Platform/Foundation/Process.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/VirtualClock.h"
#include "Platform/ScreenSaver/AnimationDriver.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <limits>

namespace host {

RunSummary SaverRun::run(std::shared_ptr<platform::ScreenSaverView> view, platform::Size size,
    std::optional<double> seconds, const FrameHandler& onFrame, const EndCondition& shouldEnd)
{
    auto& loop = platform::RunLoop::main();
    platform::Window window(platform::Rect { { 0, 0 }, size });
    window.setContentView(view);
    window.makeKeyAndOrderFront();
    platform::AnimationDriver driver(window, std::move(view), [&](const platform::BitmapContext& frame) {
        if (onFrame)
            onFrame(frame, loop.now());
    });

    const double start = loop.now();
    const double end = seconds ? start + *seconds : std::numeric_limits<double>::infinity();
    driver.start();
    while (loop.now() < end && !(shouldEnd && shouldEnd())) {
        // A run without an end condition has nothing to ask between slices.
        const double slice = shouldEnd ? sliceSeconds : end - loop.now();
        driver.runFor(std::min(slice, end - loop.now()));
    }
    const RunSummary summary { driver.framesDelivered(), loop.now() - start };
    driver.stop();
    return summary;
}

VirtualTimeScope::VirtualTimeScope()
    : m_clock(std::make_shared<platform::VirtualClock>(0))
{
    platform::RunLoop::resetMain(m_clock);
    platform::setSystemUptimeSource([clock = m_clock] { return clock->now(); });
}

VirtualTimeScope::~VirtualTimeScope()
{
    platform::setSystemUptimeSource(nullptr);
    platform::RunLoop::resetMain();
}

} // namespace host
