/*
 * Turns a pair of counts into one line of text and redraws it in place on a stream. An update
 * builds the line, writes nothing when it equals the text last drawn, and otherwise writes it and
 * remembers it. Ending writes a newline and forgets the text. An empty remembered text means no
 * line is open, so ending twice is harmless and the destructor can end the line as well.
 */
#include "Gallery/ProgressLine.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <unistd.h>
#include <utility>

namespace gallery {

namespace {

constexpr int barWidth = 40;
// Counts beyond this are shown as this: far past any run's frames or seconds.
constexpr double largestCount = 1e15;

// Done and total rounded alike, so that a run at its end reads "n/n".
std::int64_t wholeCount(double value)
{
    // Infinity becomes the largest count, while NaN and negative values become 0. The clamp also
    // keeps the cast below within the range of the integer.
    const double clamped = std::isfinite(value) ? std::clamp(value, 0.0, largestCount) : (value > 0 ? largestCount : 0.0);
    return static_cast<std::int64_t>(std::round(clamped));
}

} // namespace

bool ProgressLine::isTerminal(int descriptor)
{
    return ::isatty(descriptor) == 1;
}

ProgressLine::ProgressLine(std::ostream& stream, std::string label, std::string unit, bool shown)
    : m_stream(&stream)
    , m_label(std::move(label))
    , m_unit(std::move(unit))
    , m_shown(shown)
{
}

ProgressLine ProgressLine::onStandardError(std::ostream& err, std::string label, std::string unit)
{
    return ProgressLine(err, std::move(label), std::move(unit), isTerminal(STDERR_FILENO));
}

// The drawn text is exchanged for an empty one, so the moved-from object's destructor writes no
// stray newline.
ProgressLine::ProgressLine(ProgressLine&& other) noexcept
    : m_stream(other.m_stream)
    , m_label(std::move(other.m_label))
    , m_unit(std::move(other.m_unit))
    , m_shown(other.m_shown)
    , m_drawn(std::exchange(other.m_drawn, {}))
{
}

ProgressLine::~ProgressLine()
{
    end();
}

std::string ProgressLine::text(double done, double total) const
{
    // A total that is zero, negative or not finite counts as complete. For 35 of 140 the fraction
    // is 0.25, giving 10 marks and 25%; rounding down keeps 139 of 140 at 39 marks and 99%.
    const double fraction = total > 0 && std::isfinite(total) ? std::clamp(std::isfinite(done) ? done / total : 0.0, 0.0, 1.0) : 1.0;
    const auto filled = static_cast<std::size_t>(std::floor(fraction * barWidth));
    std::string line = m_label + " [" + std::string(filled, '#') + std::string(std::size_t(barWidth) - filled, '.') + "] ";
    line += std::to_string(static_cast<int>(std::floor(fraction * 100))) + "% ";
    line += std::to_string(wholeCount(std::min(done, total))) + '/' + std::to_string(wholeCount(total));
    if (!m_unit.empty())
        line += ' ' + m_unit;
    return line;
}

void ProgressLine::update(double done, double total)
{
    if (!m_shown)
        return;
    std::string line = text(done, total);
    if (line == m_drawn)
        return;
    // A shorter line leaves none of the longer one behind.
    const std::size_t shorter = m_drawn.size() > line.size() ? m_drawn.size() - line.size() : 0;
    *m_stream << '\r' << line << std::string(shorter, ' ') << std::flush;
    m_drawn = std::move(line);
}

void ProgressLine::end()
{
    if (m_drawn.empty())
        return;
    *m_stream << '\n' << std::flush;
    m_drawn.clear();
}

} // namespace gallery
