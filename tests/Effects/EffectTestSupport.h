#pragma once

#include "tests/Platform/FoundationFixtures.h"

#include "AboutContent/Shared/HVControl.h"
#include "HVCoreScreenSaver/Runtime/HVFrame.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/CompositingOperation.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/RecordedOperation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
class BitmapContext;
class Bundle;
class GraphicsContext;
class UserDefaults;
}

namespace hv {
class HVConfiguredSaverView;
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
std::vector<platform::RecordedOperation> recordFrame(HVSaverRenderer& renderer, platform::Rect rect, const HVFrame& frame,
    platform::CompositingOperation operation = platform::CompositingOperation::sourceOver);
// The operations of one kind among `operations`, in order.
std::vector<platform::RecordedOperation> operationsOf(const std::vector<platform::RecordedOperation>& operations,
    platform::RecordedOperation::Kind kind);
// One render into a bitmap of its own (whole points) at `scale` pixels per
// point; equal bytes mean the same picture.
std::vector<std::uint8_t> framePixels(HVSaverRenderer& renderer, const HVFrame& frame, platform::Size size = { 160, 100 }, double scale = 1);
// What `draw` paints over a black bitmap of its own, as framePixels makes
// it, given the context and its bounds: a frame drawn without the renderer.
std::vector<std::uint8_t> drawnPixels(const std::function<void(platform::GraphicsContext&, platform::Rect)>& draw,
    platform::Size size = { 160, 100 }, double scale = 1);

// How a frame drawn into a bitmap compares with the same frame drawn the
// plain way: every rectangle and path the renderer gives a recording context
// filled and stroked by the drawing system itself, in order (the drawing
// before the renderer took a faster way for some of them).
struct PictureDifference {
    double lightRatio = 1; // summed colour, now over then
    int farPixels = 0;     // pixels whose colour differs by more than a quarter of the range
};
PictureDifference differenceFromPlainDrawing(HVSaverRenderer& renderer, const HVFrame& frame, platform::Size size);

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

// What `draw` changed in a bitmap against the damage the bitmap reports for
// it: the pixels whose words changed, how many of them lie outside every
// rectangle of the damage, and the area of those rectangles (overlaps
// counted again).
struct DrawnChange {
    std::int64_t changedPixels = 0;
    std::int64_t outsideDamage = 0;
    std::int64_t damageArea = 0;
};
DrawnChange drawnChange(platform::BitmapContext& bitmap, const std::function<void()>& draw);

// Draws frames 0 through `last` (at `rate`, with `seed`) one after another,
// as a running saver does, and returns the picture of the last.
std::vector<std::uint8_t> pictureAfterEveryFrame(HVSaverRenderer& renderer, std::uint64_t last, std::int64_t rate,
    std::uint64_t seed = 42);

// A frame bitmap kept from frame to frame, as a window that draws straight
// into its surface keeps it: before each frame the window clears it and the
// saver view fills it black unless the renderer paints every pixel (both
// fills held back by the bitmap), then the renderer draws the frame.
class KeptFrameBitmap {
public:
    KeptFrameBitmap(platform::Size size, double scale = 1);
    ~KeptFrameBitmap();

    // The frame's picture; then `overlay`, when set, is drawn over it in
    // translucent red, as the entrance's wordmark is drawn over a frame.
    std::vector<std::uint8_t> draw(HVSaverRenderer& renderer, const HVFrame& frame);
    void overlay(platform::Rect over) { m_overlay = over; }
    // The pixels the last draw() changed, in all.
    std::int64_t changedArea() const { return m_changedArea; }

private:
    std::unique_ptr<platform::BitmapContext> m_frame;
    std::optional<platform::Rect> m_overlay;
    std::int64_t m_changedArea = 0;
};

// Draws `frames` one after another into one kept frame bitmap of `size`, as
// a window does, at one and at two pixels per point, and again with
// something drawn over each frame (a part of it, then all of it) as the
// entrance's wordmark is drawn: each picture must be, byte for byte, the one
// a fresh renderer draws for that frame into a fresh bitmap. Without an
// overlay, the frame after the last must change less than `changedShare` of
// the frame's pixels.
testing::AssertionResult keptFramesDrawWhatFreshOnesDraw(const std::function<std::shared_ptr<HVSaverRenderer>()>& make,
    const std::vector<HVFrame>& frames, platform::Size size, double changedShare);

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


// `actual` holds exactly the controls of `expected`, field by field, in order.
void expectControls(const std::vector<HVControl>& actual, const std::vector<HVControl>& expected);

// Checks the saver `effect` as the build installs it: its identifier,
// launcher, manifest, the strings of every control of the core's list, the
// effect image's own list against the core's copy, and the view the
// installed effect makes from a frame (and never from an archive).
void expectInstalledSaver(const std::string& effect);

// The resource at `relative` (below Contents/Resources) of the built saver `name`.
std::filesystem::path builtResource(const std::string& name, const std::string& relative);
// The first bytes of a file, as text (fewer when the file is shorter).
std::string fileSignature(const std::filesystem::path& path, std::size_t length);
// Whether a file begins like a TIFF file, of either byte order.
bool isTIFFFile(const std::filesystem::path& path);

// The built saver `name`, opened as a bundle; throws, naming it, when it is
// not built.
std::shared_ptr<platform::Bundle> openBuiltSaver(const std::string& name);

// `made`, something made from the built saver `name`; throws, naming it, when
// nothing was made: a saver configured but not built has its bundle without
// the resources its renderer loads.
template <typename Made>
std::shared_ptr<Made> madeFromBuiltSaver(std::shared_ptr<Made> made, const std::string& name)
{
    if (!made)
        throw std::runtime_error(name + " cannot be made: its resources are not built (build its Gate target)");
    return made;
}

// The saver view of the built saver `name` made by `make` (an effect view's
// make(frame, isPreview, context, defaults)), not a preview, 320 x 200, with
// in-memory defaults holding nothing.
using EffectViewMaker = std::function<std::shared_ptr<HVConfiguredSaverView>(platform::Rect, bool, const HVSaverContext&,
    std::shared_ptr<platform::UserDefaults>)>;
std::shared_ptr<HVConfiguredSaverView> makeBuiltSaverView(const std::string& name, const EffectViewMaker& make);

// Hands frames 1...`frames` at `rate` to the view as the host's animation
// does, with sound going to a silent output, and returns how many sounds its
// audio controller started; the view is stopped afterwards.
std::int64_t soundsStartedOver(HVConfiguredSaverView& view, std::uint64_t frames, std::int64_t rate);

// Collects the diagnostic events the router delivers for one saver bundle.
class EventRecorder : public platform::Object {
public:
    static constexpr const char* className = "HVEffectTestEventRecorder";
    std::string runtimeClassName() const override { return className; }

    // Registers a new recorder for the saver identity of `bundle`.
    static std::shared_ptr<EventRecorder> registerFor(const std::shared_ptr<platform::Bundle>& bundle);

    std::vector<platform::Value> events;
};

// A saver bundle of its own in a scratch folder, holding only the resources
// copied into it, with a recorder registered for its diagnostic events.
// The router's registry is emptied when it is made and when it goes away.
class ScratchSaver {
public:
    explicit ScratchSaver(const std::string& identifier = "com.example.scratch");
    ~ScratchSaver();

    // Copies the resource at `relative` (below Contents/Resources) of the
    // built saver `saver` into this one.
    void copyBuiltResource(const std::string& saver, const std::string& relative) const;

    const std::shared_ptr<platform::Bundle>& bundle() const { return m_bundle; }
    const std::vector<platform::Value>& events() const;
    // The text under `key` of the event at `index`; empty when there is none.
    std::string eventText(std::size_t index, const char* key) const;

private:
    TemporaryDirectory m_folder;
    std::filesystem::path m_saver;
    std::shared_ptr<platform::Bundle> m_bundle;
    std::shared_ptr<EventRecorder> m_recorder;
};

} // namespace hv::effects::test
