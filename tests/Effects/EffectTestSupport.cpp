#include "EffectTestSupport.h"

#include "HVCoreScreenSaver/HVAudioController.h"
#include "HVCoreScreenSaver/HVConfiguredSaverView.h"
#include "HVCoreScreenSaver/HVSaverDiagnosticRouter.h"
#include "HVCoreScreenSaver/HVSaverRenderer.h"
#include "HVCoreScreenSaver/HVSaverProtocol.h"
#include "Platform/Audio/AudioOutput.h"
#include "Platform/Audio/SilentAudioOutput.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

#include <fstream>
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

fs::path builtResource(const std::string& name, const std::string& relative)
{
    return builtSaver(name) / "Contents" / "Resources" / relative;
}

std::string fileSignature(const fs::path& path, std::size_t length)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes(length, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(length));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

bool isTIFFFile(const fs::path& path)
{
    const std::string start = fileSignature(path, 4);
    return start == std::string("II*\0", 4) || start == std::string("MM\0*", 4);
}

std::shared_ptr<platform::Bundle> openBuiltSaver(const std::string& name)
{
    return platform::Bundle::open(builtSaver(name).string());
}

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

ScratchSaver::~ScratchSaver()
{
    HVSaverDiagnosticRouter::resetRegistryForTesting();
}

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

std::string ScratchSaver::eventText(std::size_t index, const char* key) const
{
    if (index >= m_recorder->events.size())
        return {};
    auto found = m_recorder->events[index].find(key);
    return found && found->text() ? *found->text() : std::string();
}

std::shared_ptr<HVConfiguredSaverView> makeBuiltSaverView(const std::string& name, const EffectViewMaker& make)
{
    auto context = HVSaverContext::make(openBuiltSaver(name));
    if (!context)
        return nullptr;
    return make({ 0, 0, 320, 200 }, false, *context, platform::ScreenSaverDefaults::makeInMemory(context->preferenceDomain()));
}

std::int64_t soundsStartedOver(HVConfiguredSaverView& view, std::uint64_t frames, std::int64_t rate)
{
    platform::AudioOutput::setSharedForTesting(platform::SilentAudioOutput::make());
    for (std::uint64_t index = 1; index <= frames; ++index)
        view.animationDidAdvance({ index, rate, 42 });
    const std::int64_t started = view.audio().playCount();
    view.stopAnimation();
    platform::AudioOutput::setSharedForTesting(nullptr);
    return started;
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

std::vector<std::uint8_t> renderedPixels(HVSaverRenderer& renderer, const HVFrame& frame, platform::Size size)
{
    auto context = platform::BitmapContext::make(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!context)
        throw std::runtime_error("no bitmap for the picture");
    platform::CurrentGraphicsContext current(context.get());
    renderer.render(context->bounds(), frame);
    return context->unpremultipliedRGBA();
}

void expectRepeatableFrames(const std::function<std::shared_ptr<HVSaverRenderer>()>& make, const HVFrame& early,
    const HVFrame& late, platform::Size size)
{
    auto renderer = make();
    ASSERT_TRUE(renderer);
    const auto lateBytes = renderedPixels(*renderer, late, size);
    const auto earlyBytes = renderedPixels(*renderer, early, size);
    EXPECT_EQ(renderedPixels(*renderer, late, size), lateBytes) << "frame " << late.index << " drawn again";
    EXPECT_EQ(renderedPixels(*make(), early, size), earlyBytes) << "frame " << early.index << " on a fresh renderer";
    EXPECT_NE(earlyBytes, lateBytes);
}

std::vector<platform::RecordedOperation> recordedOperations(HVSaverRenderer& renderer, platform::Rect rect, const HVFrame& frame)
{
    platform::RecordingGraphicsContext context(rect.size);
    platform::CurrentGraphicsContext current(&context);
    renderer.render(rect, frame);
    return context.operations();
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
