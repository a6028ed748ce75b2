#include "EffectTestSupport.h"

#include "HVBuildSettings.h"
#include "HVCoreScreenSaver/HVEffectControlLists.h"
#include "HVCoreScreenSaver/HVSaverDiagnosticRouter.h"
#include "HVCoreScreenSaver/HVSaverProtocol.h"
#include "HVCoreScreenSaver/HVSaverRenderer.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include <fstream>
#include <limits>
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

HVPreferences::Reader storedNumbers(std::map<std::string, std::int64_t> stored)
{
    return [stored = std::move(stored)](const std::string& key) -> std::optional<platform::Value> {
        auto found = stored.find(key);
        if (found == stored.end())
            return std::nullopt;
        return platform::Value(found->second);
    };
}

std::vector<platform::RecordedOperation> recordFrame(HVSaverRenderer& renderer, platform::Rect rect, const HVFrame& frame)
{
    platform::RecordingGraphicsContext context(rect.size);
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

std::vector<std::uint8_t> framePixels(HVSaverRenderer& renderer, const HVFrame& frame, platform::Size size)
{
    auto context = platform::BitmapContext::make(static_cast<int>(size.width), static_cast<int>(size.height));
    platform::CurrentGraphicsContext current(context.get());
    renderer.render(context->bounds(), frame);
    return context->unpremultipliedRGBA();
}

void renderHugeRectangles(HVSaverRenderer& renderer, const HVFrame& frame)
{
    const double largest = std::numeric_limits<double>::max();
    auto context = platform::BitmapContext::make(64, 48);
    platform::CurrentGraphicsContext current(context.get());
    for (platform::Rect rect : { platform::Rect { 0, 0, 1e300, 1e300 }, platform::Rect { 0, 0, largest, largest },
             platform::Rect { largest, largest, -largest, -largest }, platform::Rect { -largest, 0, largest, 10 } })
        renderer.render(rect, frame);
}

bool hasColour(const std::vector<std::uint8_t>& rgba)
{
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (rgba[i] || rgba[i + 1] || rgba[i + 2])
            return true;
    }
    return false;
}

testing::AssertionResult drawsTheSameInAnyOrder(const std::function<std::shared_ptr<HVSaverRenderer>()>& make,
    const std::vector<HVFrame>& frames, platform::Size size)
{
    if (frames.size() < 2)
        return testing::AssertionFailure() << "needs a frame and at least one other";
    auto renderer = make();
    const auto first = framePixels(*renderer, frames[0], size);
    std::vector<std::uint8_t> second;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        auto other = framePixels(*renderer, frames[i], size);
        if (i == 1)
            second = std::move(other);
    }
    if (framePixels(*renderer, frames[0], size) != first)
        return testing::AssertionFailure() << "the frame drawn again after others differs";
    if (framePixels(*make(), frames[0], size) != first)
        return testing::AssertionFailure() << "a fresh renderer draws the frame differently";
    if (second == first)
        return testing::AssertionFailure() << "the second frame looks like the first";
    return testing::AssertionSuccess();
}

testing::AssertionResult saverIsInstalled(const std::string& effect)
{
    auto saver = platform::Bundle::open(builtSaver(effect).string());
    if (!saver)
        return testing::AssertionFailure() << "no saver bundle " << builtSaver(effect);
    if (saver->bundleIdentifier() != std::string(build::CollectionIdentifierPrefix) + ".savers." + effect)
        return testing::AssertionFailure() << "bundle identifier " << saver->bundleIdentifier().value_or("none");
    if (saver->principalClassName() != "SaverEntryView")
        return testing::AssertionFailure() << "the saver's principal class is not the entry view";
    if (!saver->executablePath() || fs::path(*saver->executablePath()).filename() != effect + "Launcher" || !fs::exists(*saver->executablePath()))
        return testing::AssertionFailure() << "no launcher " << effect << "Launcher";
    if (!saver->pathForResource("Compatibility", "json"))
        return testing::AssertionFailure() << "no compatibility manifest";
    auto implementation = platform::Bundle::open(saver->builtInPlugInsPath() + "/Implementation.bundle");
    if (!implementation || implementation->principalClassName() != effect + "View")
        return testing::AssertionFailure() << "the effect bundle's principal class is not " << effect << "View";
    if (implementation->executablePath() != builtEffectImage(effect).string() || !fs::exists(builtEffectImage(effect)))
        return testing::AssertionFailure() << "no effect image " << builtEffectImage(effect);
    const auto* controls = HVEffectControlLists::controls(effect);
    if (!controls)
        return testing::AssertionFailure() << "the core has no settings list of " << effect;
    for (const HVControl& control : *controls) {
        if (saver->localizedString(control.key, "", "Saver") != control.title)
            return testing::AssertionFailure() << "no title for " << control.key << " in the saver's strings";
    }
    return testing::AssertionSuccess();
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

} // namespace hv::effects::test
