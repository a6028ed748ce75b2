#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraPNGExporter.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureError.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraFrameRenderer.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/APNGWriter.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace hv {

namespace {

platform::Error failure(const char* message)
{
    return HVAuroraCaptureError { message }.error();
}

// A fixed message followed by the system's reason for it (a missing folder,
// a full disk), so a person can tell what to mend.
platform::Error failure(const char* message, const platform::Error& reason)
{
    return HVAuroraCaptureError { std::string(message) + ' ' + reason.description }.error();
}

// Whether `width` × `height` pictures, `frameCount` of them, stay within the
// export's pixel budget; in 64 bits, with the product checked before it is formed.
bool withinPixelBudget(std::int64_t width, std::int64_t height, std::int64_t frameCount)
{
    if (width <= 0 || height <= 0 || frameCount <= 0)
        return true;
    const std::uint64_t perFrame = std::uint64_t(width) * std::uint64_t(height);
    return perFrame <= HVAuroraPNGExporter::maximumTotalPixels / std::uint64_t(frameCount)
        && perFrame * std::uint64_t(frameCount) <= HVAuroraPNGExporter::maximumTotalPixels;
}

} // namespace

// The exporter's serial executor: one thread running queued exports in order.
struct HVAuroraPNGExporter::Worker {
    struct Job {
        std::shared_ptr<platform::Cancellation> cancellation;
        std::function<void()> run;
    };

    std::mutex lock;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::shared_ptr<platform::Cancellation> running;
    bool stopping = false;
    std::thread thread;

    void loop()
    {
        std::unique_lock guard(lock);
        while (true) {
            wake.wait(guard, [&] { return stopping || !jobs.empty(); });
            if (jobs.empty())
                return;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            running = job.cancellation;
            guard.unlock();
            job.run();
            guard.lock();
            running.reset();
        }
    }
};

HVAuroraPNGExporter::HVAuroraPNGExporter()
    : m_worker(std::make_unique<Worker>())
{
    m_worker->thread = std::thread([worker = m_worker.get()] { worker->loop(); });
}

HVAuroraPNGExporter::~HVAuroraPNGExporter()
{
    {
        std::lock_guard guard(m_worker->lock);
        m_worker->stopping = true;
        for (auto& job : m_worker->jobs)
            job.cancellation->cancel();
        if (m_worker->running)
            m_worker->running->cancel();
    }
    m_worker->wake.notify_all();
    m_worker->thread.join();
}

std::shared_ptr<platform::Cancellation> HVAuroraPNGExporter::exportPNG(HVAuroraPNGRequest request, std::string destination,
    std::optional<HVAuroraCaptureResources> resources, ValidateDestination validateDestination, Progress progress, Completion completion)
{
    auto cancellation = std::make_shared<platform::Cancellation>();
    auto run = [request = std::move(request), destination = std::move(destination), resources = std::move(resources),
                   validateDestination = std::move(validateDestination), progress = std::move(progress),
                   completion = std::move(completion), cancellation]() {
        // Posted, never waited for: the main thread may be busy or waiting
        // for this very export.
        const FrameDone frameDone = [&progress](std::int64_t done, std::int64_t count) {
            if (progress)
                platform::RunLoop::main().perform([progress, done, count] { progress(done, count); });
        };
        auto result = write(request, destination, resources, validateDestination, frameDone, *cancellation);
        // After every progress block, on the same queue.
        if (completion)
            platform::RunLoop::main().perform([completion, result = std::move(result)] { completion(result); });
    };
    {
        std::lock_guard guard(m_worker->lock);
        m_worker->jobs.push_back({ cancellation, std::move(run) });
    }
    m_worker->wake.notify_all();
    return cancellation;
}

platform::ErrorOrSuccess HVAuroraPNGExporter::write(const HVAuroraPNGRequest& request, const std::string& destination,
    const std::optional<HVAuroraCaptureResources>& resources, const ValidateDestination& validateDestination, const FrameDone& frameDone,
    const platform::Cancellation& cancellation)
{
    const auto validate = [&]() -> platform::ErrorOrSuccess {
        return validateDestination ? validateDestination(destination) : platform::ErrorOrSuccess(platform::Success {});
    };
    if (auto valid = validate(); !valid)
        return valid.error();
    if (cancellation.isCancelled())
        return platform::cancellationError();
    auto renderer = HVAuroraFrameRenderer::make(request.width, request.configuration, resources);
    if (!renderer)
        return renderer.error();
    const platform::Image& ice = (*renderer)->ice();
    const std::int64_t frameCount = request.frameCount();
    const std::int64_t width = std::int64_t(ice.pixelWidth()) + 2 * std::int64_t(request.padding);
    const std::int64_t height = std::int64_t(ice.pixelHeight()) + 2 * std::int64_t(request.padding);
    if (!withinPixelBudget(width, height, frameCount))
        return failure(HVAuroraCaptureError::animationTooLarge);

    // The partial file beside the destination is removed on every way out
    // but the final rename: when the writer or the finished output goes.
    // A logo is kept: compressed small.
    auto writer = platform::APNGWriter::create(destination, int(width), int(height), 0, platform::APNGWriter::Compression::small);
    if (!writer)
        return failure(HVAuroraCaptureError::destinationUnavailable, writer.error());
    for (std::int64_t i = 0; i < frameCount; ++i) {
        if (cancellation.isCancelled())
            return platform::cancellationError();
        auto framed = (*renderer)->frame(request.frameTime(i), request.timeline, request.padding);
        if (!framed)
            return framed.error();
        if (auto added = writer->addFrame(*framed, 1, std::uint16_t(request.fps)); !added)
            return failure(HVAuroraCaptureError::encodingFailed, added.error());
        if (frameDone)
            frameDone(i + 1, frameCount);
    }
    if (cancellation.isCancelled())
        return platform::cancellationError();
    auto file = writer->finishUncommitted();
    if (!file)
        return failure(HVAuroraCaptureError::encodingFailed, file.error());
    if (cancellation.isCancelled())
        return platform::cancellationError();
    if (auto valid = validate(); !valid)
        return valid.error();
    // fsync, then the rename over the destination; a POSIX error otherwise.
    return file->commit();
}

} // namespace hv
