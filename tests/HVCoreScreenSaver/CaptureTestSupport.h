#pragma once

#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "HVCoreScreenSaver/Runtime/HVSaverRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVSaverView.h"
#include "Platform/Foundation/Value.h"
#include "tests/HVCoreScreenSaver/TestSupport.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace hv::test {

// Draws a picture that depends on the frame record alone, and remembers
// every call, so a test can see what a capture asked of it.
class FrameRecordRenderer : public HVSaverRenderer {
public:
    std::int64_t framesPerSecond() const override { return 30; }
    void render(platform::Rect in, const HVFrame& frame) override;
    void reset() override { ++resets; }

    std::vector<platform::Rect> rects;
    std::vector<HVFrame> frames;
    int resets = 0;
};

// A saver view of the bundle "com.halvorn.test.capture" (version "2.1",
// build "7") whose diagnostic events a RecordingReceiver collects, and
// whose preview watermark is read from a folder of the test's own.
class CaptureFixture {
public:
    CaptureFixture();
    ~CaptureFixture();

    // A watermark of `width` × `height` pixels in the watermark folder.
    void writeWatermark(int width, int height) const;
    std::filesystem::path watermarkPath() const;

    // The capture selector through the object runtime, as other images call it.
    platform::Value perform(const platform::Value& request) const;

    TemporaryDirectory directory;
    std::shared_ptr<platform::Bundle> bundle;
    std::optional<HVSaverContext> context;
    std::shared_ptr<FrameRecordRenderer> live = std::make_shared<FrameRecordRenderer>();
    std::shared_ptr<FrameRecordRenderer> capture = std::make_shared<FrameRecordRenderer>();
    std::shared_ptr<HVSaverView> view;
    std::shared_ptr<RecordingReceiver> receiver = std::make_shared<RecordingReceiver>();
};

// The request of a 64 × 48 frame 5 at 30 frames per second, seed "42".
platform::Value::Dictionary validRequest();

// The failure event a capture sends for a reason.
platform::Value::Dictionary captureFailureEvent(const char* category, const char* reason, const char* resource);

} // namespace hv::test
