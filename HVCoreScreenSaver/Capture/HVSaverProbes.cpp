/*
 * Collects the state of a saver view into dictionaries for inspection. Each probe first checks the
 * thread and refuses before it reads anything from the view, then gathers plain values from the
 * view, its context and the objects it holds. Objects such as the window, options and about panel
 * are reported only as present or not.
 */
#include "HVCoreScreenSaver/Capture/HVSaverProbes.h"

#include "HVCoreScreenSaver/Capture/HVCaptureReply.h"
#include "HVCoreScreenSaver/Runtime/HVSaverView.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Process.h"
#include "Platform/Graphics/GeometryText.h"

namespace hv {

namespace {

std::string resourceBundleIdentifier(const HVSaverContext& context)
{
    // A context without a bundle and a bundle without an identifier both come out as an empty
    // text, so the entry is present either way.
    if (!context.bundle())
        return {};
    return context.bundle()->bundleIdentifier().value_or(std::string());
}

platform::Value::Dictionary documentEntry(const AboutLoadedDocument& document)
{
    return {
        { "language", platform::Value(document.language) },
        { "fallback", platform::Value(document.fallback) },
        { "unavailable", platform::Value(document.unavailable) },
        { "saver", platform::Value(document.saver) },
    };
}

} // namespace

platform::Value::Dictionary HVSaverProbes::implementationDiagnostics(HVSaverView& view)
{
    if (!platform::isMainThread())
        return HVCaptureReply::refusal(HVCaptureReply::Reason::wrongThread);
    auto wordmark = view.wordmarkRun().diagnostics();
    // The overlay belongs to the view, not to the run, so its flag is added to the run's own
    // entries before they are nested under "wordmark".
    wordmark["overlay"] = platform::Value(view.wordmarkOverlay() != nullptr);
    return {
        { "frames", platform::Value(view.frameIndex()) },
        { "active", platform::Value(view.isActive()) },
        { "options", platform::Value(view.options() != nullptr) },
        { "identity", platform::Value(view.context().identifier()) },
        { "resourceBundle", platform::Value(resourceBundleIdentifier(view.context())) },
        { "size", platform::Value(platform::stringFromSize(view.bounds().size)) },
        { "window", platform::Value(view.window() != nullptr) },
        { "wordmark", platform::Value(std::move(wordmark)) },
    };
}

platform::Value::Dictionary HVSaverProbes::aboutDiagnostics(HVSaverView& view)
{
    if (!platform::isMainThread())
        return HVCaptureReply::refusal(HVCaptureReply::Reason::wrongThread);
    const auto& presenter = view.information();
    platform::Value::Dictionary tabs;
    // Follows the documents the presenter holds at this moment, so "tabs" is an empty dictionary
    // when it holds none. The key is the tab's raw value.
    for (const auto& [tab, document] : presenter.documents())
        tabs[rawValue(tab)] = platform::Value(documentEntry(document));
    return {
        { "presented", platform::Value(presenter.panel() != nullptr) },
        { "resourceBundle", platform::Value(resourceBundleIdentifier(view.context())) },
        { "version", platform::Value(view.context().version()) },
        { "build", platform::Value(view.context().build()) },
        { "tabs", platform::Value(std::move(tabs)) },
    };
}

} // namespace hv
