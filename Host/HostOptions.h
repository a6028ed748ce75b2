#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Geometry.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

// Exit statuses of saverhost.
enum ExitStatus : int {
    exitSuccess = 0,
    exitOutputFailed = 1, // the run's output could not be written or shown
    exitSaverFailed = 2,  // the saver could not be opened, loaded or created
    exitUsage = 64,       // bad arguments (EX_USAGE)
};

enum class Presentation { automatic, window, headless };

// The size of a saver's view unless --size says otherwise.
inline constexpr platform::Size defaultViewSize { 800, 450 };

// `saverhost run NAME-or-PATH …`
struct RunOptions {
    std::string saver;
    std::optional<std::string> saversDirectory;
    std::optional<std::string> outputPath;
    platform::Size size = defaultViewSize;
    std::optional<double> seconds;
    bool isPreview = false;
    Presentation presentation = Presentation::automatic;
    bool printStatistics = false;
};

// `saverhost list …`
struct ListOptions {
    std::optional<std::string> saversDirectory;
};

// `saverhost probe NAME-or-PATH …`
struct ProbeOptions {
    std::string saver;
    std::optional<std::string> saversDirectory;
    platform::Size size = defaultViewSize;
    bool isPreview = false;
};

// `saverhost capture NAME-or-PATH …`: the fields of one capture request as
// they were typed. Whole numbers are integer values; other numbers stay
// floating, and the seed stays the text given, so that the saver's own
// checks judge them and its refusals are what a person sees.
struct CaptureOptions {
    std::string saver;
    std::optional<std::string> saversDirectory;
    std::string outputPath;
    platform::Value width;
    platform::Value height;
    platform::Value frameIndex;
    platform::Value framesPerSecond;
    std::string seed;
    std::optional<std::string> watermark; // spelled as the request spells it
};

// One step of `saverhost options`, as a person would take it: a value given
// to the control with an identifier, or a press of one of the sheet's buttons.
struct SheetStep {
    enum class Kind { set, press };
    Kind kind = Kind::set;
    std::string identifier; // a control's identifier (set) or "done", "revert", "about" (press)
    std::string value;
};

// `saverhost options NAME-or-PATH …`
struct SheetOptions {
    std::string saver;
    std::optional<std::string> saversDirectory;
    std::optional<std::string> outputPath;
    std::vector<SheetStep> steps;
    bool printValues = false;
    Presentation presentation = Presentation::automatic;
};

struct HelpRequest { };

using Command = std::variant<RunOptions, ListOptions, ProbeOptions, CaptureOptions, HelpRequest, SheetOptions>;

// Seconds and sizes a run accepts.
inline constexpr double maximumSeconds = 86400;
inline constexpr int maximumSide = 16384;

// Reads the arguments after the program name. The error's description says
// what is wrong with them.
[[nodiscard]] platform::ErrorOr<Command> parseCommand(std::span<const std::string_view> arguments);

// "WxH" with whole numbers from 1 to maximumSide whose pixels an image can hold.
std::optional<platform::Size> parseSize(std::string_view text);
// What parseSize takes, as a message states it: both limits, the sides and
// the pixels of the whole picture.
std::string sizeRule();
// A finite number of seconds above 0 and at most maximumSeconds.
std::optional<double> parseSeconds(std::string_view text);

std::string usageText();

} // namespace host
