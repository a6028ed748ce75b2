/*
 * Draws a window on the turns of the main run loop and hands its frames on until the time is up or
 * the caller stops it. Recording is the same run, with the recording as receiver and its failure
 * as the reason to stop.
 */
#include "Gallery/GalleryRun.h"

#include "Gallery/GalleryRecording.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <limits>

namespace gallery {

namespace {

constexpr double sliceSeconds = 1.0 / 60;

} // namespace

std::uint64_t runWindow(platform::Window& window, std::optional<double> seconds, const FrameHandler& onFrame, const std::function<bool()>& shouldEnd)
{
    auto& loop = platform::RunLoop::main();
    std::uint64_t frames = 0;
    const auto displayIfNeeded = [&] {
        if (window.displayIfNeeded() && window.bitmap()) {
            ++frames;
            onFrame(*window.bitmap(), loop.now());
        }
    };
    const auto observer = loop.addTurnObserver(displayIfNeeded);
    // The first frame does not wait for a turn, so even a run of 0 seconds can deliver one.
    displayIfNeeded();
    const double end = seconds ? loop.now() + *seconds : std::numeric_limits<double>::infinity();
    // Short slices let `shouldEnd` be asked again while the loop is idle; the minimum keeps the
    // last slice from running past `end`.
    while (loop.now() < end && !(shouldEnd && shouldEnd()))
        loop.runUntil(std::min(loop.now() + sliceSeconds, end));
    // The observer refers to locals of this function, so it must go before they do.
    loop.removeTurnObserver(observer);
    return frames;
}

std::uint64_t recordWindow(platform::Window& window, double seconds, GalleryRecording& recording)
{
    const double start = platform::RunLoop::main().now();
    return runWindow(
        window, seconds, [&](const platform::BitmapContext& frame, double at) { recording.addFrame(frame, at - start); },
        [&] { return recording.failed(); });
}

} // namespace gallery
