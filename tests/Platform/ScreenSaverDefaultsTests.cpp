/*
 * Exercises how a module's settings reach disk and come back: one JSON file per module below the
 * configuration folder, written by synchronize and read back by a new defaults object for the same
 * name. The fixture points XDG_CONFIG_HOME at a fresh temporary folder, and most cases reopen the
 * module by name to see what was really stored. The failure cases spoil the environment, the
 * file's permissions, its contents or the step before the replacement, then check the reported
 * result and which files remain.
 */
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"

#include "Platform/Foundation/JSONFileDefaultsStore.h"
#include "Platform/Foundation/NotificationCenter.h"

#include "ScopedEnvironment.h"
#include "tests/Platform/FoundationFixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace ScreenSaverDefaultsTests {

using namespace platform;
namespace fs = std::filesystem;

namespace {

const std::string moduleName = "com.halvorn.savers.kissring";

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

using platform::testing::writeFile;

// Each test gets its own configuration folder.
class ScreenSaverDefaultsTests : public ::testing::Test {
protected:
    // mkdtemp overwrites the six X characters in place, so it needs a writable string, and root
    // can take the name only after the call has succeeded. The config folder below root is not
    // created here: a save has to create the whole path itself.
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "hv-defaults-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        configuration.emplace("XDG_CONFIG_HOME", (root / "config").string());
    }
    void TearDown() override
    {
        // Ends the override before deleting the folder it points to, so the variable does not go
        // on naming a removed folder.
        configuration.reset();
        fs::remove_all(root);
    }

    fs::path modules() const { return root / "config" / "halvorn-screensavers" / "ScreenSaver"; }
    fs::path moduleFile() const { return modules() / (moduleName + ".json"); }

    // Lists hidden files too, so a forgotten temporary file with a leading dot shows up in the
    // comparisons. The iterator throws when the folder does not exist, so a test must have saved
    // or written a file first. The set makes the result independent of directory order.
    std::set<std::string> filesInModules() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(modules()))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path root;
    // Optional because the override can begin only once SetUp knows the folder's name.
    std::optional<ScopedEnvironment> configuration;
};

} // namespace

// Boolean true, integer 1, real 1.0 and text "1" are easily confused once written as JSON, so the
// file has to record each value's type. The data bytes include 0 and two that are not valid UTF-8
// here, which plain JSON text could not carry as they are.
TEST_F(ScreenSaverDefaultsTests, TypesSurviveTheFile)
{
    auto defaults = ScreenSaverDefaults::defaultsForModuleWithName(moduleName);
    defaults->setBool(true, "boolean");
    defaults->setInteger(1, "integer");
    defaults->setDouble(1.0, "real");
    ASSERT_TRUE(defaults->setObject(Value("1"), "text"));
    ASSERT_TRUE(defaults->setObject(Value(Value::Data { 0, 0x80, 0xFF }), "data"));
    ASSERT_TRUE(defaults->setObject(Value(Value::Array { Value(1u), Value(Value::Dictionary { { "k", Value(false) } }) }), "array"));
    ASSERT_TRUE(defaults->synchronize());
    EXPECT_TRUE(fs::is_regular_file(moduleFile()));

    auto reopened = ScreenSaverDefaults::defaultsForModuleWithName(moduleName);
    EXPECT_EQ(reopened->dictionaryRepresentation(), defaults->dictionaryRepresentation());
    // Asks for the types outright, so the test does not rest on how Value compares a boolean with
    // a number.
    EXPECT_TRUE(reopened->objectForKey("boolean")->isBoolean());
    EXPECT_TRUE(reopened->objectForKey("integer")->isInteger());
    EXPECT_TRUE(reopened->objectForKey("real")->isReal());
    EXPECT_TRUE(reopened->objectForKey("text")->isText());
    // The exact set also proves that no temporary file is left after a successful save.
    EXPECT_EQ(filesInModules(), std::set<std::string> { moduleName + ".json" });
}

TEST_F(ScreenSaverDefaultsTests, ModulesAreKeptApart)
{
    auto first = ScreenSaverDefaults::defaultsForModuleWithName("one");
    first->setInteger(1, "n");
    ASSERT_TRUE(first->synchronize());
    // Opened only after the first module has saved, so a file shared by both would show n here.
    auto second = ScreenSaverDefaults::defaultsForModuleWithName("two");
    EXPECT_EQ(second->objectForKey("n"), std::nullopt);
    EXPECT_EQ(second->moduleName(), "two");
}

// Needs no fixture, as the file name is worked out from the module name alone. Pairs such as "a/b"
// and "a_b" would collide if unsuitable characters were simply replaced by an underscore, and the
// 299 and 300 letter names would collide if long names were simply cut off.
TEST(ScreenSaverDefaultsFileNameTests, UnsafeNamesStayInTheFolderAndApart)
{
    // The name with an embedded zero byte is built with an explicit length of 3; from the bare
    // literal the string would end after "a".
    const std::string names[] = {
        "../x", "a/b", "a_b", ".", "..", "", "_", "with space", "with_space", ".hidden", "..\\..", std::string("a\0b", 3),
        std::string(300, 'n'), std::string(299, 'n'), "~", "a~", "\xC3\xA9",
    };
    std::set<std::string> seen;
    for (const std::string& name : names) {
        std::string file = ScreenSaverDefaults::fileNameForModuleName(name);
        SCOPED_TRACE(file);
        EXPECT_EQ(file.find('/'), std::string::npos);
        EXPECT_EQ(file.find('\0'), std::string::npos);
        EXPECT_NE(file.front(), '.');
        // 255 bytes is the usual limit for one file name on Linux, and the suffix counts towards
        // it.
        EXPECT_LE(file.size(), 255u);
        EXPECT_TRUE(file.ends_with(".json"));
        // insert reports false when an earlier name already produced this file name, which would
        // make two modules overwrite each other's settings.
        EXPECT_TRUE(seen.insert(file).second) << "shared by two names";
    }
    // Ordinary names of letters, digits, dots, hyphens and underscores are kept as they are and
    // only gain the suffix.
    EXPECT_EQ(ScreenSaverDefaults::fileNameForModuleName("com.halvorn.savers.kissring"), "com.halvorn.savers.kissring.json");
    EXPECT_EQ(ScreenSaverDefaults::fileNameForModuleName("Kiss-ring_2"), "Kiss-ring_2.json");
}

// Taken literally, "../../escape" would climb from ScreenSaver past halvorn-screensavers and land
// directly in config. The last check therefore counts the entries of config: the one allowed is
// the halvorn-screensavers folder.
TEST_F(ScreenSaverDefaultsTests, AnEscapingNameWritesInsideTheFolder)
{
    auto defaults = ScreenSaverDefaults::defaultsForModuleWithName("../../escape");
    defaults->setInteger(1, "n");
    ASSERT_TRUE(defaults->synchronize());
    EXPECT_EQ(filesInModules().size(), 1u);
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "config"), fs::directory_iterator()), 1);
}

TEST_F(ScreenSaverDefaultsTests, FolderFallsBackToHomeConfig)
{
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask for absolute
    // paths, so the folder comes from HOME with .config added. Both overrides sit on top of the
    // fixture's and end with the test.
    ScopedEnvironment relative("XDG_CONFIG_HOME", "relative/config");
    ScopedEnvironment home("HOME", (root / "home").string());
    EXPECT_EQ(ScreenSaverDefaults::modulesDirectory(), root / "home" / ".config" / "halvorn-screensavers" / "ScreenSaver");
}

TEST_F(ScreenSaverDefaultsTests, WithoutAFolderSynchronizeFails)
{
    // With neither variable there is no place for the file. Setting a value still works in memory,
    // and the lack of a folder is reported only by synchronize.
    ScopedEnvironment unsetConfig("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnvironment unsetHome("HOME", std::nullopt);
    auto defaults = ScreenSaverDefaults::defaultsForModuleWithName(moduleName);
    defaults->setInteger(1, "n");
    EXPECT_FALSE(defaults->synchronize());
}

TEST_F(ScreenSaverDefaultsTests, UnwritableFolderMakesSynchronizeFail)
{
    // Tests may run as root, which writes anywhere; a folder below a regular
    // file cannot exist for anyone.
    writeFile(root / "blocker", "file");
    ScopedEnvironment blocked("XDG_CONFIG_HOME", (root / "blocker").string());
    auto defaults = ScreenSaverDefaults::defaultsForModuleWithName(moduleName);
    defaults->setInteger(1, "n");
    EXPECT_FALSE(defaults->synchronize());
}

// The engine hears how every save went, with the system's word on a failure.
TEST_F(ScreenSaverDefaultsTests, EverySynchronizeTellsTheEngineHowItWent)
{
    std::vector<Value::Dictionary> heard;
    auto& center = NotificationCenter::defaultCenter();
    // Declared after heard and so destroyed before it, which matters because the callback holds a
    // reference to that vector.
    ScopedObservation observation(center,
        center.addObserver(ScreenSaverDefaults::didSynchronizeNotification, nullptr, [&](const Notification& n) { heard.push_back(n.userInfo); }));
    // No value was set, yet this save succeeds and is announced like any other.
    ASSERT_TRUE(ScreenSaverDefaults::defaultsForModuleWithName(moduleName)->synchronize());
    writeFile(root / "blocker", "file");
    ScopedEnvironment blocked("XDG_CONFIG_HOME", (root / "blocker").string());
    // The result is kept because its error is compared below with what the notification carried.
    const auto failed = ScreenSaverDefaults::defaultsForModuleWithName(moduleName)->synchronize();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().domain, posixErrorDomain);
    // ENOTDIR comes from "blocker" being a regular file in the middle of the path.
    EXPECT_EQ(failed.error().code, ENOTDIR);
    EXPECT_NE(failed.error().description.find(std::strerror(ENOTDIR)), std::string::npos) << failed.error().description;

    // No run loop has turned since the saves, so the notifications must have been delivered inside
    // synchronize itself. A success carries just module and saved; a failure adds the error's
    // domain, code and description.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], (Value::Dictionary { { "module", Value(moduleName) }, { "saved", Value(true) } }));
    EXPECT_EQ(heard[1], (Value::Dictionary { { "module", Value(moduleName) }, { "saved", Value(false) }, { "domain", Value(posixErrorDomain) },
                            { "code", Value(ENOTDIR) }, { "description", Value(failed.error().description) } }));
}

// The new file keeps the old one's permissions. A file made read-only is not
// replaced, as an editor would not write it: the save fails and the file
// stays as it was, for root too.
TEST_F(ScreenSaverDefaultsTests, TheOldFilesPermissionsAreKeptAndAReadOnlyFileIsNotReplaced)
{
    struct Case {
        std::optional<fs::perms> old; // none: no file yet
        fs::perms after;
        bool saves;
    };
    // Holds n as 1 while each round tries to save 2, so a wrongly replaced file differs in its
    // contents.
    const std::string oldContents = R"({"format":1,"values":{"n":{"integer":1}}})";
    // A new file is readable and writable by its owner alone, 0600, while an existing file's wider
    // mode such as 0644 is carried over to its replacement.
    for (const Case& c : {
             Case { std::nullopt, fs::perms(0600), true },
             Case { fs::perms(0644), fs::perms(0644), true },
             Case { fs::perms(0640), fs::perms(0640), true },
             Case { fs::perms(0444), fs::perms(0444), false },
             Case { fs::perms(0400), fs::perms(0400), false },
         }) {
        // The mode is traced in decimal, so 0644 appears as 420; -1 stands for no old file.
        SCOPED_TRACE(c.old ? static_cast<int>(*c.old) : -1);
        // Each round starts without the last round's file. A read-only file can be deleted too,
        // since that takes write permission on the folder, not on the file.
        fs::remove_all(modules());
        if (c.old) {
            writeFile(moduleFile(), oldContents);
            fs::permissions(moduleFile(), *c.old);
        }
        auto defaults = ScreenSaverDefaults::defaultsForModuleWithName(moduleName);
        defaults->setInteger(2, "n");
        const auto saved = defaults->synchronize();
        EXPECT_EQ(saved.hasValue(), c.saves);
        EXPECT_EQ(fs::status(moduleFile()).permissions() & fs::perms::all, c.after);
        EXPECT_EQ(filesInModules(), std::set<std::string> { moduleName + ".json" });
        if (c.saves)
            continue;
        // Renaming over a file needs no write permission on that file, and root passes such checks
        // anyway, so this refusal can only come from looking at the old file's mode before
        // replacing it.
        EXPECT_EQ(saved.error().code, EACCES);
        EXPECT_NE(saved.error().description.find("read-only"), std::string::npos) << saved.error().description;
        EXPECT_EQ(readFile(moduleFile()), oldContents);
    }
}

TEST_F(ScreenSaverDefaultsTests, CrashBeforeReplaceLeavesTheOldFileWhole)
{
    auto defaults = ScreenSaverDefaults::defaultsForModuleWithName(moduleName);
    defaults->setInteger(1, "n");
    ASSERT_TRUE(defaults->synchronize());
    const std::string before = readFile(moduleFile());

    // A second store over the same path gives access to the hook. It runs when the new contents
    // are ready but not yet in place, and returning false abandons the save there.
    auto store = std::make_shared<JSONFileDefaultsStore>(moduleFile());
    UserDefaults interrupted(store);
    store->setBeforeReplaceHookForTesting([] { return false; });
    interrupted.setInteger(2, "n");
    interrupted.setInteger(3, "m");
    EXPECT_FALSE(interrupted.synchronize());

    EXPECT_EQ(readFile(moduleFile()), before);
    // Reopening by name proves that the old file is not merely unchanged but still loads, with n
    // as 1.
    EXPECT_EQ(ScreenSaverDefaults::defaultsForModuleWithName(moduleName)->objectForKey("n"), Value(1));
    EXPECT_EQ(filesInModules(), std::set<std::string> { moduleName + ".json" });

    // The failed save must keep its changes pending: the same object is retried without setting
    // anything again, and n then reads 2.
    store->setBeforeReplaceHookForTesting(nullptr);
    EXPECT_TRUE(interrupted.synchronize());
    EXPECT_EQ(ScreenSaverDefaults::defaultsForModuleWithName(moduleName)->objectForKey("n"), Value(2));
}

// A save killed between writing its temporary file and the rename leaves the
// file behind; the next save removes such files when they are stale, and
// only files of that naming for that module.
TEST_F(ScreenSaverDefaultsTests, SavesRemoveStaleTemporaryFilesOfEarlierSaves)
{
    // The ID of a process that has already ended, standing for a writer that died in the middle of
    // a save.
    const pid_t child = platform::testing::endedProcessID();
    ASSERT_GT(child, 0);

    // Temporary names are a dot, the module's file name, ".tmp-", the writer's process ID, a
    // hyphen and a number. A dead writer's file is stale at once, however new. One whose process
    // still runs, be it the parent or this test, may belong to a save in progress and is stale
    // only by age.
    const std::string prefix = "." + moduleName + ".json.tmp-";
    const std::string deadWriter = prefix + std::to_string(child) + "-0";
    const std::string oldLiveWriter = prefix + std::to_string(::getppid()) + "-3";
    const std::string oldOwn = prefix + std::to_string(::getpid()) + "-9";
    const std::string freshLiveWriter = prefix + std::to_string(::getppid()) + "-4";
    const std::string freshOwn = prefix + std::to_string(::getpid()) + "-8";
    const std::string otherModule = ".com.halvorn.savers.other.json.tmp-" + std::to_string(child) + "-0";
    const std::string notOurNaming = prefix + "x-1";
    // Each file is valid settings with n as 99, so reading one by mistake would show in n below.
    for (const auto& name : { deadWriter, oldLiveWriter, oldOwn, freshLiveWriter, freshOwn, otherModule, notOurNaming })
        writeFile(modules() / name, R"({"format":1,"values":{"n":{"integer":99}}})");
    // Five seconds past the age limit. Just two files are set back; the others keep the time at
    // which they were written a moment ago.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::seconds(JSONFileDefaultsStore::staleTemporaryAge + 5);
    fs::last_write_time(modules() / oldLiveWriter, longAgo);
    fs::last_write_time(modules() / oldOwn, longAgo);

    auto defaults = ScreenSaverDefaults::defaultsForModuleWithName(moduleName);
    EXPECT_FALSE(defaults->objectForKey("n")) << "a temporary file is never read as settings";
    defaults->setInteger(1, "n");
    ASSERT_TRUE(defaults->synchronize());
    // Gone are the dead writer's file and the two old ones. The other module's file stays although
    // its writer is dead too, and "x-1" stays because x is no process ID.
    EXPECT_EQ(filesInModules(), (std::set<std::string> { moduleName + ".json", freshLiveWriter, freshOwn, otherModule, notOurNaming }));
}

TEST_F(ScreenSaverDefaultsTests, UnreadableFileIsKeptAsideNotOverwritten)
{
    // In turn: no JSON at all, JSON cut off before its last two braces, a value without its type,
    // and an object lacking both format and values.
    const std::string cases[] = {
        "garbage \x01\xFF",
        R"({"format":1,"values":{"n":{"integer":1})",
        R"({"format":1,"values":{"n":1}})",
        "{}",
    };
    for (const std::string& contents : cases) {
        SCOPED_TRACE(contents);
        fs::remove_all(modules());
        writeFile(moduleFile(), contents);

        auto defaults = ScreenSaverDefaults::defaultsForModuleWithName(moduleName);
        EXPECT_TRUE(defaults->dictionaryRepresentation().empty());
        EXPECT_EQ(readFile(moduleFile()), contents) << "opening must not touch the file";

        defaults->setInteger(7, "n");
        ASSERT_TRUE(defaults->synchronize());
        auto files = filesInModules();
        // Must stop the test on failure, because begin is dereferenced below once the regular name
        // has been erased from the set.
        ASSERT_EQ(files.size(), 2u);
        files.erase(moduleName + ".json");
        const std::string aside = *files.begin();
        EXPECT_TRUE(aside.starts_with(moduleName + ".json.corrupt-")) << aside;
        EXPECT_EQ(readFile(modules() / aside), contents);
        EXPECT_EQ(ScreenSaverDefaults::defaultsForModuleWithName(moduleName)->objectForKey("n"), Value(7));
    }
}

TEST_F(ScreenSaverDefaultsTests, OversizedFileIsKeptAside)
{
    // One byte over the limit. No value is set before the save, so it shows that synchronize alone
    // moves such a file aside and writes a new one, giving two files.
    writeFile(moduleFile(), std::string(JSONFileDefaultsStore::maximumFileSize + 1, ' '));
    auto defaults = ScreenSaverDefaults::defaultsForModuleWithName(moduleName);
    EXPECT_TRUE(defaults->dictionaryRepresentation().empty());
    ASSERT_TRUE(defaults->synchronize());
    EXPECT_EQ(filesInModules().size(), 2u);
}

TEST_F(ScreenSaverDefaultsTests, InMemoryModuleDefaults)
{
    // Starts from the given values, and synchronize succeeds without even creating the modules
    // folder.
    auto defaults = ScreenSaverDefaults::makeInMemory(moduleName, { { "n", Value(4) } });
    EXPECT_EQ(defaults->objectForKey("n"), Value(4));
    EXPECT_TRUE(defaults->synchronize());
    EXPECT_FALSE(fs::exists(modules()));
}

} // namespace ScreenSaverDefaultsTests
