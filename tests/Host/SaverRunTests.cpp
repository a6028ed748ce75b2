#include "Host/SaverRun.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"
#include "Platform/UI/ScreenWindowEvent.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>
#include <memory>

namespace SaverRunTests {

namespace {

class CountingSaver : public platform::ScreenSaverView {
public:
    using ScreenSaverView::ScreenSaverView;
    void animateOneFrame() override
    {
        ++frames;
        setNeedsDisplay(true);
    }
    int frames = 0;
};

// What a host on a screen does with the run's window: the desktop minimizes
// it for a second and restores it. The saver computes no frame meanwhile.
TEST(SaverRun, TheDesktopsWordOnTheWindowHoldsTheSaverWhileNobodyCanSeeIt)
{
    host::VirtualTimeScope time;
    auto saver = std::make_shared<CountingSaver>(platform::Rect { 0, 0, 16, 9 }, false);
    std::shared_ptr<platform::Timer> minimize, restore;
    int shownFrames = 0;
    bool hooked = false;
    const auto summary = host::SaverRun::run(
        saver, { 16, 9 }, 3.0, [&](const platform::BitmapContext&, double) { ++shownFrames; }, {},
        [&](platform::Window& window) {
            hooked = window.isVisible();
            auto& loop = platform::RunLoop::main();
            minimize = loop.scheduleTimer(1.0, false, [&window](platform::Timer&) { window.handleScreenEvent(platform::ScreenWindowEvent::minimized); });
            restore = loop.scheduleTimer(2.0, false, [&window](platform::Timer&) { window.handleScreenEvent(platform::ScreenWindowEvent::restored); });
        });
    EXPECT_TRUE(hooked); // the hook sees the shown window before the saver starts
    const int perSecond = int(1 / saver->animationTimeInterval());
    EXPECT_NEAR(saver->frames, 2 * perSecond, 2); // two of the three seconds
    EXPECT_EQ(summary.frames, std::uint64_t(shownFrames));
    EXPECT_NEAR(shownFrames, 2 * perSecond, 3);
}

} // namespace

} // namespace SaverRunTests
