#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureResources.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraPNGRequest.h"
#include "Platform/Foundation/Cancellation.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace hv {

// Writes one loop of the aurora logo animation as an animated PNG that loops
// for ever: frames of the logo with a transparent border, each shown 1/fps
// seconds, the colour straight (unpremultiplied) as PNG files hold it.
//
// Exports run one after another on the exporter's own thread. The file is
// written beside the destination, exclusively created, flushed to disk and
// renamed over the destination only when it is whole and the caller's last
// check passed; a failed or cancelled export leaves the destination as it
// was and no partial file behind. Progress and the completion are posted to
// the main run loop, in order, the completion after the last progress; the
// exporter's thread never waits for the main thread (its GPU work waits on
// its own fences). [any thread]
class HV_EXPORT HVAuroraPNGExporter {
public:
    // A caller's check of the destination (access, overwrite permission),
    // called before any work and again just before the file is put in place;
    // its error ends the export. [the exporter's thread]
    using ValidateDestination = std::function<platform::ErrorOrSuccess(const std::string& destination)>;
    // (frames done, frame count), after every frame. [main thread]
    using Progress = std::function<void(std::int64_t framesDone, std::int64_t frameCount)>;
    // The export's end: success, or the error that ended it. [main thread]
    using Completion = std::function<void(const platform::ErrorOrSuccess& result)>;

    static constexpr std::uint64_t maximumTotalPixels = 100'000'000;

    HVAuroraPNGExporter();
    // Cancels the exports still queued or running and waits for them; each
    // still posts its completion.
    virtual ~HVAuroraPNGExporter();
    HVAuroraPNGExporter(const HVAuroraPNGExporter&) = delete;
    HVAuroraPNGExporter& operator=(const HVAuroraPNGExporter&) = delete;

    // Queues one export of `request` to the file `destination`, with the
    // framework's own resources when none are given. Cancelling the returned
    // request stops the export before its next frame (or before the
    // finishing steps), which then completes with the platform's
    // cancellation error.
    virtual std::shared_ptr<platform::Cancellation> exportPNG(HVAuroraPNGRequest request, std::string destination,
        std::optional<HVAuroraCaptureResources> resources, ValidateDestination validateDestination, Progress progress, Completion completion);

    // One export on the calling thread: what the exporter's thread runs.
    // `frameDone` is called on this thread after each frame was added.
    using FrameDone = std::function<void(std::int64_t framesDone, std::int64_t frameCount)>;
    [[nodiscard]] static platform::ErrorOrSuccess write(const HVAuroraPNGRequest& request, const std::string& destination,
        const std::optional<HVAuroraCaptureResources>& resources, const ValidateDestination& validateDestination, const FrameDone& frameDone,
        const platform::Cancellation& cancellation);

private:
    struct Worker;
    std::unique_ptr<Worker> m_worker;
};

} // namespace hv
