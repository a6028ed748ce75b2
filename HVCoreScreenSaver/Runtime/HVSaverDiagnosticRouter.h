#pragma once

#include "HVCoreScreenSaver/Runtime/HVSaverProtocol.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <memory>
#include <string>

namespace platform {
class Bundle;
}

namespace hv {

// The process-wide registry that hands each diagnostic event to the receiver
// registered for the saver it concerns. Entry bundles reach it only through
// the object runtime: class HVSaverDiagnosticRouterG1, instance method
// registerReporterV1:. Instances carry no state; the registry is shared and
// keeps every receiver for the life of the process (the first registration of
// an identity wins). Receivers are called outside the registry's lock, on the
// calling thread. [any thread]
class HV_EXPORT HVSaverDiagnosticRouter : public platform::Object {
public:
    std::string runtimeClassName() const override { return HVSaverProtocol::routerClassName; }

    // registerReporterV1: {schema 1, identity text, receiver object that
    // responds to reportSaverEventV1:}. A malformed registration is ignored.
    void registerReporterV1(const platform::Value& registration);

    // Delivers an event to the receiver of the bundle's saver identity, or
    // drops it when none is registered.
    static void send(const std::shared_ptr<platform::Bundle>& bundle, platform::Value::Dictionary value);

    // The bundle identifier, a colon and the CFBundleVersion text, each
    // "unknown" when missing (or, for the version, not a text).
    static std::string identity(const std::shared_ptr<platform::Bundle>& bundle);

    // Forgets every registration, so each test starts with an empty registry.
    static void resetRegistryForTesting();
};

} // namespace hv
