#pragma once

// Fixtures of the aurora glass tests: the stage where an aurora clock runs,
// and GPU tests whose aurora glass answer and log lines start afresh.

#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassResources.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Process.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/VirtualClock.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"
#include "tests/Support/GPUTestSupport.h"

#include <memory>

namespace auroratest {

// A shown window of the active application, with the desktop's reduce motion
// off, on a virtual clock that drives the main run loop and the uptime: where
// an aurora wordmark's clock runs. Everything is put back when it goes.
class Stage {
public:
    explicit Stage(platform::Rect windowFrame)
        : time(std::make_shared<platform::VirtualClock>(100))
    {
        platform::RunLoop::resetMain(time);
        platform::setSystemUptimeSource([clock = time] { return clock->now(); });
        platform::Application::resetForTesting();
        platform::Application::shared().activate();
        platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
        window = std::make_unique<platform::Window>(windowFrame);
        window->makeKeyAndOrderFront();
    }
    ~Stage()
    {
        window.reset();
        platform::AccessibilityDisplayOptions::resetOverrides();
        platform::Application::resetForTesting();
        platform::setSystemUptimeSource(nullptr);
        platform::RunLoop::resetMain();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // Queued blocks run (a probe's attachment) without time passing.
    void turn() { platform::RunLoop::main().runOnce(); }
    void runFor(double seconds) { platform::RunLoop::main().runUntil(time->now() + seconds); }

    std::shared_ptr<platform::VirtualClock> time;
    std::unique_ptr<platform::Window> window;
};

// A GPU test that asks anew whether the aurora glass can run and captures
// the log lines of the answer.
class AuroraGlassTest : public GPUTest {
protected:
    void SetUp() override
    {
        GPUTest::SetUp();
        hv::HVRainbowAuroraGlassResources::reset();
        log = std::make_shared<platform::CaptureLogSink>();
        platform::LogSink::setShared(log);
    }
    void TearDown() override
    {
        platform::LogSink::resetShared();
        hv::HVRainbowAuroraGlassResources::reset();
        GPUTest::TearDown();
    }

    std::shared_ptr<platform::CaptureLogSink> log;
};

} // namespace auroratest
