#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/APNGWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BitmapContext;
}

namespace host {

// Turns the frames of a run into an animated PNG file, written as the run
// goes. Each frame is shown until the next one arrives, so a frame is
// compressed when it is drawn and written once the time of the next (or the
// end of the run) is known; one compressed frame waits at a time.
// [main thread]
class RunRecorder {
public:
    // Fails when an image cannot have that pixel size or the file cannot be
    // created (it appears at `path` only when finish() succeeds).
    [[nodiscard]] static platform::ErrorOr<RunRecorder> make(const std::string& path, int pixelWidth, int pixelHeight);

    // A frame drawn at `time` (seconds on the run's clock).
    void addFrame(const platform::BitmapContext& frame, double time);
    // Ends the last frame at `endTime` and puts the file in place. A last
    // frame drawn at `endTime` itself is left out, unless it is the only one.
    [[nodiscard]] platform::ErrorOrSuccess finish(double endTime);

    std::size_t frameCount() const { return m_writer.frameCount() + (m_pending ? 1 : 0); }
    // The error that lost the file, once a frame could not be encoded or
    // written: later frames are dropped, so a caller may as well stop.
    const std::optional<platform::Error>& failure() const { return m_error; }

    // A delay as the fraction of a second the format stores: the finest of a
    // few denominators (6000 keeps 24, 25, 30 and 60 frames per second exact)
    // that holds it, clamped to what 16 bits allow.
    struct Delay {
        std::uint16_t numerator = 0;
        std::uint16_t denominator = 1;
        friend bool operator==(const Delay&, const Delay&) = default;
    };
    static Delay delayFor(double seconds);

private:
    explicit RunRecorder(platform::APNGWriter writer) : m_writer(std::move(writer)) { }
    void writePending(double until);

    struct PendingFrame {
        platform::APNGWriter::EncodedFrame frame;
        double time = 0;
    };

    platform::APNGWriter m_writer;
    std::optional<PendingFrame> m_pending;
    std::optional<platform::Error> m_error;
};

} // namespace host
