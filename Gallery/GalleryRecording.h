#pragma once

#include "Gallery/ProgressLine.h"
#include "Host/RunRecorder.h"
#include "Platform/Foundation/Error.h"

#include <cstddef>
#include <iosfwd>
#include <string>

namespace platform {
class BitmapContext;
}

namespace gallery {

// An animated PNG of a gallery scene, written while the scene runs, with the
// run's progress in seconds on a terminal. A write that fails (a full disk,
// say) ends the recording: the scene should stop at once rather than draw
// for hours into nothing, and finish() gives the reason. Whatever way the
// recording ends short of a good finish(), its partial file goes with it.
// [main thread]
class GalleryRecording {
public:
    // A recording of `seconds` into `path`, `pixelWidth` × `pixelHeight`;
    // its progress on `err` when standard error is a terminal.
    [[nodiscard]] static platform::ErrorOr<GalleryRecording> make(const std::string& path, int pixelWidth, int pixelHeight, double seconds,
        std::ostream& err);
    // The same with a progress line of the caller's.
    [[nodiscard]] static platform::ErrorOr<GalleryRecording> make(const std::string& path, int pixelWidth, int pixelHeight, double seconds,
        ProgressLine progress);

    // A frame drawn `time` seconds into the run.
    void addFrame(const platform::BitmapContext& frame, double time);
    // Whether a write failed: nothing more can reach the file.
    bool failed() const { return m_recorder.failure().has_value(); }
    // Ends the last frame at `endTime` and puts the file in place, or gives
    // the error that lost it.
    [[nodiscard]] platform::ErrorOrSuccess finish(double endTime);

    std::size_t frameCount() const { return m_recorder.frameCount(); }

private:
    GalleryRecording(host::RunRecorder recorder, double seconds, ProgressLine progress);

    host::RunRecorder m_recorder;
    double m_seconds;
    ProgressLine m_progress;
};

} // namespace gallery
