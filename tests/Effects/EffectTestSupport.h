#pragma once

#include "tests/Platform/FoundationFixtures.h"

#include "HVCoreScreenSaver/HVFrame.h"
#include "HVCoreScreenSaver/HVPreferences.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/RecordedOperation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv {
class HVSaverRenderer;
}

namespace hv::effects::test {

// A fresh directory under the system's temporary folder, removed with the object.
using TemporaryDirectory = platform::testing::TemporaryDirectory;

// Writes `folder`/Contents/Info.plist with the given bundle identifier (none
// when empty) and creates the folder.
void writeBundleInfo(const std::filesystem::path& folder, const std::string& identifier);

// The saver `name` as the build assembles it, and its effect image.
std::filesystem::path builtSaver(const std::string& name);
std::filesystem::path builtEffectImage(const std::string& name);

// The saver Starfold as the build assembles it.
std::filesystem::path builtStarfoldSaver();
// The effect image inside the built saver.
std::filesystem::path builtStarfoldEffectImage();

// A settings reader that answers the given numbers and nothing for any other key.
HVPreferences::Reader storedNumbers(std::map<std::string, std::int64_t> stored = {});

// What one render drew into a recording context of the rectangle's size.
std::vector<platform::RecordedOperation> recordFrame(HVSaverRenderer& renderer, platform::Rect rect, const HVFrame& frame);
// The operations of one kind among `operations`, in order.
std::vector<platform::RecordedOperation> operationsOf(const std::vector<platform::RecordedOperation>& operations,
    platform::RecordedOperation::Kind kind);
// One render into a bitmap of its own (whole points); equal bytes mean the same picture.
std::vector<std::uint8_t> framePixels(HVSaverRenderer& renderer, const HVFrame& frame, platform::Size size = { 160, 100 });

// Renders rectangles of the largest finite sizes (1e300 and the largest
// double, also mirrored) into a small bitmap. The rendering must return after
// a bounded amount of work; under the sanitizers any overflowing conversion
// shows.
void renderHugeRectangles(HVSaverRenderer& renderer, const HVFrame& frame);
// Whether the picture holds any pixel that is not black.
bool hasColour(const std::vector<std::uint8_t>& rgba);

// Draws `frames[0]` with a renderer from `make`, then the other frames, then
// `frames[0]` again, and once more with a fresh renderer: every drawing of
// it must give the same bytes, and it must differ from `frames[1]`.
testing::AssertionResult drawsTheSameInAnyOrder(const std::function<std::shared_ptr<HVSaverRenderer>()>& make,
    const std::vector<HVFrame>& frames, platform::Size size = { 160, 100 });

// Draws frames 0 through `last` (at `rate`, with `seed`) one after another,
// as a running saver does, and returns the picture of the last.
std::vector<std::uint8_t> pictureAfterEveryFrame(HVSaverRenderer& renderer, std::uint64_t last, std::int64_t rate,
    std::uint64_t seed = 42);

// Checks the saver `effect` as the build installs it: its identifier,
// launcher, manifest, the strings of every control of the core's list, the
// effect image's own list against the core's copy, and the view the
// installed effect makes from a frame (and never from an archive).
void expectInstalledSaver(const std::string& effect);

// Collects the diagnostic events the router delivers for one saver bundle.
class EventRecorder : public platform::Object {
public:
    static constexpr const char* className = "HVEffectTestEventRecorder";
    std::string runtimeClassName() const override { return className; }

    // Registers a new recorder for the saver identity of `bundle`.
    static std::shared_ptr<EventRecorder> registerFor(const std::shared_ptr<platform::Bundle>& bundle);

    std::vector<platform::Value> events;
};

} // namespace hv::effects::test
