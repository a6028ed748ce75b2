/*
 * Finds built savers and frameworks by path, and runs test code in a forked child whose JSON
 * answer returns over a pipe. loadSaverView belongs inside such a body: it sets an environment
 * variable and opens the launcher, both of which last as long as the process.
 */
#include "tests/Savers/SaverTestSupport.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Loader/DynamicLoader.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"

#include <cstdlib>
#include <exception>
#include <sys/wait.h>
#include <unistd.h>

namespace hv::savers::test {

namespace fs = std::filesystem;

fs::path builtStarfoldSaver()
{
    return fs::path(HV_BUILD_ROOT) / "Savers" / "Starfold.saver";
}

fs::path frameworkFolder(const fs::path& saver, const std::string& framework)
{
    return saver / "Contents" / "Frameworks" / (framework + ".framework");
}

fs::path builtFrameworkResources(const std::string& framework)
{
    return fs::path(HV_BUILD_ROOT) / "Resources" / framework;
}

namespace {

void writeAll(int descriptor, const std::string& text)
{
    // write may take fewer bytes than asked, so the loop resumes at the first unsent one.
    for (std::size_t written = 0; written < text.size();) {
        const auto n = write(descriptor, text.data() + written, text.size() - written);
        if (n <= 0)
            return;
        written += static_cast<std::size_t>(n);
    }
}

std::string readAll(int descriptor)
{
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(descriptor, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

} // namespace

nlohmann::json runInChildProcess(const std::function<nlohmann::json()>& body)
{
    int channel[2];
    if (pipe(channel) != 0)
        return nlohmann::json::value_t::discarded;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string text;
        try {
            text = body().dump();
        } catch (const std::exception&) {
            text.clear();
        }
        writeAll(channel[1], text);
        // _exit skips the exit handlers and static destructors inherited from the parent, and
        // closes the last write end.
        _exit(0);
    }
    // While the parent held its own write end, readAll would never see end of file.
    close(channel[1]);
    // Read before waiting: a reply larger than the pipe's buffer blocks the child in write until
    // someone drains it.
    const std::string text = readAll(channel[0]);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // With exceptions off, text that is empty or cut short parses to a discarded value.
    return nlohmann::json::parse(text, nullptr, false);
}

platform::ObjectRef loadSaverView(const fs::path& saver, platform::Rect frame, const fs::path& configuration)
{
    ::setenv("XDG_CONFIG_HOME", configuration.c_str(), 1);
    const auto bundle = platform::Bundle::open(saver.string());
    const auto launcher = bundle ? bundle->executablePath() : std::nullopt;
    // Past this check bundle is non-null too, since launcher is only set from an opened bundle.
    if (!launcher || !platform::DynamicLoader::open(*launcher).hasValue())
        return nullptr;
    auto& runtime = platform::Runtime::shared();
    const auto principal = runtime.lookupClass(bundle->principalClassName().value_or(""), *launcher);
    if (!principal)
        return nullptr;
    return runtime.instantiate(*principal, platform::ScreenSaverView::initializerArguments(frame, false));
}

} // namespace hv::savers::test
