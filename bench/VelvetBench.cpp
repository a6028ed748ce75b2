// The velvet behind the branded panel (560 × 440 points) on the software GPU
// (HV_GPU_DEVICE=software unless set): the black velvet of the dark
// appearance and the ice cloth of the light one, each as the whole frame
// the panel pays (the mesh drawn at the display scale, the velvet shader's
// pass, the read-back and the draw into the panel's bitmap), at scale 1 and
// 2, and the ice cloth under a clip as the panel's view tree draws it;
// beside them the plain mesh alone (what the panel draws without a GPU).
// The moving cases change the phase every frame, as the velvet surface's
// timeline does; the still ones draw what the branded panel draws behind
// every frame of its water (phase 0, nothing changing). Last, a frame of a
// moving velvet surface in a window, as its timeline asks for one.
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetBackdrop.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetBundle.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetCloth.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetSurface.h"
#include "Platform/UI/Window.h"
#include "Platform/Graphics/BitmapContext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr platform::Size panel { 560, 440 };

enum class Velvet { black, ice };
enum class Motion { moving, still };

void panelVelvet(benchmark::State& state, Velvet velvet, double scale, bool effects, bool clip = false, Motion motion = Motion::moving)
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
        if (motion == Motion::moving)
            phase += 0.01f;
        if (velvet == Velvet::black) {
            hv::HVVelvetBackdrop backdrop(hv::HVVelvetBackdropMaterial::black, phase, effects, false, area);
            backdrop.setEnvironment({ scale, false, false });
            backdrop.draw(*bitmap, area);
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

// One frame of a moving velvet surface on screen (a settings preview or a
// host's play field, 400 × 240 points at scale 1): what the surface reads
// of its environment and the backdrop it draws, every frame of its timeline.
void surfaceFrame(benchmark::State& state, hv::HVVelvetMaterial material)
{
    ::setenv("HV_GPU_DEVICE", "software", 0);
    const platform::Rect area { 0, 0, 400, 240 };
    auto surface = std::make_shared<hv::HVVelvetSurface>([=] { return hv::HVVelvetChoice { material, hv::HVRainbowGlassFinish::ice, 0 }; }, false,
        false, area);
    platform::Window window(area);
    window.setContentView(surface);
    auto bitmap = platform::BitmapContext::make(400, 240, 1);
    for (auto _ : state) {
        surface->display(*bitmap);
        benchmark::DoNotOptimize(bitmap->premultipliedPixels().rows);
    }
}

BENCHMARK_CAPTURE(surfaceFrame, BlackSurface, hv::HVVelvetMaterial::black)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(surfaceFrame, IceSurface, hv::HVVelvetMaterial::ice)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(panelVelvet, BlackScale1, Velvet::black, 1.0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(panelVelvet, BlackScale2, Velvet::black, 2.0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(panelVelvet, IceScale1, Velvet::ice, 1.0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(panelVelvet, IceScale2, Velvet::ice, 2.0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(panelVelvet, IceClippedScale2, Velvet::ice, 2.0, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(panelVelvet, PlainMeshScale2, Velvet::ice, 2.0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(panelVelvet, StillBlackScale2, Velvet::black, 2.0, true, false, Motion::still)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(panelVelvet, StillIceScale2, Velvet::ice, 2.0, true, false, Motion::still)->Unit(benchmark::kMillisecond);

} // namespace
