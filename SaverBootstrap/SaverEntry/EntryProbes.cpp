/*
 * Answers outside queries about a saver entry view with dictionary values. The snapshot and the
 * status gather the view's state together with the identities of the resident frameworks, read
 * anew at each call. Capture forwards a request to the loaded payload and turns its own failures
 * into a refusal with a reason word. Status and capture share one readiness test, so they agree on
 * whether capture is offered as long as the view does not change in between.
 */
#include "SaverBootstrap/SaverEntry/EntryProbes.h"

#include "HVCoreScreenSaver/Runtime/HVSaverProtocol.h"
#include "Platform/Foundation/Process.h"
#include "Platform/Foundation/Runtime.h"
#include "SaverBootstrap/ImageIdentity.h"
#include "SaverBootstrap/SaverEntry/EntryNames.h"
#include "SaverBootstrap/SaverEntry/Runtime.h"
#include "SaverBootstrap/SaverEntry/SaverDiagnosticLog.h"
#include "SaverBootstrap/SaverEntry/SaverEntryView.h"

namespace hv::entry {

namespace {

using platform::Value;

// The array is empty when no resident image of the framework has an identity, and has several
// entries when several copies do.
Value residentUUIDs(const char* framework)
{
    Value::Array texts;
    for (auto& uuid : ImageIdentity::loaded(framework))
        texts.emplace_back(uuid);
    return Value(std::move(texts));
}

// Zero also stands for a view without a log and for an `errors` entry that is absent or not an
// integer.
std::int64_t loggedErrors(const SaverEntryView& view)
{
    if (!view.diagnosticLog())
        return 0;
    auto snapshot = view.diagnosticLog()->snapshot();
    const Value* errors = snapshot.find("errors");
    return errors ? errors->integer().value_or(0) : 0;
}

// The payload when the entry is ready and it answers `selector`.
platform::ScreenSaverView* readyPayloadResponding(const SaverEntryView& view, const char* selector)
{
    auto& payload = view.payload();
    // The payload is tested before it is dereferenced for the selector query, so this order must
    // stay.
    if (view.state() != names::state::ready || !payload || !platform::Runtime::shared().respondsToSelector(*payload, selector))
        return nullptr;
    return payload.get();
}

} // namespace

Value EntryProbes::refusal(const char* reason)
{
    return Value(Value::Dictionary { { "schema", Value(1) }, { "ok", Value(false) }, { "reason", Value(reason) } });
}

Value EntryProbes::diagnosticSnapshot(const SaverEntryView& view)
{
    Value::Dictionary snapshot {
        { "state", Value(view.state()) },
        { "reason", Value(view.reason()) },
        { "observed", Value(view.observed()) },
        { "errors", Value(loggedErrors(view)) },
        { "attempts", Value(Runtime::attempts()) },
        { "live", Value(Runtime::live()) },
        { "frames", Value(view.frames()) },
        { "running", Value(view.isAnimating()) },
        { "message", Value(view.texts().message) },
        { "identity", Value(view.identity()) },
        { "residentCore", residentUUIDs(names::coreFrameworkName) },
        { "residentBranding", residentUUIDs(names::brandingFrameworkName) },
    };
    // The `payload` key is left out when there is no payload, no reply or a null reply, so readers
    // must allow for its absence.
    if (auto& payload = view.payload()) {
        auto reply = platform::Runtime::shared().perform(*payload, hv::HVSaverProtocol::implementationDiagnosticsSelector);
        if (reply && !reply->isNull())
            snapshot.emplace("payload", std::move(*reply));
    }
    return Value(std::move(snapshot));
}

Value EntryProbes::bootstrapStatus(const SaverEntryView& view)
{
    const bool capture = readyPayloadResponding(view, hv::HVSaverProtocol::captureFrameSelector) != nullptr;
    return Value(Value::Dictionary {
        { "schema", Value(1) },
        { "state", Value(view.state()) },
        { "reason", Value(view.reason()) },
        { "identity", Value(view.identity()) },
        { "requiredGeneration", Value(names::requiredGeneration()) },
        { "residentCore", residentUUIDs(names::coreFrameworkName) },
        { "residentBranding", residentUUIDs(names::brandingFrameworkName) },
        { "captureProtocol", Value(capture ? 1 : 0) },
    });
}

Value EntryProbes::captureFrame(const SaverEntryView& view, const Value& request)
{
    const char* selector = hv::HVSaverProtocol::captureFrameSelector;
    // Tested first, so that a call from another thread is refused before the view or its payload
    // is touched.
    if (!platform::isMainThread())
        return refusal("wrongThread");
    auto* payload = readyPayloadResponding(view, selector);
    if (!payload)
        return refusal("captureUnavailable");
    auto reply = platform::Runtime::shared().perform(*payload, selector, request);
    // A dictionary is passed on as the payload gave it, without a look at its keys; any other
    // reply becomes a refusal.
    if (!reply || !reply->isDictionary())
        return refusal("invalidCaptureResponse");
    return *reply;
}

} // namespace hv::entry
