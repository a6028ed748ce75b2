#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace gallery {

// A run's progress as one line redrawn in place on a terminal:
// "export-logo [##########..............................] 25% 35/140".
// A line redrawn with carriage returns is for a person watching; in a log
// file or a pipe it is only noise, so it is drawn on a terminal alone.
// [main thread]
class ProgressLine {
public:
    // Whether `descriptor` is a terminal.
    static bool isTerminal(int descriptor);

    // A line on `stream`, drawn only when `shown`; `unit` follows the counts
    // ("s" for seconds; none for frames).
    ProgressLine(std::ostream& stream, std::string label, std::string unit, bool shown);
    // A line on `err` drawn when standard error is a terminal, which is
    // where `err` writes in the programs.
    static ProgressLine onStandardError(std::ostream& err, std::string label, std::string unit = {});
    ProgressLine(ProgressLine&& other) noexcept;
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ProgressLine& operator=(ProgressLine&&) = delete;
    ~ProgressLine();

    bool shown() const { return m_shown; }

    // `done` of `total`; the line is redrawn only when what it says changed.
    void update(double done, double total);
    // Ends a drawn line, so that what is written next starts a line of its
    // own. Updates after it start a new line.
    void end();

private:
    std::string text(double done, double total) const;

    std::ostream* m_stream;
    std::string m_label;
    std::string m_unit;
    bool m_shown;
    std::string m_drawn; // the text on the terminal's line, empty when none
};

} // namespace gallery
