#include "Host/RunRecorder.h"

#include "Platform/Graphics/BitmapContext.h"

#include <array>
#include <cmath>
#include <limits>

namespace host {

std::optional<RunRecorder> RunRecorder::make(int pixelWidth, int pixelHeight)
{
    auto writer = platform::APNGWriter::make(pixelWidth, pixelHeight);
    if (!writer)
        return std::nullopt;
    return RunRecorder(std::move(*writer));
}

RunRecorder::Delay RunRecorder::delayFor(double seconds)
{
    constexpr double largest = std::numeric_limits<std::uint16_t>::max();
    if (!(seconds > 0))
        return { 0, 1 };
    for (std::uint16_t denominator : std::array<std::uint16_t, 4> { 6000, 1000, 100, 1 }) {
        const double numerator = std::round(seconds * denominator);
        if (numerator <= largest)
            return { static_cast<std::uint16_t>(numerator), denominator };
    }
    return { static_cast<std::uint16_t>(largest), 1 };
}

void RunRecorder::addFrame(const platform::BitmapContext& frame, double time)
{
    writePending(time);
    m_pending = PendingFrame { frame.makeImage(), time };
}

void RunRecorder::writePending(double until)
{
    if (!m_pending)
        return;
    const auto delay = delayFor(until - m_pending->time);
    auto written = m_writer.addFrame(m_pending->image, delay.numerator, delay.denominator);
    if (!written && !m_error)
        m_error = written.error();
    m_pending.reset();
}

platform::ErrorOr<std::vector<std::uint8_t>> RunRecorder::finish(double endTime)
{
    // A frame drawn at the very end of the run would be shown for no time.
    if (m_pending && m_writer.frameCount() > 0 && delayFor(endTime - m_pending->time).numerator == 0)
        m_pending.reset();
    writePending(endTime);
    if (m_error)
        return *m_error;
    return m_writer.finish();
}

} // namespace host
