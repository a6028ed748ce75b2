/*
 * Renders saver frames into bitmaps or operation recorders and compares the results, and opens the
 * savers the build made to check their bundles, controls and views. A renderer is given no
 * context, so each helper makes one current before calling render; the picture checks then compare
 * plain RGBA bytes. Checks of repeatability take a factory instead of a renderer, so that a used
 * renderer can be held against a new one. The event and sound helpers go through process-wide
 * state (the router's registry and the shared audio output), which they set up before use and
 * reset afterwards.
 */
#include "EffectTestSupport.h"

#include "HVBuildSettings.h"
#include "HVCoreScreenSaver/About/HVEffectControlLists.h"
#include "HVCoreScreenSaver/Runtime/HVConfiguredSaverView.h"
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "HVCoreScreenSaver/Runtime/HVSaverProtocol.h"
#include "HVCoreScreenSaver/Runtime/HVSaverRenderer.h"
#include "HVCoreScreenSaver/Sound/HVAudioController.h"
#include "Platform/Audio/AudioOutput.h"
#include "Platform/Audio/SilentAudioOutput.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/Loader/DynamicLoader.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"
#include "tests/Platform/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>

namespace hv::effects::test {

namespace fs = std::filesystem;

// The identifier goes into the XML as it stands, so it must hold no markup characters such as & or
// <. An Info.plist already there is overwritten, while folders already there are kept.
void writeBundleInfo(const fs::path& folder, const std::string& identifier)
{
    fs::create_directories(folder / "Contents");
    std::ofstream plist(folder / "Contents" / "Info.plist");
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // With no identifier the key is left out altogether rather than written with an empty string,
    // so a test can open a bundle that has none.
    if (!identifier.empty())
        plist << "  <key>CFBundleIdentifier</key>\n  <string>" << identifier << "</string>\n";
    plist << "  <key>CFBundleVersion</key>\n  <string>7</string>\n</dict>\n</plist>\n";
}

fs::path builtSaver(const std::string& name)
{
    return fs::path(HV_BUILD_ROOT) / "Savers" / (name + ".saver");
}

// For "Starfold" this gives
// Savers/Starfold.saver/Contents/PlugIns/Implementation.bundle/Contents/MacOS/StarfoldEffect below
// the build root. The path is only put together here; nothing checks that the file exists.
fs::path builtEffectImage(const std::string& name)
{
    return builtSaver(name) / "Contents" / "PlugIns" / "Implementation.bundle" / "Contents" / "MacOS" / (name + "Effect");
}

fs::path builtStarfoldSaver()
{
    return builtSaver("Starfold");
}

fs::path builtStarfoldEffectImage()
{
    return builtEffectImage("Starfold");
}

HVPreferences::Reader storedNumbers(std::map<std::string, std::int64_t> stored)
{
    // The map is moved into the closure, so the reader can outlive this call. A stored 0 comes
    // back as a value, unlike a missing key, which gives nullopt; controls that treat zero as
    // missing depend on that difference.
    return [stored = std::move(stored)](const std::string& key) -> std::optional<platform::Value> {
        auto found = stored.find(key);
        if (found == stored.end())
            return std::nullopt;
        return platform::Value(found->second);
    };
}

std::vector<platform::RecordedOperation> recordFrame(HVSaverRenderer& renderer, platform::Rect rect, const HVFrame& frame,
    platform::CompositingOperation operation)
{
    // The context takes only the size; the renderer still gets the whole rectangle, so the
    // recorded geometry keeps an origin such as (20, 10).
    platform::RecordingGraphicsContext context(rect.size);
    // Set before rendering, so the operations recorded carry this compositing operation unless the
    // renderer sets another.
    context.setCompositingOperation(operation);
    platform::CurrentGraphicsContext current(&context);
    renderer.render(rect, frame);
    return context.operations();
}

std::vector<platform::RecordedOperation> operationsOf(const std::vector<platform::RecordedOperation>& operations,
    platform::RecordedOperation::Kind kind)
{
    std::vector<platform::RecordedOperation> found;
    for (const auto& operation : operations) {
        if (operation.kind == kind)
            found.push_back(operation);
    }
    return found;
}

namespace {

// Rounds up, so a part of a pixel at the edge gets a whole one: 160 x 100 at scale 2 is 320 x 200
// pixels, and a width of 100.5 at scale 1 is 101. Throws rather than returning null, so callers
// use the result unchecked.
std::unique_ptr<platform::BitmapContext> frameBitmap(platform::Size size, double scale)
{
    auto context = platform::BitmapContext::make(static_cast<int>(std::ceil(size.width * scale)),
        static_cast<int>(std::ceil(size.height * scale)), scale);
    if (!context)
        throw std::runtime_error("no bitmap of that size");
    return context;
}

} // namespace

std::vector<std::uint8_t> framePixels(HVSaverRenderer& renderer, const HVFrame& frame, platform::Size size, double scale)
{
    auto context = frameBitmap(size, scale);
    platform::CurrentGraphicsContext current(context.get());
    // The bitmap's own bounds are drawn, not `size`, so the pixels gained by rounding up are part
    // of the picture too.
    renderer.render(context->bounds(), frame);
    return context->unpremultipliedRGBA();
}

// Compares full copies of the pixels taken before and after `draw`. A pixel painted over with the
// colour it already had counts as unchanged, so damage may rightly cover more than changedPixels;
// outsideDamage is the number that shows damage reported too small.
DrawnChange drawnChange(platform::BitmapContext& bitmap, const std::function<void()>& draw)
{
    // Copies the rows into one packed vector, for two reasons: the bitmap's own pixels change
    // under `draw`, and an index then maps straight back to a position. With a width of 64, index
    // 130 is x = 2, y = 2.
    auto words = [&bitmap] {
        const auto pixels = bitmap.premultipliedPixels();
        std::vector<std::uint32_t> all;
        for (int y = 0; y < pixels.height; ++y)
            all.insert(all.end(), pixels.row(y), pixels.row(y) + pixels.width);
        return all;
    };
    const std::vector<std::uint32_t> before = words();
    // The mark has to be taken before `draw`, as damageSince reports what came after it.
    const platform::DamageMark mark = bitmap.damageMark();
    draw();
    const platform::DamageRegion damage = bitmap.damageSince(mark);
    const std::vector<std::uint32_t> after = words();
    DrawnChange change;
    for (const platform::PixelRect& r : damage.rects())
        change.damageArea += r.area();
    const int width = bitmap.pixelWidth();
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] == before[i])
            continue;
        ++change.changedPixels;
        const int x = static_cast<int>(i % static_cast<std::size_t>(width)), y = static_cast<int>(i / static_cast<std::size_t>(width));
        // Right and bottom edges are exclusive: a rectangle from 0 to 10 holds x = 9 but not x =
        // 10.
        const bool inside = std::any_of(damage.rects().begin(), damage.rects().end(),
            [&](const platform::PixelRect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
        change.outsideDamage += !inside;
    }
    return change;
}

std::vector<std::uint8_t> drawnPixels(const std::function<void(platform::GraphicsContext&, platform::Rect)>& draw, platform::Size size,
    double scale)
{
    auto context = frameBitmap(size, scale);
    platform::CurrentGraphicsContext current(context.get());
    // The black goes down before `draw` runs, so whatever it leaves unpainted reads as opaque
    // black and can be compared with a frame that opens with a black fill.
    context->setFillColor(platform::Color::black());
    context->fillRect(context->bounds());
    draw(*context, context->bounds());
    return context->unpremultipliedRGBA();
}

// Draws the frame twice by different routes: once recorded and replayed one operation at a time
// into a bitmap, once rendered straight into a bitmap. Small differences at edges are expected, so
// the result is a measure for the caller to judge, not a pass or a failure.
PictureDifference differenceFromPlainDrawing(HVSaverRenderer& renderer, const HVFrame& frame, platform::Size size)
{
    using Kind = platform::RecordedOperation::Kind;
    const auto operations = recordFrame(renderer, { { 0, 0 }, size }, frame);
    const auto plain = drawnPixels(
        [&](platform::GraphicsContext& context, platform::Rect) {
            for (const auto& operation : operations) {
                // Each operation carries the drawing state it was recorded with, so that state is
                // set again before every one; otherwise it would be drawn with the colours and
                // stroke of the one before.
                context.setFillColor(operation.fillColor);
                context.setStrokeColor(operation.strokeColor);
                context.setStrokeStyle(operation.strokeStyle);
                context.setShouldAntialias(operation.antialias);
                // Rectangles are replayed through their path as well, so both kinds of fill take
                // the same general route. Kinds other than fills and strokes draw nothing here.
                if (operation.kind == Kind::fillRect || operation.kind == Kind::fillPath)
                    context.fillPath(operation.path, operation.fillRule);
                else if (operation.kind == Kind::strokePath)
                    context.strokePath(operation.path);
            }
        },
        size);
    const auto now = framePixels(renderer, frame, size);
    double lightPlain = 0, lightNow = 0;
    PictureDifference difference;
    // Steps over RGBA pixels and compares the three colours only; alpha is left out.
    for (std::size_t i = 0; i + 3 < now.size(); i += 4) {
        bool far = false;
        for (std::size_t k = 0; k < 3; ++k) {
            lightPlain += plain[i + k];
            lightNow += now[i + k];
            // A single channel is enough to make the pixel far, and the pixel counts once however
            // many channels differ. The limit is exclusive: 10 against 74 is not far, 10 against
            // 75 is.
            far = far || std::abs(int(plain[i + k]) - int(now[i + k])) > 64;
        }
        difference.farPixels += far;
    }
    // Needs a frame whose plain drawing has some light in it, since that sum is the divisor.
    difference.lightRatio = lightNow / lightPlain;
    return difference;
}

KeptFrameBitmap::KeptFrameBitmap(platform::Size size, double scale)
    : m_frame(frameBitmap(size, scale))
{
}

// Defined here because the header only declares BitmapContext, and destroying the unique_ptr needs
// the complete type.
KeptFrameBitmap::~KeptFrameBitmap() = default;

std::vector<std::uint8_t> KeptFrameBitmap::draw(HVSaverRenderer& renderer, const HVFrame& frame)
{
    // Taken after the last call's overlay was painted and before this frame's clearing, so
    // changedArea counts this frame's work and not the painting of the overlay.
    const platform::DamageMark before = m_frame->damageMark();
    {
        platform::GraphicsStateSaver saver(*m_frame);
        // Copy replaces what is there. With sourceOver a clear colour would leave the old frame
        // standing. The saver's scope ends before the renderer runs, so the renderer does not
        // inherit this operation.
        m_frame->setCompositingOperation(platform::CompositingOperation::copy);
        m_frame->setFillColor(platform::Color::clear());
        m_frame->fillRect(m_frame->bounds());
    }
    platform::CurrentGraphicsContext current(m_frame.get());
    // After the clearing the bitmap is transparent, so a renderer that does not promise to paint
    // every pixel needs black beneath it. One that does promise is handed the cleared bitmap as it
    // is.
    if (!renderer.paintsEveryPixel(m_frame->bounds())) {
        platform::GraphicsStateSaver saver(*m_frame);
        m_frame->setFillColor(platform::Color::black());
        m_frame->fillRect(m_frame->bounds());
    }
    renderer.render(m_frame->bounds(), frame);
    // Read before the overlay goes on, so the returned picture never shows this frame's red. The
    // red stays in the bitmap for the next call, where any pixel the renderer wrongly takes as
    // still good would show it.
    auto pixels = m_frame->unpremultipliedRGBA();
    m_changedArea = 0;
    const platform::DamageRegion changed = m_frame->damageSince(before);
    for (const platform::PixelRect& part : changed.rects())
        m_changedArea += part.area();
    if (m_overlay) {
        platform::GraphicsStateSaver saver(*m_frame);
        m_frame->setFillColor(platform::Color::rgb(1, 0, 0, 0.5));
        m_frame->fillRect(*m_overlay);
    }
    return pixels;
}

::testing::AssertionResult keptFramesDrawWhatFreshOnesDraw(const std::function<std::shared_ptr<HVSaverRenderer>()>& make,
    const std::vector<HVFrame>& frames, platform::Size size, double changedShare)
{
    if (frames.empty())
        return ::testing::AssertionFailure() << "needs a frame";
    struct Run {
        double scale;
        std::optional<platform::Rect> overlay;
    };
    // The partial overlay has fractional edges, so it also tints pixels it covers only in part:
    // for 160 x 100 it starts at (40.25, 10.5) and measures 62.4 x 57.
    const Run runs[] = {
        { 1, std::nullopt },
        { 2, std::nullopt },
        { 1, platform::Rect { size.width / 4 + 0.25, size.height / 10 + 0.5, size.width * 0.39, size.height * 0.57 } },
        { 2, platform::Rect { { 0, 0 }, size } },
    };
    for (const Run& run : runs) {
        auto renderer = make();
        KeptFrameBitmap kept(size, run.scale);
        if (run.overlay)
            kept.overlay(*run.overlay);
        // Adds a direct successor to the last frame, with the same rate and seed: frames 10 and 50
        // are drawn as 10, 50, 51. The share of changed pixels is then measured between
        // neighbouring frames, not across a jump.
        std::vector<HVFrame> drawn = frames;
        drawn.push_back(frames.back());
        ++drawn.back().index;
        for (const HVFrame& frame : drawn) {
            // The kept side uses one renderer for the whole run, so its caches are put to the
            // test; the other side makes a new renderer and bitmap for every frame.
            if (kept.draw(*renderer, frame) != framePixels(*make(), frame, size, run.scale))
                return ::testing::AssertionFailure() << "frame " << frame.index << " at " << run.scale << (run.overlay ? " with an overlay" : "")
                                                     << " differs from a fresh renderer's";
        }
        // changedArea still holds the added frame's value here. For 160 x 100 at scale 2 there are
        // 64000 pixels, so a share of 0.25 demands fewer than 16000. Runs with an overlay skip
        // this, as painting the overlay away is work of its own.
        const double pixels = std::ceil(size.width * run.scale) * std::ceil(size.height * run.scale);
        if (!run.overlay && !(static_cast<double>(kept.changedArea()) < changedShare * pixels))
            return ::testing::AssertionFailure() << "the last frame at " << run.scale << " changed " << kept.changedArea() << " of " << pixels
                                                 << " pixels";
    }
    return ::testing::AssertionSuccess();
}

// Only the renderer's state carries over between frames, as each one gets a new bitmap of
// framePixels' default size. `last` is included, so 0 still draws one frame.
std::vector<std::uint8_t> pictureAfterEveryFrame(HVSaverRenderer& renderer, std::uint64_t last, std::int64_t rate,
    std::uint64_t seed)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint64_t index = 0; index <= last; ++index)
        bytes = framePixels(renderer, { index, rate, seed });
    return bytes;
}

// Holds no expectation of its own: a hang, a crash or a sanitizer report is what fails the test.
void renderHugeRectangles(HVSaverRenderer& renderer, const HVFrame& frame)
{
    const double largest = std::numeric_limits<double>::max();
    auto context = platform::BitmapContext::make(64, 48);
    platform::CurrentGraphicsContext current(context.get());
    // The third rectangle has negative sizes and reaches back from the far corner to the origin;
    // the fourth ends at x = 0, just where the bitmap begins.
    for (platform::Rect rect : { platform::Rect { 0, 0, 1e300, 1e300 }, platform::Rect { 0, 0, largest, largest },
             platform::Rect { largest, largest, -largest, -largest }, platform::Rect { -largest, 0, largest, 10 } })
        renderer.render(rect, frame);
}

// Alpha is ignored, so transparent black and opaque black both count as no colour.
bool hasColour(const std::vector<std::uint8_t>& rgba)
{
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (rgba[i] || rgba[i + 1] || rgba[i + 2])
            return true;
    }
    return false;
}

::testing::AssertionResult drawsTheSameInAnyOrder(const std::function<std::shared_ptr<HVSaverRenderer>()>& make,
    const std::vector<HVFrame>& frames, platform::Size size)
{
    if (frames.size() < 2)
        return ::testing::AssertionFailure() << "needs a frame and at least one other";
    auto renderer = make();
    const auto first = framePixels(*renderer, frames[0], size);
    std::vector<std::uint8_t> second;
    // All the other frames are drawn to disturb the renderer's state, but only the picture of
    // frames[1] is kept.
    for (std::size_t i = 1; i < frames.size(); ++i) {
        auto other = framePixels(*renderer, frames[i], size);
        if (i == 1)
            second = std::move(other);
    }
    if (framePixels(*renderer, frames[0], size) != first)
        return ::testing::AssertionFailure() << "the frame drawn again after others differs";
    if (framePixels(*make(), frames[0], size) != first)
        return ::testing::AssertionFailure() << "a fresh renderer draws the frame differently";
    // Without this, a renderer that draws the same picture for every frame would pass the checks
    // above.
    if (second == first)
        return ::testing::AssertionFailure() << "the second frame looks like the first";
    return ::testing::AssertionSuccess();
}

void expectFrameOpening(HVSaverRenderer& renderer, const HVFrame& frame)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One rectangle for each way of being invalid: zero width, a height of negative zero, a height
    // that is not a number and an infinite width.
    for (platform::Rect rect : { platform::Rect { 0, 0, 0, 400 }, platform::Rect { 0, 0, 640, -0.0 }, platform::Rect { 0, 0, 640, nan },
             platform::Rect { 0, 0, inf, 400 } })
        EXPECT_TRUE(recordFrame(renderer, rect, frame).empty()) << rect.width() << " x " << rect.height();

    // The origin is away from zero, so a renderer that fills from (0, 0) instead of the
    // rectangle's corner is caught.
    const platform::Rect screen { 20, 10, 640, 400 };
    // Run with both operations, so an opening fill that sets a fixed operation of its own fails on
    // one of them.
    for (auto operation : { platform::CompositingOperation::sourceOver, platform::CompositingOperation::copy }) {
        const auto operations = recordFrame(renderer, screen, frame, operation);
        // Has to be an ASSERT: it leaves the function, and front() on an empty list would be
        // undefined.
        ASSERT_FALSE(operations.empty());
        EXPECT_EQ(operations.front().kind, platform::RecordedOperation::Kind::fillRect);
        EXPECT_EQ(operations.front().rect, screen);
        EXPECT_EQ(operations.front().fillColor, platform::Color::black());
        EXPECT_EQ(operations.front().compositingOperation, operation);
    }
}

std::vector<platform::RecordedOperation> expectHugeRectangleDraws(HVSaverRenderer& renderer, const HVFrame& frame)
{
    const platform::Rect huge { 0, 0, 1e300, 1e300 };
    auto operations = recordFrame(renderer, huge, frame);
    // One operation would be the black opening alone, so more than one shows that the effect
    // itself still draws at this size.
    EXPECT_GT(operations.size(), 1u);
    for (const auto& operation : operations) {
        const platform::Rect box = operation.rect;
        EXPECT_TRUE(std::isfinite(box.minX()) && std::isfinite(box.minY()) && std::isfinite(box.width()) && std::isfinite(box.height()))
            << platform::recordedOperationKindName(operation.kind);
    }
    // Recording only collects geometry. This second pass turns the same frame into pixels, where
    // huge coordinates have to be converted; its picture is not looked at.
    auto bitmap = platform::BitmapContext::make(64, 64);
    platform::CurrentGraphicsContext current(bitmap.get());
    renderer.render(huge, frame);
    return operations;
}

// Goes through the frames three times: in order to collect the pictures, backwards with the same
// renderer, then with a new renderer for each frame. Going backwards gives nearly every frame a
// different predecessor, so state leaking from one frame into the next shows up.
void expectRepeatableFrames(const std::function<std::shared_ptr<HVSaverRenderer>()>& make, const std::vector<HVFrame>& frames)
{
    auto renderer = make();
    std::vector<std::vector<std::uint8_t>> forward;
    for (const HVFrame& frame : frames) {
        forward.push_back(framePixels(*renderer, frame, { 96, 60 }));
        EXPECT_TRUE(hasColour(forward.back())) << "frame " << frame.index;
    }
    // The test comes before the decrement, so three frames are visited as 2, 1, 0 and the unsigned
    // index never wraps inside the body.
    for (std::size_t i = frames.size(); i-- > 0;)
        EXPECT_EQ(framePixels(*renderer, frames[i], { 96, 60 }), forward[i]) << "frame " << frames[i].index << " drawn again";
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(framePixels(*make(), frames[i], { 96, 60 }), forward[i]) << "frame " << frames[i].index << " by a new renderer";
}

void expectControls(const std::vector<HVControl>& actual, const std::vector<HVControl>& expected)
{
    // Stops here when the counts differ, since the loop indexes both lists. It only leaves this
    // function; the calling test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const HVControl& a = actual[i];
        const HVControl& e = expected[i];
        SCOPED_TRACE(e.key);
        EXPECT_EQ(a.key, e.key);
        EXPECT_EQ(a.title, e.title);
        EXPECT_EQ(a.kind, e.kind);
        EXPECT_EQ(a.initial, e.initial);
        EXPECT_EQ(a.initialText, e.initialText);
        EXPECT_EQ(a.zeroIsMissing, e.zeroIsMissing);
        EXPECT_EQ(a.offset, e.offset);
        EXPECT_EQ(a.suffix, e.suffix);
    }
}

// Works from the outside in: the saver bundle, the implementation bundle within it, the effect
// image's exported list, then a live view. Each ASSERT guards a value the lines after it
// dereference, so one missing piece ends the check for this effect.
void expectInstalledSaver(const std::string& effect)
{
    SCOPED_TRACE(effect);
    auto saver = platform::Bundle::open(builtSaver(effect).string());
    ASSERT_TRUE(saver);
    EXPECT_EQ(saver->bundleIdentifier(), std::string(hv::build::CollectionIdentifierPrefix) + ".savers." + effect);
    EXPECT_EQ(saver->principalClassName(), "SaverEntryView");
    ASSERT_TRUE(saver->executablePath());
    EXPECT_EQ(fs::path(*saver->executablePath()).filename(), effect + "Launcher");
    EXPECT_TRUE(fs::exists(*saver->executablePath()));
    EXPECT_TRUE(saver->pathForResource("Compatibility", "json"));
    const std::vector<HVControl>* coreList = HVEffectControlLists::controls(effect);
    ASSERT_TRUE(coreList);
    // The core's titles are the reference, so a control added or renamed there without its entry
    // in the saver's "Saver" strings table fails here.
    for (const HVControl& control : *coreList)
        EXPECT_EQ(saver->localizedString(control.key, "", "Saver"), control.title) << control.key;
    auto implementation = platform::Bundle::open(saver->builtInPlugInsPath() + "/Implementation.bundle");
    ASSERT_TRUE(implementation);
    EXPECT_EQ(implementation->principalClassName(), effect + "View");
    EXPECT_EQ(implementation->executablePath(), builtEffectImage(effect).string());

    // The effect image's own list and the core's copy come from one source.
    const std::string image = fs::canonical(builtEffectImage(effect)).string();
    auto handle = platform::DynamicLoader::open(image);
    ASSERT_TRUE(handle.hasValue());
    using Accessor = const std::vector<HVControl>* (*)();
    // dlsym gives an untyped pointer, so the Accessor type must match the exported function
    // exactly; for Starfold the symbol is hvEffectControlsStarfold.
    auto accessor = reinterpret_cast<Accessor>(dlsym(handle.value(), ("hvEffectControls" + effect).c_str()));
    ASSERT_NE(accessor, nullptr);
    const std::vector<HVControl>* effectList = accessor();
    ASSERT_TRUE(effectList);
    // Different addresses show that the image returned a list of its own. Were it the core's list,
    // the comparison below would check it against itself.
    EXPECT_NE(effectList, coreList);
    ASSERT_EQ(effectList->size(), coreList->size());
    for (std::size_t i = 0; i < coreList->size(); ++i) {
        const HVControl& a = (*effectList)[i];
        const HVControl& b = (*coreList)[i];
        EXPECT_TRUE(a.key == b.key && a.title == b.title && a.kind == b.kind && a.initial == b.initial
            && a.initialText == b.initialText && a.zeroIsMissing == b.zeroIsMissing && a.offset == b.offset && a.suffix == b.suffix)
            << b.key;
    }

    // The host's path into the installed effect: its view class by name.
    TemporaryDirectory config;
    // Must be in place before the view is made, so that settings are looked for in the empty
    // scratch folder and not in the user's own. Being declared after `config`, it is destroyed
    // before the folder is removed.
    ScopedEnvironment home("XDG_CONFIG_HOME", config.path().string());
    auto& runtime = platform::Runtime::shared();
    auto viewClass = runtime.lookupClass(effect + "View", image);
    ASSERT_TRUE(viewClass);
    // The class name asked for at run time is the only link to the effect, so this also shows that
    // loading the image registered its view class.
    auto view = runtime.instantiate(*viewClass, platform::ScreenSaverView::initializerArguments({ { 0, 0 }, { 320, 200 } }, true));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->runtimeClassName(), effect + "View");
    EXPECT_TRUE(runtime.objectDerives(*view, "HVConfiguredSaverView"));
    EXPECT_EQ(runtime.instantiate(*viewClass, platform::Value(platform::Value::Dictionary { { "coder", "archive" } })), nullptr);
}

// Reaches the router by class name and selector through the runtime instead of calling it
// directly. Throws when the router's class is not registered, as no event could arrive then.
std::shared_ptr<EventRecorder> EventRecorder::registerFor(const std::shared_ptr<platform::Bundle>& bundle)
{
    auto recorder = std::make_shared<EventRecorder>();
    auto& runtime = platform::Runtime::shared();
    auto routerClass = runtime.lookupClass(HVSaverProtocol::routerClassName);
    if (!routerClass)
        throw std::runtime_error("the diagnostic router is not registered");
    auto router = runtime.instantiate(*routerClass);
    namespace Key = HVSaverProtocol::RegistrationKey;
    (void)runtime.perform(*router, HVSaverProtocol::registerReporterSelector,
        platform::Value(platform::Value::Dictionary {
            { Key::schema, platform::Value(static_cast<std::int64_t>(HVSaverProtocol::schemaVersion)) },
            { Key::identity, platform::Value(HVSaverDiagnosticRouter::identity(bundle)) },
            { Key::receiver, platform::Value(platform::ObjectRef(recorder)) },
        }));
    return recorder;
}

namespace {

// Registered during static initialization, before any test runs. The method is what turns a
// reported event into an entry in `events`; the cast holds because the class is registered for
// EventRecorder objects only.
const platform::ClassRegistrar recorderClass({ EventRecorder::className, platform::Object::rootClassName, "", {},
    { { HVSaverProtocol::reportSaverEventSelector, [](platform::Object& self, const platform::Value& event) -> platform::Value {
           static_cast<EventRecorder&>(self).events.push_back(event);
           return {};
       } } } });

} // namespace

fs::path builtResource(const std::string& name, const std::string& relative)
{
    return builtSaver(name) / "Contents" / "Resources" / relative;
}

std::string fileSignature(const fs::path& path, std::size_t length)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes(length, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(length));
    // Trims the buffer to what was read: asking for 10 bytes of a 4-byte file gives 4, and a file
    // that cannot be opened gives an empty string.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

bool isTIFFFile(const fs::path& path)
{
    const std::string start = fileSignature(path, 4);
    // The length is spelled out because both marks hold a zero byte; built from the literal alone,
    // the strings would end at "II*" and "MM". The first is the little-endian form, the second the
    // big-endian one.
    return start == std::string("II*\0", 4) || start == std::string("MM\0*", 4);
}

std::shared_ptr<platform::Bundle> openBuiltSaver(const std::string& name)
{
    // A test run with only some savers built should fail by name, not crash
    // on the renderer a missing bundle cannot make.
    const fs::path folder = builtSaver(name);
    auto bundle = platform::Bundle::open(folder.string());
    if (!bundle)
        throw std::runtime_error(name + " is not built: no saver bundle at " + folder.string());
    return bundle;
}

// The order matters: the registry is emptied before the recorder is registered, or the reset would
// drop it, and Info.plist is written before the bundle is opened. The reset covers every saver, so
// making a second ScratchSaver cuts the first off from its events.
ScratchSaver::ScratchSaver(const std::string& identifier)
    : m_saver(m_folder.path() / "Scratch.saver")
{
    HVSaverDiagnosticRouter::resetRegistryForTesting();
    writeBundleInfo(m_saver, identifier);
    fs::create_directories(m_saver / "Contents" / "Resources");
    m_bundle = platform::Bundle::open(m_saver.string());
    if (!m_bundle)
        throw std::runtime_error("the scratch saver does not open");
    m_recorder = EventRecorder::registerFor(m_bundle);
}

// Runs before the members are destroyed, so the registrations go while the recorder and the folder
// still exist.
ScratchSaver::~ScratchSaver()
{
    HVSaverDiagnosticRouter::resetRegistryForTesting();
}

// Creates the folders between Resources and the file, so `relative` may be nested, and replaces an
// earlier copy. A resource the build did not make raises a filesystem error.
void ScratchSaver::copyBuiltResource(const std::string& saver, const std::string& relative) const
{
    const fs::path to = m_saver / "Contents" / "Resources" / relative;
    fs::create_directories(to.parent_path());
    fs::copy_file(builtSaver(saver) / "Contents" / "Resources" / relative, to, fs::copy_options::overwrite_existing);
}

const std::vector<platform::Value>& ScratchSaver::events() const
{
    return m_recorder->events;
}

// An index past the end, a missing key and a value that is not text all give the same empty
// string, so a test can compare directly without checking the count first.
std::string ScratchSaver::eventText(std::size_t index, const char* key) const
{
    if (index >= m_recorder->events.size())
        return {};
    auto found = m_recorder->events[index].find(key);
    return found && found->text() ? *found->text() : std::string();
}

// Fails in two ways: a saver that is not built throws, while a bundle no context can be made from
// gives null. The in-memory defaults use the context's own preference domain, so stored settings
// of the user play no part.
std::shared_ptr<HVConfiguredSaverView> makeBuiltSaverView(const std::string& name, const EffectViewMaker& make)
{
    auto context = HVSaverContext::make(openBuiltSaver(name));
    if (!context)
        return nullptr;
    return make({ 0, 0, 320, 200 }, false, *context, platform::ScreenSaverDefaults::makeInMemory(context->preferenceDomain()));
}

// Frames start at 1 and use seed 42. The count is read from the controller as it stands, not as a
// difference, so pass a view that has not played anything yet.
std::int64_t soundsStartedOver(HVConfiguredSaverView& view, std::uint64_t frames, std::int64_t rate)
{
    // Put in place before the first frame, so that no sound the view starts reaches a real device.
    platform::AudioOutput::setSharedForTesting(platform::SilentAudioOutput::make());
    for (std::uint64_t index = 1; index <= frames; ++index)
        view.animationDidAdvance({ index, rate, 42 });
    // Read before the view is stopped, so the result does not depend on what stopping does to the
    // controller. The shared output is given up only after that, when the view no longer animates.
    const std::int64_t started = view.audio().playCount();
    view.stopAnimation();
    platform::AudioOutput::setSharedForTesting(nullptr);
    return started;
}

} // namespace hv::effects::test
