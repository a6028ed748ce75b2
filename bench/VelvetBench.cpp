// The velvet behind the branded panel (560 × 440 points) on the software GPU
// (HV_GPU_DEVICE=software unless set): the black velvet of the dark
// appearance and the ice cloth of the light one, each as the whole frame
// the panel pays (the mesh drawn at the display scale, the velvet shader's
// pass, the read-back and the draw into the panel's bitmap), at scale 1 and
// 2, and the ice cloth under a clip as the panel's view tree draws it;
// beside them the plain mesh alone (what the panel draws without a GPU).
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVVelvetBackdrop.h"
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVVelvetBundle.h"
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVVelvetCloth.h"
#include "Platform/Graphics/BitmapContext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr platform::Size panel { 560, 440 };

enum class Velvet { black, ice };

void panelVelvet(benchmark::State& state, Velvet velvet, double scale, bool effects, bool clip = false)
{
    ::setenv("HV_GPU_DEVICE", "software", 0);
    if (effects && !hv::HVVelvetBundle::hasMetal()) {
        state.SkipWithError("no GPU device");
        return;
    }
    auto bitmap = platform::BitmapContext::make(int(std::lround(panel.width * scale)), int(std::lround(panel.height * scale)), scale);
    const platform::Rect area { { 0, 0 }, panel };
    const hv::HVVelvetCloth::Values ice { hv::HVRainbowGlassFinish::ice, 0, scale, false, effects };
    float phase = 0;
    for (auto _ : state) {
        // The phase moves as the surface's timeline would, so nothing is cached.
        phase += 0.01f;
        if (velvet == Velvet::black) {
            hv::HVVelvetBackdrop moving(hv::HVVelvetBackdropMaterial::black, phase, effects, false, area);
            moving.setEnvironment({ scale, false, false });
            moving.draw(*bitmap, area);
        } else if (clip) {
            platform::GraphicsStateSaver saved(*bitmap);
            bitmap->clipToRect(area);
            auto values = ice;
            values.phase = phase;
            hv::HVVelvetCloth::draw(*bitmap, area, values);
        } else {
            auto values = ice;
            values.phase = phase;
            hv::HVVelvetCloth::draw(*bitmap, area, values);
        }
        benchmark::DoNotOptimize(bitmap->premultipliedPixels().rows);
    }
}

BENCHMARK_CAPTURE(panelVelvet, BlackScale1, Velvet::black, 1.0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(panelVelvet, BlackScale2, Velvet::black, 2.0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(panelVelvet, IceScale1, Velvet::ice, 1.0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(panelVelvet, IceScale2, Velvet::ice, 2.0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(panelVelvet, IceClippedScale2, Velvet::ice, 2.0, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(panelVelvet, PlainMeshScale2, Velvet::ice, 2.0, false)->Unit(benchmark::kMillisecond);

} // namespace
