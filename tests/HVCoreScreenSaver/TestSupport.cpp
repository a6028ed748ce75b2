/*
 * Writes small saver bundles to disk, builds registration dictionaries and delivers them to the
 * router, which is looked up by class name and not linked directly. Two receiver classes are
 * registered with the object runtime by namespace-scope registrars, so tests need no setup call
 * for them.
 */
#include "TestSupport.h"

#include "HVCoreScreenSaver/Runtime/HVSaverProtocol.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Runtime.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace hv::test {

static void writeFile(const std::filesystem::path& path, const std::string& contents)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

std::shared_ptr<platform::Bundle> SaverBundleFixture::write(const std::filesystem::path& parent) const
{
    auto root = parent / name;
    writeFile(root / "Contents/Info.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict>"
            + infoPlistDictBody + "</dict></plist>\n");
    // Made even without localizations, so every fixture bundle has a resources folder. An entry
    // `de` then becomes de.lproj/Saver.strings inside it.
    std::filesystem::create_directories(root / "Contents/Resources");
    for (const auto& [localization, body] : saverStringsByLocalization)
        writeFile(root / "Contents/Resources" / (localization + ".lproj") / "Saver.strings", body);
    // Opened last, once the property list and the strings are on disk.
    return platform::Bundle::open(root.string());
}

std::string plistString(const std::string& key, const std::string& value)
{
    // Neither text is escaped: an ampersand or a less-than sign must be passed as an XML entity,
    // or the property list is malformed.
    return "<key>" + key + "</key><string>" + value + "</string>";
}

std::string plistInteger(const std::string& key, long long value)
{
    return "<key>" + key + "</key><integer>" + std::to_string(value) + "</integer>";
}

platform::Value registration(platform::Value schema, platform::Value identity, platform::Value receiver)
{
    namespace Key = HVSaverProtocol::RegistrationKey;
    return platform::Value(platform::Value::Dictionary {
        { Key::schema, std::move(schema) },
        { Key::identity, std::move(identity) },
        { Key::receiver, std::move(receiver) },
    });
}

void registerThroughRuntime(const platform::Value& registration)
{
    auto& runtime = platform::Runtime::shared();
    auto routerClass = runtime.lookupClass(HVSaverProtocol::routerClassName);
    // A missing class or a failed instantiation throws, so the test stops here with a message and
    // never dereferences an empty result.
    if (!routerClass)
        throw std::runtime_error("router class is not registered");
    auto router = runtime.instantiate(*routerClass);
    if (!router)
        throw std::runtime_error("router could not be created");
    (void)runtime.perform(*router, HVSaverProtocol::registerReporterSelector, registration);
}

namespace {

const platform::ClassRegistrar receiverRegistrar({
    RecordingReceiver::className,
    platform::Object::rootClassName,
    "",
    [](const platform::Value&) -> platform::ObjectRef { return std::make_shared<RecordingReceiver>(); },
    { { HVSaverProtocol::reportSaverEventSelector,
        [](platform::Object& self, const platform::Value& event) -> platform::Value {
            // The unchecked cast relies on the factory above, which makes nothing but
            // RecordingReceiver objects for this class.
            auto& receiver = static_cast<RecordingReceiver&>(self);
            receiver.events.push_back(event);
            // The callback is optional; when it runs, its event is already the last one in
            // `events`.
            if (receiver.onEvent)
                receiver.onEvent(event);
            return {};
        } } },
});

const platform::ClassRegistrar silentRegistrar({
    SilentObject::className,
    platform::Object::rootClassName,
    "",
    [](const platform::Value&) -> platform::ObjectRef { return std::make_shared<SilentObject>(); },
    {},
});

} // namespace

} // namespace hv::test
