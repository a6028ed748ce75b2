#include "EffectTestSupport.h"

#include "HVCoreScreenSaver/HVSaverDiagnosticRouter.h"
#include "HVCoreScreenSaver/HVSaverProtocol.h"
#include "Platform/Foundation/Runtime.h"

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
