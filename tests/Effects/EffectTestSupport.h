#pragma once

#include "tests/Platform/FoundationFixtures.h"

#include "AboutContent/Shared/HVControl.h"
#include "HVCoreScreenSaver/HVFrame.h"
#include "HVCoreScreenSaver/HVPreferences.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/CompositingOperation.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/RecordedOperation.h"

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

// Collects the diagnostic events the router delivers for one saver bundle.
class EventRecorder : public platform::Object {
public:
    static constexpr const char* className = "HVEffectTestEventRecorder";
    std::string runtimeClassName() const override { return className; }

    // Registers a new recorder for the saver identity of `bundle`.
    static std::shared_ptr<EventRecorder> registerFor(const std::shared_ptr<platform::Bundle>& bundle);

    std::vector<platform::Value> events;
};

// --- Renderers drawn off screen ---

// A reader that answers the given numbers and nothing for any other key.
HVPreferences::Reader storedNumbers(std::map<std::string, std::int64_t> stored);

// What one render of `frame` into `rect` drew, on a recording context whose
// compositing operation is `operation`.
std::vector<platform::RecordedOperation> recordFrame(HVSaverRenderer& renderer, platform::Rect rect, const HVFrame& frame,
    platform::CompositingOperation operation = platform::CompositingOperation::sourceOver);
// The operations of one kind, in drawing order.
std::vector<platform::RecordedOperation> operationsOf(const std::vector<platform::RecordedOperation>& operations,
    platform::RecordedOperation::Kind kind);
// One render into a bitmap of its own, as unpremultiplied bytes: equal bytes
// mean the same picture.
std::vector<std::uint8_t> renderedPixels(HVSaverRenderer& renderer, const HVFrame& frame, int width = 96, int height = 60);
// True when some pixel of `pixels` is not black.
bool anythingDrawn(const std::vector<std::uint8_t>& pixels);

// The opening every frame shares: rectangles that are not valid draw
// nothing at all; a valid one starts with one black fill of the whole
// rectangle in the context's compositing operation.
void expectFrameOpening(HVSaverRenderer& renderer, const HVFrame& frame);
// A rectangle of 1e300 points a side still draws, in a bounded amount of
// work, with finite geometry only; drawn into a small bitmap nothing traps.
// Gives what was recorded.
std::vector<platform::RecordedOperation> expectHugeRectangleDraws(HVSaverRenderer& renderer, const HVFrame& frame);
// Every frame is a function of the frame record and the settings: drawing
// `frames` in order, again in reverse order and with a renderer just made
// gives the same bytes for each, and something besides black.
void expectRepeatableFrames(const std::function<std::shared_ptr<HVSaverRenderer>()>& make, const std::vector<HVFrame>& frames);

// --- Settings and installed savers ---

// `actual` holds exactly the controls of `expected`, field by field, in order.
void expectControls(const std::vector<HVControl>& actual, const std::vector<HVControl>& expected);

// The built saver `name`: its launcher, manifest and effect image, its view
// class, the option titles in its strings table (key to English title), and
// a view made through the host's path from a frame, never from an archive.
void expectInstalledSaver(const std::string& name, const std::map<std::string, std::string>& titles);

} // namespace hv::effects::test
