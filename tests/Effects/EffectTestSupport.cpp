#include "EffectTestSupport.h"

#include "HVBuildSettings.h"
#include "HVCoreScreenSaver/HVSaverDiagnosticRouter.h"
#include "HVCoreScreenSaver/HVSaverProtocol.h"
#include "HVCoreScreenSaver/HVSaverRenderer.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/Loader/DynamicLoader.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>

namespace hv::effects::test {

namespace fs = std::filesystem;

void writeBundleInfo(const fs::path& folder, const std::string& identifier)
{
    fs::create_directories(folder / "Contents");
    std::ofstream plist(folder / "Contents" / "Info.plist");
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    if (!identifier.empty())
        plist << "  <key>CFBundleIdentifier</key>\n  <string>" << identifier << "</string>\n";
    plist << "  <key>CFBundleVersion</key>\n  <string>7</string>\n</dict>\n</plist>\n";
}

fs::path builtSaver(const std::string& name)
{
    return fs::path(HV_BUILD_ROOT) / "Savers" / (name + ".saver");
}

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

const platform::ClassRegistrar recorderClass({ EventRecorder::className, platform::Object::rootClassName, "", {},
    { { HVSaverProtocol::reportSaverEventSelector, [](platform::Object& self, const platform::Value& event) -> platform::Value {
           static_cast<EventRecorder&>(self).events.push_back(event);
           return {};
       } } } });

} // namespace

HVPreferences::Reader storedNumbers(std::map<std::string, std::int64_t> stored)
{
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
    platform::RecordingGraphicsContext context(rect.size);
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

std::vector<std::uint8_t> renderedPixels(HVSaverRenderer& renderer, const HVFrame& frame, int width, int height)
{
    auto bitmap = platform::BitmapContext::make(width, height);
    platform::CurrentGraphicsContext current(bitmap.get());
    renderer.render(bitmap->bounds(), frame);
    return bitmap->unpremultipliedRGBA();
}

bool anythingDrawn(const std::vector<std::uint8_t>& pixels)
{
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        if (pixels[i] > 0 || pixels[i + 1] > 0 || pixels[i + 2] > 0)
            return true;
    }
    return false;
}

void expectFrameOpening(HVSaverRenderer& renderer, const HVFrame& frame)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (platform::Rect rect : { platform::Rect { 0, 0, 0, 400 }, platform::Rect { 0, 0, 640, -0.0 }, platform::Rect { 0, 0, 640, nan },
             platform::Rect { 0, 0, inf, 400 } })
        EXPECT_TRUE(recordFrame(renderer, rect, frame).empty()) << rect.width() << " x " << rect.height();

    const platform::Rect screen { 20, 10, 640, 400 };
    for (auto operation : { platform::CompositingOperation::sourceOver, platform::CompositingOperation::copy }) {
        const auto operations = recordFrame(renderer, screen, frame, operation);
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
    EXPECT_GT(operations.size(), 1u);
    for (const auto& operation : operations) {
        const platform::Rect box = operation.rect;
        EXPECT_TRUE(std::isfinite(box.minX()) && std::isfinite(box.minY()) && std::isfinite(box.width()) && std::isfinite(box.height()))
            << platform::recordedOperationKindName(operation.kind);
    }
    auto bitmap = platform::BitmapContext::make(64, 64);
    platform::CurrentGraphicsContext current(bitmap.get());
    renderer.render(huge, frame);
    return operations;
}

void expectRepeatableFrames(const std::function<std::shared_ptr<HVSaverRenderer>()>& make, const std::vector<HVFrame>& frames)
{
    auto renderer = make();
    std::vector<std::vector<std::uint8_t>> forward;
    for (const HVFrame& frame : frames) {
        forward.push_back(renderedPixels(*renderer, frame));
        EXPECT_TRUE(anythingDrawn(forward.back())) << "frame " << frame.index;
    }
    for (std::size_t i = frames.size(); i-- > 0;)
        EXPECT_EQ(renderedPixels(*renderer, frames[i]), forward[i]) << "frame " << frames[i].index << " drawn again";
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(renderedPixels(*make(), frames[i]), forward[i]) << "frame " << frames[i].index << " by a new renderer";
}

namespace {

// Points the settings folder at `folder` for a scope, then puts back what was there.
class ScopedConfigHome {
public:
    explicit ScopedConfigHome(const fs::path& folder)
    {
        if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
            m_previous = previous;
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ScopedConfigHome()
    {
        if (m_previous)
            ::setenv("XDG_CONFIG_HOME", m_previous->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

private:
    std::optional<std::string> m_previous;
};

} // namespace

void expectControls(const std::vector<HVControl>& actual, const std::vector<HVControl>& expected)
{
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

void expectInstalledSaver(const std::string& name, const std::map<std::string, std::string>& titles)
{
    auto saver = platform::Bundle::open(builtSaver(name).string());
    ASSERT_TRUE(saver) << name;
    EXPECT_EQ(saver->bundleIdentifier(), std::string(build::CollectionIdentifierPrefix) + ".savers." + name);
    EXPECT_EQ(saver->principalClassName(), "SaverEntryView");
    ASSERT_TRUE(saver->executablePath());
    EXPECT_EQ(fs::path(*saver->executablePath()).filename(), name + "Launcher");
    EXPECT_TRUE(fs::exists(*saver->executablePath()));
    EXPECT_TRUE(saver->pathForResource("Compatibility", "json"));
    for (const auto& [key, title] : titles)
        EXPECT_EQ(saver->localizedString(key, "", "Saver"), title) << key;
    auto implementation = platform::Bundle::open(saver->builtInPlugInsPath() + "/Implementation.bundle");
    ASSERT_TRUE(implementation);
    const std::string viewClassName = name + "View";
    EXPECT_EQ(implementation->principalClassName(), viewClassName);
    EXPECT_EQ(implementation->executablePath(), builtEffectImage(name).string());

    // The host's path: the view class by name, with a frame and the preview flag.
    TemporaryDirectory config;
    const ScopedConfigHome home(config.path());
    const std::string path = fs::canonical(builtEffectImage(name)).string();
    ASSERT_TRUE(platform::DynamicLoader::open(path).hasValue());
    auto& runtime = platform::Runtime::shared();
    auto viewClass = runtime.lookupClass(viewClassName, path);
    ASSERT_TRUE(viewClass);
    auto view = runtime.instantiate(*viewClass, platform::ScreenSaverView::initializerArguments({ { 0, 0 }, { 320, 200 } }, true));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->runtimeClassName(), viewClassName);
    EXPECT_TRUE(runtime.objectDerives(*view, "HVConfiguredSaverView"));
    EXPECT_EQ(runtime.instantiate(*viewClass, platform::Value(platform::Value::Dictionary { { "coder", "archive" } })), nullptr);
}

} // namespace hv::effects::test
