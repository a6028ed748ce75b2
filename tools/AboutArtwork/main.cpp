// Draws the about panel's artwork and sound:
//   HVAboutArtwork framework <folder>   the branding framework's
//       Halvorn_130x39.png (the maker's name in glass, 130 x 39 points at 2x),
//       Orrelan-alpha-bg.png (the heron in white ink on a transparent ground,
//       for dark panels), orrelan.tiff (the heron in black ink) and
//       Halvorn_22_m.caf (a short two-note glass chime, 22 kHz mono).
//   HVAboutArtwork host <folder>        a host application's fixture images:
//       Logo_Ice.tiff (the name "Pebblerun" in ice glass, 400 x 120 points at
//       2x) and orrelan.tiff.

#include "tools/AboutArtwork/GlassLettering.h"
#include "tools/BrandingArtwork/InkArtwork.h"
#include "tools/EffectResources/Support/Synthesis.h"
#include "tools/EffectResources/Support/TIFFFile.h"
#include "tools/Support/PNGFile.h"

#include "Platform/Audio/SoundFile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string_view>

namespace {

constexpr const char* program = "HVAboutArtwork";
// The ink heron fills the about panel's 350 x 395 point artwork frame.
constexpr platform::Size heronPoints { 350, 395 };

std::optional<platform::Image> heron(const platform::Color& ink)
{
    auto image = hvtools::InkArtwork::draw(ink);
    if (!image)
        std::fprintf(stderr, "%s: cannot draw the heron\n", program);
    return image ? std::optional(image->withPointSize(heronPoints)) : std::nullopt;
}

bool writeTIFF(const std::optional<platform::Image>& image, const std::filesystem::path& path)
{
    return image && hvtools::writeTIFFFile(*image, path, program);
}

bool writePNG(const std::optional<platform::Image>& image, const std::filesystem::path& path)
{
    return image && hvtools::writePNGFile(*image, path, program);
}

// Two struck glass notes a fifth apart with a shimmer of partials, 0.9 s.
bool writeChime(const std::filesystem::path& path)
{
    hvtools::Signal chime(22050, 0.9);
    const auto note = [](double frequency) {
        return [frequency](double t) {
            constexpr double tau = 2 * std::numbers::pi;
            const double body = std::sin(tau * frequency * t) + 0.35 * std::sin(tau * frequency * 2.76 * t) * std::exp(-t * 9);
            return body * hvtools::percussive(t, 0.004, 0.22);
        };
    };
    chime.add(0, 0.9, note(1318.5));
    chime.add(0.09, 0.8, note(1975.5));
    chime.normalize(0.7);
    return chime.write(path, platform::SoundFileFormat::caf16, program);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::string_view(argv[1]) != "framework" && std::string_view(argv[1]) != "host")) {
        std::fprintf(stderr, "usage: %s framework|host <output-folder>\n", program);
        return 2;
    }
    const std::filesystem::path folder = argv[2];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = writeTIFF(heron(platform::Color::black()), folder / "orrelan.tiff");
    if (std::string_view(argv[1]) == "framework") {
        ok = writePNG(hvtools::GlassLettering::draw("Halvorn", 130, 39, 2), folder / "Halvorn_130x39.png") && ok;
        ok = writePNG(heron(platform::Color::white()), folder / "Orrelan-alpha-bg.png") && ok;
        ok = writeChime(folder / "Halvorn_22_m.caf") && ok;
    } else {
        ok = writeTIFF(hvtools::GlassLettering::draw("Pebblerun", 400, 120, 2), folder / "Logo_Ice.tiff") && ok;
    }
    return ok ? 0 : 1;
}
