// Settings must survive the process that writes them: killed at any moment of
// a save, the module's file still parses and holds one whole set of values,
// the old or the new; on a full disk a save fails, says so, and leaves the
// previous file as it was.
#include "Platform/Foundation/DefaultsCoding.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"

#include "ScopedEnvironment.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/PrivateMounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace DefaultsCrashSafetyTests {

using namespace platform;
namespace fs = std::filesystem;

namespace {

const std::string moduleName = "com.halvorn.savers.crashsafety";

// A whole set of settings, every value different from the other set's.
Value::Dictionary settings(int generation)
{
    const auto mark = static_cast<std::uint8_t>(generation);
    return {
        { "CrashSafetyGeneration", Value(generation) },
        { "CrashSafetyName", Value("generation " + std::to_string(generation)) },
        { "CrashSafetyRatio", Value(0.25 * generation) },
        { "CrashSafetyEnabled", Value(generation % 2 == 1) },
        { "CrashSafetyBlob", Value(Value::Data(4096, mark)) },
    };
}

bool saveSettings(ScreenSaverDefaults& defaults, const Value::Dictionary& values)
{
    for (const auto& [key, value] : values) {
        if (!defaults.setObject(value, key))
            return false;
    }
    return defaults.synchronize().hasValue();
}

std::optional<std::string> readWhole(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// Which generation the file holds whole: 0 or 1, or -1 when it does not parse
// or holds anything else (a mixture, a part, nothing).
int generationInFile(const fs::path& path)
{
    const auto contents = readWhole(path);
    if (!contents)
        return -1;
    const auto values = DefaultsCoding::decode(*contents);
    if (!values)
        return -1;
    for (int generation : { 0, 1 }) {
        if (values.value() == settings(generation))
            return generation;
    }
    return -1;
}

fs::path moduleFile()
{
    return *ScreenSaverDefaults::modulesDirectory() / ScreenSaverDefaults::fileNameForModuleName(moduleName);
}

// A scratch configuration folder, in memory where the machine has /dev/shm: a
// save to disk mostly waits for its flush, so there a few hundred kills would
// take far longer without landing in more interesting places.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::error_code error;
        const fs::path parent = ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path(error);
        std::string pattern = (parent / "hv-crash-safety-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

class DefaultsCrashSafety : public ::testing::Test {
protected:
    ScratchFolder m_folder;
    ScopedEnvironment m_config { "XDG_CONFIG_HOME", m_folder.path().string() };
};

// A writer that saves the two generations in turn until it is killed. It tells
// the parent through `ready` once it has opened its defaults, so that kills
// fall among saves rather than during start-up.
[[noreturn]] void runWriter(int ready)
{
    auto defaults = ScreenSaverDefaults::defaultsForModuleWithName(moduleName);
    const char signal = 'r';
    (void)!::write(ready, &signal, 1);
    ::close(ready);
    for (int turn = 1;; ++turn) {
        if (!saveSettings(*defaults, settings(turn % 2)))
            ::_exit(3);
    }
}

TEST_F(DefaultsCrashSafety, AProcessKilledWhileSavingLeavesTheOldOrTheNewSettingsWhole)
{
    {
        auto defaults = ScreenSaverDefaults::defaultsForModuleWithName(moduleName);
        ASSERT_TRUE(saveSettings(*defaults, settings(0)));
    }
    ASSERT_EQ(generationInFile(moduleFile()), 0);

    // Kills fall anywhere within the first few saves of each writer.
    const auto started = std::chrono::steady_clock::now();
    {
        auto defaults = ScreenSaverDefaults::defaultsForModuleWithName(moduleName);
        ASSERT_TRUE(saveSettings(*defaults, settings(0)));
    }
    const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    const auto window = std::clamp<std::int64_t>(3 * saveTime.count(), 2'000, 20'000);

    std::mt19937 random(20261216);
    std::int64_t longest = window;
    constexpr int kills = 300;
    constexpr int mostKills = 600;
    int seen[2] = { 0, 0 };
    int kill = 0;
    // On a loaded machine a writer may never finish a save within the window
    // its parent measured alone; past the planned kills the window widens
    // until both outcomes have been seen, so the check does not depend on load.
    for (; kill < kills || ((seen[0] == 0 || seen[1] == 0) && kill < mostKills); ++kill) {
        if (kill >= kills)
            longest = std::min<std::int64_t>(longest * 2, 1'000'000);
        std::uniform_int_distribution<std::int64_t> delay(0, longest);
        int channel[2];
        ASSERT_EQ(::pipe(channel), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(channel[0]);
            runWriter(channel[1]);
        }
        ::close(channel[1]);
        char signal = 0;
        const bool started = ::read(channel[0], &signal, 1) == 1;
        ::close(channel[0]);
        if (started)
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(started) << "the writer did not start";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself (a save failed) after kill " << kill;

        const int generation = generationInFile(moduleFile());
        ASSERT_NE(generation, -1) << "the settings file is not one whole generation after kill " << kill;
        ++seen[generation];
    }
    // Saves completed between kills, and kills fell before them too.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    // Temporary files of killed saves stay behind (nothing cleans them up yet);
    // counted so that the number shows.
    std::size_t leftovers = 0;
    for (const auto& entry : fs::directory_iterator(moduleFile().parent_path()))
        leftovers += entry.path().filename() != moduleFile().filename();
    std::printf("%d kills (saves of about %lld us): old settings %d times, new %d times; %zu temporary files left\n", kill,
        static_cast<long long>(saveTime.count()), seen[0], seen[1], leftovers);

    // The next process opens them as they are.
    auto reopened = ScreenSaverDefaults::defaultsForModuleWithName(moduleName);
    EXPECT_TRUE(reopened->objectForKey("CrashSafetyGeneration").has_value());
}

TEST_F(DefaultsCrashSafety, AFullDiskFailsTheSaveAndLeavesThePreviousFile)
{
    // A tiny file system of its own, mounted in a mount namespace of a child
    // process, so nothing outside the child sees it.
    const fs::path folder = m_folder.path();
    const auto result = hv::test::runInChildProcess([&]() -> nlohmann::json {
        auto unavailable = hv::test::enterPrivateMounts();
        if (!unavailable)
            unavailable = hv::test::mountSmallFileSystem(folder, 128 * 1024);
        if (unavailable)
            return { { "skip", *unavailable } };

        auto defaults = ScreenSaverDefaults::defaultsForModuleWithName(moduleName);
        nlohmann::json out;
        out["smallSaved"] = defaults->setObject(Value("kept"), "CrashSafetyName") && defaults->synchronize();
        const auto before = readWhole(moduleFile());
        // Larger than the whole file system.
        out["largeSaved"] = defaults->setObject(Value(Value::Data(512 * 1024, 7)), "CrashSafetyBlob") && defaults->synchronize();
        out["fileUnchanged"] = before.has_value() && readWhole(moduleFile()) == before;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(moduleFile().parent_path()))
            left.push_back(entry.path().filename().string());
        out["filesLeft"] = left;
        // With room again, saving works.
        defaults->removeObjectForKey("CrashSafetyBlob");
        out["savedAfterwards"] = defaults->synchronize().hasValue();
        ::umount(folder.c_str());
        return out;
    });
    ASSERT_FALSE(result.is_discarded()) << "the child crashed";
    if (result.contains("skip"))
        GTEST_SKIP() << "full-disk check skipped: " << result["skip"].get<std::string>();
    ASSERT_FALSE(result.contains("error")) << result.dump();
    EXPECT_TRUE(result["smallSaved"].get<bool>());
    EXPECT_FALSE(result["largeSaved"].get<bool>()) << "a save that did not fit reported success";
    EXPECT_TRUE(result["fileUnchanged"].get<bool>());
    EXPECT_EQ(result["filesLeft"], nlohmann::json::array({ ScreenSaverDefaults::fileNameForModuleName(moduleName) }))
        << "the failed save left its temporary file behind";
    EXPECT_TRUE(result["savedAfterwards"].get<bool>());
}

} // namespace

} // namespace DefaultsCrashSafetyTests
