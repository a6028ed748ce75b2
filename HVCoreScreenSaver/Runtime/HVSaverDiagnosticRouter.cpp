/*
 * Keeps a process-wide table from saver identity to receiver object and forwards diagnostic events
 * through it. Registrations arrive through a class made known to the platform runtime, are checked
 * and then stored. To send, the identity is worked out from the bundle, the receiver is looked up
 * under the lock, and it is called after the lock is released. The identity text in a registration
 * must match the form identity() builds, or no event reaches that receiver.
 */
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Lock.h"
#include "Platform/Foundation/Runtime.h"

#include <map>

namespace hv {

namespace {

// The lock guards the map, whose references keep each receiver alive until the table is reset or
// the process ends.
struct Registry {
    platform::Lock lock;
    std::map<std::string, platform::ObjectRef, std::less<>> reporters;
};

Registry& registry()
{
    // Never deleted, so an event sent while static objects are being destroyed still finds a
    // usable table.
    static Registry* shared = new Registry; // lives as long as the process, like the receivers it keeps
    return *shared;
}

// "convert to the integer 1": a number (never a Boolean or a text) equal to 1.
bool isSchemaOne(const platform::Value* schema)
{
    if (!schema || !schema->isNumber())
        return false;
    // The comparison is exact: 1 and 1.0 pass, while 1.5 is not rounded down to 1.
    return schema->numberAsDouble() == 1.0;
}

platform::ObjectRef validReceiver(const platform::Value* receiver)
{
    if (!receiver)
        return nullptr;
    auto object = receiver->object();
    auto& runtime = platform::Runtime::shared();
    if (!object || !runtime.objectDerives(*object, platform::Object::rootClassName))
        return nullptr;
    // Checked at registration because send() performs this selector without asking again.
    if (!runtime.respondsToSelector(*object, HVSaverProtocol::reportSaverEventSelector))
        return nullptr;
    return object;
}

// Defined at namespace scope so that its constructor runs during static initialization, with no
// call needed to register the class.
const platform::ClassRegistrar routerRegistrar({
    HVSaverProtocol::routerClassName,
    platform::Object::rootClassName,
    "",
    [](const platform::Value&) -> platform::ObjectRef { return std::make_shared<HVSaverDiagnosticRouter>(); },
    {
        { HVSaverProtocol::registerReporterSelector,
            [](platform::Object&, const platform::Value& registration) -> platform::Value {
                // The registry is shared; which instance receives the call does not matter.
                HVSaverDiagnosticRouter().registerReporterV1(registration);
                // Accepted and rejected registrations return the same empty value, so a caller
                // cannot tell them apart.
                return {};
            } },
    },
});

} // namespace

void HVSaverDiagnosticRouter::registerReporterV1(const platform::Value& registration)
{
    namespace Key = HVSaverProtocol::RegistrationKey;
    if (!isSchemaOne(registration.find(Key::schema)))
        return;
    const platform::Value* identityValue = registration.find(Key::identity);
    const std::string* identityText = identityValue ? identityValue->text() : nullptr;
    if (!identityText)
        return;
    auto receiver = validReceiver(registration.find(Key::receiver));
    if (!receiver)
        return;
    auto& shared = registry();
    platform::Lock::Guard guard(shared.lock);
    shared.reporters.emplace(*identityText, std::move(receiver)); // keeps an existing entry unchanged
}

// Each part falls back separately: a bundle with an identifier but no text version gives its
// identifier followed by ":unknown", and a null bundle gives "unknown:unknown".
std::string HVSaverDiagnosticRouter::identity(const std::shared_ptr<platform::Bundle>& bundle)
{
    std::string identifier = "unknown";
    std::string version = "unknown";
    if (bundle) {
        if (auto id = bundle->bundleIdentifier())
            identifier = *id;
        if (auto value = bundle->objectForInfoDictionaryKey("CFBundleVersion"); value && value->text())
            version = *value->text();
    }
    return identifier + ":" + version;
}

void HVSaverDiagnosticRouter::send(const std::shared_ptr<platform::Bundle>& bundle, platform::Value::Dictionary value)
{
    auto key = identity(bundle);
    // Holds its own reference, so the receiver survives a table reset between the unlock and the
    // call.
    platform::ObjectRef receiver;
    {
        auto& shared = registry();
        platform::Lock::Guard guard(shared.lock);
        if (auto it = shared.reporters.find(key); it != shared.reporters.end())
            receiver = it->second;
    }
    if (!receiver)
        return;
    // Outside the lock: a receiver takes its own lock and may raise events itself.
    (void)platform::Runtime::shared().perform(*receiver, HVSaverProtocol::reportSaverEventSelector, platform::Value(std::move(value)));
}

// Afterwards events are dropped until a receiver registers again, and an identity that was already
// taken can be given a new one.
void HVSaverDiagnosticRouter::resetRegistryForTesting()
{
    decltype(Registry::reporters) forgotten;
    auto& shared = registry();
    {
        platform::Lock::Guard guard(shared.lock);
        forgotten.swap(shared.reporters);
    }
    // The receivers are released here, outside the lock.
}

} // namespace hv
