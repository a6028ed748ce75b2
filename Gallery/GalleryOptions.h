#pragma once

#include "Host/HostOptions.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/Geometry.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace gallery {

// `brandinggallery water …`: sizes, seconds and presentation as saverhost's
// `run` takes them, plus the water's schedule and ramp.
struct WaterOptions {
    std::optional<std::string> outputPath;
    platform::Size size { 560, 440 };
    std::optional<double> seconds;
    host::Presentation presentation = host::Presentation::automatic;
    std::size_t frequency = 0; // index into waterFrequencies()
    std::size_t ramp = 0;      // index into waterRamps()
};

// `brandinggallery velvet …`: every velvet material in a window, or without
// a display one PNG per material written into a folder.
struct VelvetOptions {
    std::optional<std::string> outputDirectory;
    platform::Size size { 560, 440 }; // a still's size (the branded panel's)
    double scale = 1;                 // a still's pixels per point
    double phase = 0.8;               // a still's sway, radians
    std::optional<double> seconds;
    host::Presentation presentation = host::Presentation::automatic;
};

// `brandinggallery skins …`: the sample window in each skin finish; without a
// display `outputPath` is the folder that receives one PNG per finish.
struct SkinOptions {
    std::optional<std::string> outputPath;
    platform::Size size { 400, 220 };
    std::optional<double> seconds;
    host::Presentation presentation = host::Presentation::automatic;
    std::size_t finish = 0; // index into HVSkinStyle::supportedFinishes()
    bool increaseContrast = false;
    bool reduceTransparency = false;
    double scale = 1;
};

// `brandinggallery wordmarks …`: one wordmark's size (points), presentation,
// how long a window stays (until closed without) and, without a display, the
// folder its pictures go to.
struct WordmarksOptions {
    std::optional<std::string> outputDirectory;
    platform::Size size { 640, 160 };
    std::optional<double> seconds;
    host::Presentation presentation = host::Presentation::automatic;
};

// `brandinggallery about …`: the about panel of a branding profile through
// its window controller; without a display a PNG of the panel, or with
// `burst` an animated PNG of that burst over a screen of `size` points.
struct AboutOptions {
    std::optional<std::string> outputPath;
    platform::Size size { 1280, 800 }; // the screen the burst flies over
    std::optional<double> seconds;
    host::Presentation presentation = host::Presentation::automatic;
    bool pebblerunFixture = false; // else the demo profile
    std::optional<std::size_t> burst; // index into allAboutAnimationStyles
    bool dark = false;
    double scale = 1;
};

struct HelpRequest { };

// `brandinggallery game-status …`: the board's size (points), presentation,
// how long a window stays and, without a display, the folder of its pictures.
struct GameStatusOptions {
    std::optional<std::string> outputDirectory;
    platform::Size size { 576, 480 };
    std::optional<double> seconds;
    host::Presentation presentation = host::Presentation::automatic;
};

// `brandinggallery export-logo --out FILE.png …`: the aurora logo as an
// animated PNG, its width the largest whose logo fits `size` (none: 720
// pixels wide), one loop of `seconds` at `fps` frames a second. The width
// and the seconds are judged by the export's own request, which knows their
// limits: here they are only numbers.
struct ExportLogoOptions {
    std::optional<std::string> outputPath;
    std::optional<platform::Size> size;
    std::optional<double> seconds;
    host::Presentation presentation = host::Presentation::headless;
    int fps = 20;
};

using Command = std::variant<WaterOptions, VelvetOptions, SkinOptions, WordmarksOptions, HelpRequest, AboutOptions, ExportLogoOptions, GameStatusOptions>;

// Reads the arguments after the program name. The error's description says
// what is wrong with them and, for a value out of range, what the range is.
[[nodiscard]] platform::ErrorOr<Command> parseCommand(std::span<const std::string_view> arguments);
std::string usageText();

// "WxH" of a size in whole points, as --size takes it.
std::string sizeText(platform::Size size);

} // namespace gallery
