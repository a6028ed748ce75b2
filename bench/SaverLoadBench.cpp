// The full load of one installed saver in a fresh process: manifest, image
// identities, the three dlopens, the router handshake and the view. Each
// iteration forks a child that has loaded nothing of the collection yet.
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Loader/DynamicLoader.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <vector>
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
BENCHMARK(BM_FullSaverLoadInFreshProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// saverhost as a person starts it: a new program that links the platform,
// lists the installed savers and ends. Wall time per run.
void runSaverhost(benchmark::State& state, std::vector<std::string> arguments)
{
    const std::string program = std::string(HV_BUILD_ROOT) + "/Host/saverhost";
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0 || waitpid(child, &status, 0) != child
            || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("saverhost failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

void BM_SaverhostList(benchmark::State& state) { runSaverhost(state, { "list" }); }
BENCHMARK(BM_SaverhostList)->Unit(benchmark::kMillisecond)->UseRealTime();

// A saver's full load in a new saverhost: the program's own start, then the
// gate, the frameworks, the effect and its view, asked for its snapshot.
void BM_SaverhostProbe(benchmark::State& state) { runSaverhost(state, { "probe", "Starfold" }); }
BENCHMARK(BM_SaverhostProbe)->Unit(benchmark::kMillisecond)->UseRealTime();

// A capture at full HD end to end: start, load Starfold, draw, encode, write.
void BM_SaverhostCapture1080p(benchmark::State& state)
{
    const std::string out = (std::filesystem::temp_directory_path() / ("hv-capture-bench-" + std::to_string(::getpid()) + ".png")).string();
    runSaverhost(state, { "capture", "Starfold", "--width", "1920", "--height", "1080", "--frame", "120", "--rate", "30", "--seed", "42", "--out", out });
    std::filesystem::remove(out);
}
BENCHMARK(BM_SaverhostCapture1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
