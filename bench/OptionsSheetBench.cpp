#include "Beamfan/BeamfanView.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"
#include "Platform/UI/Window.h"
#include "Starfold/StarfoldView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

// What a person waits for after asking for a saver's options: the sheet
// built (branded panel, controls, buttons), laid out, drawn once, and closed
// again. Run with HV_GPU_DEVICE=software (the water's first frame is part of
// it) or HV_GPU_DEVICE=none (no water).

namespace {

hv::HVSaverContext savedContext(const std::string& saver)
{
    auto bundle = platform::Bundle::open(std::string(HV_BUILD_ROOT) + "/Savers/" + saver + ".saver");
    if (!bundle)
        std::abort();
    auto context = hv::HVSaverContext::make(bundle);
    if (!context)
        std::abort();
    return *context;
}

template<typename View>
void openSheet(benchmark::State& state, const std::string& saver)
{
    const auto context = savedContext(saver);
    auto view = View::make(platform::Rect { 0, 0, 800, 450 }, false, context, platform::ScreenSaverDefaults::makeInMemory(context.preferenceDomain()));
    if (!view)
        std::abort();
    platform::Window host(platform::Rect { 0, 0, 800, 450 });
    host.setContentView(view);
    for (auto _ : state) {
        auto sheet = view->configureSheet();
        host.beginSheet(sheet);
        benchmark::DoNotOptimize(sheet->display());
        view->closeOptions();
    }
    host.setContentView(nullptr);
}

void BM_OpenSheetStarfold(benchmark::State& state) { openSheet<hv::StarfoldView>(state, "Starfold"); }
void BM_OpenSheetBeamfan(benchmark::State& state) { openSheet<hv::BeamfanView>(state, "Beamfan"); }

} // namespace

BENCHMARK(BM_OpenSheetStarfold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSheetBeamfan)->Unit(benchmark::kMillisecond);
