/*
 * Turns failures, recoveries and lifecycle steps into dictionaries and sends them to the router
 * together with the saver's bundle. Every event starts from the same four base fields; failures
 * and recoveries add the outcome fields, and failures also a detail text. Building is kept apart
 * from sending, so each sender only wraps its builder.
 */
#include "HVCoreScreenSaver/Runtime/HVDiagnostics.h"

#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "HVCoreScreenSaver/Runtime/HVSaverProtocol.h"

#include <array>

namespace hv {

namespace Key = HVSaverProtocol::EventKey;

namespace {

platform::Value::Dictionary baseEvent(std::string_view event, std::string_view category, std::string_view reason)
{
    return {
        { Key::schema, platform::Value(HVSaverProtocol::schemaVersion) },
        { Key::event, platform::Value(event) },
        { Key::category, platform::Value(category) },
        { Key::reason, platform::Value(reason) },
    };
}

// resource, action, and the error's domain and code (empty and 0 without one).
void addOutcome(platform::Value::Dictionary& event, const std::string& resource, const std::string& action, const std::optional<platform::Error>& error)
{
    event[Key::resource] = platform::Value(resource);
    event[Key::action] = platform::Value(action);
    // Domain and code are written even without an error, so readers find the same keys in every
    // failure and recovery event.
    event[Key::domain] = platform::Value(error ? error->domain : std::string());
    event[Key::code] = platform::Value(error ? error->code : std::int64_t(0));
}

constexpr const char* waterResource = "branding-water";

} // namespace

platform::Value::Dictionary HVDiagnostics::failureEvent(const Failure& failure)
{
    auto event = baseEvent("failure", failure.category, failure.reason);
    addOutcome(event, failure.resource, failure.action, failure.error);
    std::string detail = failure.detail ? *failure.detail : (failure.error ? failure.error->description : std::string());
    event[Key::detail] = platform::Value(detail);
    return event;
}

platform::Value::Dictionary HVDiagnostics::recoveryEvent(const Recovery& recovery)
{
    auto event = baseEvent("recovery", recovery.category, recovery.reason);
    addOutcome(event, recovery.resource, recovery.action, recovery.error);
    return event;
}

platform::Value::Dictionary HVDiagnostics::debugEvent(std::string_view event)
{
    // The caller's word becomes the reason, not the event name: debugEvent("started") has event
    // "debug", category "lifecycle" and reason "started".
    return baseEvent("debug", "lifecycle", event);
}

void HVDiagnostics::failure(const BundleRef& bundle, const Failure& failure)
{
    HVSaverDiagnosticRouter::send(bundle, failureEvent(failure));
}

void HVDiagnostics::recovery(const BundleRef& bundle, const Recovery& recovery)
{
    HVSaverDiagnosticRouter::send(bundle, recoveryEvent(recovery));
}

void HVDiagnostics::debug(const BundleRef& bundle, std::string_view event)
{
    HVSaverDiagnosticRouter::send(bundle, debugEvent(event));
}

// The words must stay in the order of the failure's case numbers: code 3 gives
// "textureAllocationFailed". A new case needs its word at the matching position, since an entry
// left out at the end would be a null pointer, from which no std::string may be built.
std::string HVDiagnostics::waterFailureReason(const HVWaterRendererFailure& failure)
{
    // Indexed by the failure's code, which is its case number.
    static constexpr std::array<const char*, HVWaterRendererFailure::caseCount> reasons {
        "shaderLibraryUnavailable",
        "shaderFunctionUnavailable",
        "pipelineCreationFailed",
        "textureAllocationFailed",
        "colorRampAllocationFailed",
        "metalCommandFailed",
        "invalidTextureIndex",
        "unexpectedRendererFailure",
        "metalUnavailable",
        "commandQueueUnavailable",
        "commandBufferUnavailable",
        "commandEncoderUnavailable",
    };
    auto code = failure.code();
    // The range is checked on the signed value before the cast, so a code of -1 gets the fallback
    // word instead of becoming a huge index.
    if (code < 0 || code >= static_cast<std::int64_t>(reasons.size()))
        return "unknownRendererFailure";
    return reasons[static_cast<std::size_t>(code)];
}

// Both events carry the same category, reason, resource and error, so a reader can pair them; they
// differ in action, and only the failure has a detail text. The failure is sent first, keeping the
// cause ahead of the fallback.
void HVDiagnostics::waterFailure(const BundleRef& bundle, const HVWaterRendererFailure& water)
{
    auto reason = waterFailureReason(water);
    auto error = water.asError();
    // Designated initialisers must follow the order in which the struct declares its members.
    failure(bundle, {
        .category = "rendering",
        .reason = reason,
        .resource = waterResource,
        .action = "disable-water-retain-static-branding",
        .error = error,
        .detail = water.description(),
    });
    recovery(bundle, {
        .category = "rendering",
        .reason = reason,
        .resource = waterResource,
        .action = "static-branding-selected",
        .error = error,
    });
}

} // namespace hv
