#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelDefaultBackground.h"
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelView.h"
#include "Frameworks/HVBrandingKit/Panels/Profile/HVBrandingImageSource.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/Window.h"

#include <benchmark/benchmark.h>

namespace {

// The fixture's profile in the dark, showing its light artwork inverted:
// the background's most costly look.
hv::HVBrandingProfile invertedArtworkProfile()
{
    auto profile = hv::HVBrandingProfile::pebblerunFixture();
    profile.darkBackgroundArtwork.reset();
    profile.backgroundArtwork = hv::HVBrandingImageSource::orrelanLight();
    return profile;
}

// One drawing of the background, as the water over it asks for every frame.
void backgroundDrawing(benchmark::State& state)
{
    hv::HVAboutPanelDefaultBackground background(invertedArtworkProfile(), { { 0, 0 }, hv::HVAboutPanelView::panelSize });
    background.setEnvironmentOverrides({ .colorScheme = platform::ColorScheme::dark });
    auto context = platform::BitmapContext::make(460, 660);
    for (auto _ : state)
        background.display(*context);
}
BENCHMARK(backgroundDrawing)->Unit(benchmark::kMillisecond);

// Loading the artwork of the dark look, inverted: what the background pays
// once per build of its look.
void artworkLoading(benchmark::State& state)
{
    const hv::HVAboutPanelDefaultBackground background(invertedArtworkProfile());
    for (auto _ : state) {
        auto artwork = background.artwork(platform::ColorScheme::dark);
        benchmark::DoNotOptimize(hv::HVAboutPanelDefaultBackground::inverted(*artwork.image));
    }
}
BENCHMARK(artworkLoading)->Unit(benchmark::kMillisecond);

// A change of the window's look: the panel builds its content again and
// the window draws it.
void lookChange(benchmark::State& state)
{
    platform::Window window({ { 0, 0 }, hv::HVAboutPanelView::panelSize });
    window.setContentView(std::make_shared<hv::HVAboutPanelView>(invertedArtworkProfile(), nullptr, [] {}, [] {}, nullptr, nullptr));
    window.display();
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        window.setAppearance(dark ? platform::ColorScheme::dark : platform::ColorScheme::light);
        benchmark::DoNotOptimize(window.displayIfNeeded());
    }
}
BENCHMARK(lookChange)->Unit(benchmark::kMillisecond);

} // namespace
