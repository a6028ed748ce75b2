/*
 * Plays a saver view in a window of its own on the main run loop and sums up the run, and can put
 * that loop and the system uptime on a virtual clock for a while. The run takes its loop once, at
 * the start, and uses that loop's clock both to stamp frames and to find its end. A
 * VirtualTimeScope therefore has to exist before the run begins and outlast it.
 */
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

namespace {

// The innermost running saver view of a tree: the one whose timer drives it.
const platform::ScreenSaverView* animatingView(const platform::View& view)
{
    // Subviews are searched first, so a running saver nested inside another running one wins;
    // among siblings the first match is taken.
    for (const auto& subview : view.subviews())
        if (const auto* inner = animatingView(*subview))
            return inner;
    const auto* saverView = dynamic_cast<const platform::ScreenSaverView*>(&view);
    return saverView && saverView->isAnimating() ? saverView : nullptr;
}

} // namespace

RunSummary SaverRun::run(std::shared_ptr<platform::ScreenSaverView> view, platform::Size size,
    std::optional<double> seconds, const FrameHandler& onFrame, const EndCondition& shouldEnd, const WindowHook& onWindow)
{
    auto& loop = platform::RunLoop::main();
    platform::Window window(platform::Rect { { 0, 0 }, size });
    window.setContentView(view);
    window.makeKeyAndOrderFront();
    platform::AnimationDriver driver(window, std::move(view), [&](const platform::BitmapContext& frame) {
        if (onFrame)
            onFrame(frame, loop.now());
    });

    if (onWindow)
        onWindow(window);
    const double start = loop.now();
    // Without a duration the end is infinite, and then only shouldEnd can finish the loop below.
    const double end = seconds ? start + *seconds : std::numeric_limits<double>::infinity();
    driver.start();
    while (loop.now() < end && !(shouldEnd && shouldEnd())) {
        // A run without an end condition has nothing to ask between slices.
        const double slice = shouldEnd ? sliceSeconds : end - loop.now();
        driver.runFor(std::min(slice, end - loop.now()));
    }
    RunSummary summary { driver.framesDelivered(), loop.now() - start };
    // Read before the driver stops, because only a view that is still animating counts; an
    // interval of 0.05 gives a rate of 20, and a zero or negative one gives 0.
    if (const auto* animating = window.contentView() ? animatingView(*window.contentView()) : nullptr)
        summary.requestedRate = animating->animationTimeInterval() > 0 ? 1 / animating->animationTimeInterval() : 0;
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
