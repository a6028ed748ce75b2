/*
 * Passes frames to the APNG writer one behind the drawing, since addFrame and finish are what
 * supply the end time that writePending needs. The first error is kept in m_error; after it
 * addFrame does nothing and finish returns that error without finishing the file.
 */
#include "Host/RunRecorder.h"

#include "Platform/Graphics/BitmapContext.h"

#include <array>
#include <cmath>
#include <limits>

namespace host {

platform::ErrorOr<RunRecorder> RunRecorder::make(const std::string& path, int pixelWidth, int pixelHeight)
{
    auto writer = platform::APNGWriter::create(path, pixelWidth, pixelHeight);
    if (!writer)
        return writer.error();
    return RunRecorder(std::move(*writer));
}

RunRecorder::Delay RunRecorder::delayFor(double seconds)
{
    constexpr double largest = std::numeric_limits<std::uint16_t>::max();
    // Written as a negation so that NaN gives no delay as well.
    if (!(seconds > 0))
        return { 0, 1 };
    for (std::uint16_t denominator : std::array<std::uint16_t, 4> { 6000, 1000, 100, 1 }) {
        // 0.04 s gives 240/6000. 20 s would need 120000/6000, too much for 16 bits, so it becomes
        // 20000/1000.
        const double numerator = std::round(seconds * denominator);
        if (numerator <= largest)
            return { static_cast<std::uint16_t>(numerator), denominator };
    }
    return { static_cast<std::uint16_t>(largest), 1 };
}

void RunRecorder::addFrame(const platform::BitmapContext& frame, double time)
{
    if (m_error)
        return; // the file is lost already; drawing goes on without it
    writePending(time);
    auto encoded = m_writer.encode(frame);
    if (!encoded) {
        // writePending may have failed just above; its earlier error is the one kept.
        if (!m_error)
            m_error = encoded.error();
        return;
    }
    m_pending = PendingFrame { std::move(*encoded), time };
}

void RunRecorder::writePending(double until)
{
    if (!m_pending)
        return;
    const auto delay = delayFor(until - m_pending->time);
    auto written = m_writer.write(m_pending->frame, delay.numerator, delay.denominator);
    if (!written && !m_error)
        m_error = written.error();
    m_pending.reset();
}

// The end is judged after rounding: a last frame less than 1/12000 s before `endTime` has a zero
// delay and is dropped too, if another was written before it.
platform::ErrorOrSuccess RunRecorder::finish(double endTime)
{
    // A frame drawn at the very end of the run would be shown for no time.
    if (m_pending && m_writer.frameCount() > 0 && delayFor(endTime - m_pending->time).numerator == 0)
        m_pending.reset();
    writePending(endTime);
    if (m_error)
        return *m_error;
    auto finished = m_writer.finish();
    if (!finished)
        return finished.error();
    return platform::Success {};
}

} // namespace host
