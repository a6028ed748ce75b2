// The full load of one installed saver in a fresh process: manifest, image
// identities, the three dlopens, the router handshake and the view. Each
// iteration forks a child that has loaded nothing of the collection yet.
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Loader/DynamicLoader.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string saverPath = std::string(HV_BUILD_ROOT) + "/Savers/Starfold.saver";

// Runs in the child: 0 when the entry view came up ready.
int loadOnce()
{
    auto saver = platform::Bundle::open(saverPath);
    if (!saver || !saver->executablePath())
        return 2;
    const auto image = std::filesystem::canonical(*saver->executablePath()).string();
    if (!platform::DynamicLoader::open(image))
        return 3;
    auto& runtime = platform::Runtime::shared();
    auto principal = runtime.lookupClass(saver->principalClassName().value_or(""), image);
    if (!principal)
        return 4;
    auto view = runtime.instantiate(*principal, platform::ScreenSaverView::initializerArguments({ 0, 0, 1920, 1080 }, false));
    if (!view)
        return 5;
    auto state = runtime.perform(*view, "hvSaverBootstrapStatusV1");
    const auto* text = state ? state->find("state") : nullptr;
    return text && text->text() && *text->text() == "ready" ? 0 : 6;
}

void BM_FullSaverLoadInFreshProcess(benchmark::State& state)
{
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0)
            _exit(loadOnce());
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the saver did not load");
            break;
        }
    }
}
BENCHMARK(BM_FullSaverLoadInFreshProcess)->Unit(benchmark::kMillisecond);

} // namespace
