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

// `brandinggallery wordmarks …`: one wordmark's size (points), presentation
// and, without a display, the folder its pictures go to.
struct WordmarksOptions {
    std::optional<std::string> outputDirectory;
    platform::Size size { 640, 160 };
    host::Presentation presentation = host::Presentation::automatic;
};

struct HelpRequest { };

using Command = std::variant<WaterOptions, WordmarksOptions, HelpRequest>;

[[nodiscard]] platform::ErrorOr<Command> parseCommand(std::span<const std::string_view> arguments);
std::string usageText();

} // namespace gallery
