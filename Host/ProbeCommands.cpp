/*
 * Runs `probe` and `capture`: each attaches a saver's view, asks it by selector through perform,
 * and prints its result to `out`, while failures go to `err` and become an exit status. Both start
 * virtual time before the saver is attached. A probe lets a missing answer stand as null, whereas
 * a capture needs its answer, has readCaptureReply check it, and writes the PNG to a file opened
 * first and committed last.
 */
#include "Host/ProbeCommands.h"

#include "HVCoreScreenSaver/Capture/HVCaptureReply.h"
#include "HVCoreScreenSaver/Runtime/HVSaverProtocol.h"
#include "Host/AttachedSaver.h"
#include "Host/HostCommands.h"
#include "Host/ProbeArguments.h"
#include "Host/SaverRun.h"
#include "Host/ValueJSON.h"
#include "Platform/Foundation/OutputFile.h"
#include "SaverBootstrap/SaverEntry/EntryNames.h"

#include <filesystem>

namespace host {

namespace {

using ReplyKey = hv::HVCaptureReply::Key;

// What a capture reply comes to: the PNG, or why there is none.
struct CaptureOutcome {
    // Points into the reply that was read, so the reply has to outlive this outcome. When null,
    // `problem` says why.
    const platform::Value::Data* png = nullptr;
    std::string problem;
};

CaptureOutcome readCaptureReply(const platform::Value& reply)
{
    const auto* ok = reply.find(ReplyKey::ok);
    // The type is checked before the value is read, so a number or text under "ok" is not taken
    // for a yes.
    if (!ok || !ok->isBoolean())
        return { nullptr, "the saver's capture reply is not one (no Boolean \"ok\")" };
    if (!*ok->boolean()) {
        const auto* reason = reply.find(ReplyKey::reason);
        return { nullptr, "capture refused: " + (reason && reason->text() ? *reason->text() : std::string("no reason given")) };
    }
    const auto* png = reply.find(ReplyKey::png);
    // Empty data counts as no PNG, so an empty file is not written as a picture.
    if (!png || !png->data() || png->data()->empty())
        return { nullptr, "the saver's capture reply holds no PNG" };
    return { png->data(), {} };
}

} // namespace

int probeCommand(const ProbeOptions& options, std::ostream& out, std::ostream& err)
{
    VirtualTimeScope time; // before the view exists, so what it reports of time repeats
    auto attached = AttachedSaver::make(options.saver, options.saversDirectory, options.size, options.isPreview);
    if (!attached) {
        reportFailure(err, attached.error().description);
        return exitSaverFailed;
    }
    const platform::Value probes(platform::Value::Dictionary {
        { "snapshot", attached->perform(hv::entry::names::diagnosticSnapshotSelector).value_or(platform::Value()) },
        { "status", attached->perform(hv::entry::names::bootstrapStatusSelector).value_or(platform::Value()) },
    });
    out << valueJSON(probes) << '\n';
    return exitSuccess;
}

int captureCommand(const CaptureOptions& options, std::ostream& out, std::ostream& err)
{
    // A path that cannot take the picture is refused before the saver runs.
    auto output = platform::OutputFile::open(options.outputPath);
    if (!output) {
        reportFailure(err, output.error().description);
        return exitOutputFailed;
    }
    VirtualTimeScope time;
    // The view gets the default size; the size of the picture travels in the request instead.
    auto attached = AttachedSaver::make(options.saver, options.saversDirectory, defaultViewSize, false);
    if (!attached) {
        reportFailure(err, attached.error().description);
        return exitSaverFailed;
    }
    auto reply = attached->perform(hv::HVSaverProtocol::captureFrameSelector, captureRequest(options));
    if (!reply) {
        reportFailure(err, attached->saver().name + " does not answer " + hv::HVSaverProtocol::captureFrameSelector);
        return exitSaverFailed;
    }
    const auto outcome = readCaptureReply(*reply);
    if (!outcome.png) {
        reportFailure(err, outcome.problem);
        return exitOutputFailed;
    }
    auto written = output->append(*outcome.png);
    // The commit is tried only after a full append, and an error from either step is reported
    // below.
    if (written)
        written = output->commit();
    if (!written) {
        reportFailure(err, written.error().description);
        return exitOutputFailed;
    }
    // The picture is already in place, so trouble spelling out its full path does not change the
    // exit status.
    std::error_code ignored;
    out << std::filesystem::absolute(options.outputPath, ignored).string() << '\n';
    return exitSuccess;
}

} // namespace host
