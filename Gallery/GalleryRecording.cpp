/*
 * Passes frames to the recorder and keeps the progress line in step with them. The recorder's
 * failure is the state both share: once it is set the progress no longer advances, and finish() is
 * still needed to learn the reason.
 */
#include "Gallery/GalleryRecording.h"

#include <filesystem>

namespace gallery {

platform::ErrorOr<GalleryRecording> GalleryRecording::make(const std::string& path, int pixelWidth, int pixelHeight, double seconds, std::ostream& err)
{
    return make(path, pixelWidth, pixelHeight, seconds, ProgressLine::onStandardError(err, std::filesystem::path(path).filename().string(), "s"));
}

platform::ErrorOr<GalleryRecording> GalleryRecording::make(const std::string& path, int pixelWidth, int pixelHeight, double seconds,
    ProgressLine progress)
{
    auto recorder = host::RunRecorder::make(path, pixelWidth, pixelHeight);
    if (!recorder)
        return recorder.error();
    return GalleryRecording(std::move(*recorder), seconds, std::move(progress));
}

GalleryRecording::GalleryRecording(host::RunRecorder recorder, double seconds, ProgressLine progress)
    : m_recorder(std::move(recorder))
    , m_seconds(seconds)
    , m_progress(std::move(progress))
{
}

void GalleryRecording::addFrame(const platform::BitmapContext& frame, double time)
{
    m_recorder.addFrame(frame, time);
    // Asked after the write, so the very frame that fails ends the line instead of counting as
    // progress.
    if (failed())
        m_progress.end();
    else
        m_progress.update(time, m_seconds);
}

platform::ErrorOrSuccess GalleryRecording::finish(double endTime)
{
    // A run may end before the time it was given (a burst that is over).
    if (!failed())
        m_progress.update(endTime, endTime);
    // After a failed write addFrame() has already ended the line, so end() can be called twice.
    m_progress.end();
    return m_recorder.finish(endTime);
}

} // namespace gallery
