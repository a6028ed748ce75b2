// Every reader of bundle and settings files, given a FIFO, a device or a
// symbolic link to either in place of its file: each must refuse at once with
// its failure for an unreadable file (or fall back cleanly), never wait for a
// writer or read without end. Each read runs in a child process with a
// deadline, so a reader that blocks fails the test instead of stalling it.

#include "Platform/Audio/SoundFile.h"
#include "Platform/Foundation/BoundedFileRead.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/JSONFileDefaultsStore.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/StringsTable.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Loader/DynamicLoader.h"
#include "tests/Platform/FoundationFixtures.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/SpecialFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace SpecialFileReadTests {

using namespace platform;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::chrono::milliseconds deadline { 2000 };

// A reader: given the path, what it made of it, as JSON.
struct Reader {
    const char* name;
    std::function<json(const fs::path&)> read;
    json expected;
};

json errorOf(const Error& error)
{
    return { { "domain", error.domain }, { "code", error.code } };
}

template<typename T>
json outcome(const ErrorOr<T>& result)
{
    return result ? json("read") : errorOf(result.error());
}

const Reader readers[] = {
    { "bounded read", [](const fs::path& p) { return outcome(readFileBounded(p.string(), 1024)); }, { { "domain", cocoaErrorDomain }, { "code", 256 } } },
    { "property list", [](const fs::path& p) { return outcome(PropertyList::readFile(p.string())); }, { { "domain", cocoaErrorDomain }, { "code", 256 } } },
    { "strings table", [](const fs::path& p) { return outcome(StringsTable::readFile(p.string())); }, { { "domain", cocoaErrorDomain }, { "code", 256 } } },
    { "image", [](const fs::path& p) { return outcome(ImageIO::readFile(p.string())); },
        { { "domain", imageIOErrorDomain }, { "code", static_cast<std::int64_t>(ImageIOError::readFailed) } } },
    { "sound", [](const fs::path& p) { return outcome(SoundFile::read(p.string())); },
        { { "domain", soundFileErrorDomain }, { "code", static_cast<std::int64_t>(SoundFileError::notFound) } } },
    { "loadable image", [](const fs::path& p) { return json(DynamicLoader::open(p.string()).hasValue() ? "read" : "refused"); }, "refused" },
    // Settings: an unreadable file loads as no values, and the first save
    // moves it aside and writes a regular file in its place.
    { "settings", [](const fs::path& p) {
         JSONFileDefaultsStore store(p);
         const bool empty = store.load().empty();
         const bool saved = store.save({ { "n", Value(1) } }).hasValue();
         return json { { "empty", empty }, { "saved", saved }, { "regular", fs::is_regular_file(fs::symlink_status(p)) } };
     },
        { { "empty", true }, { "saved", true }, { "regular", true } } },
    // A bundle whose Info.plist is unreadable opens with no information.
    { "bundle information", [](const fs::path& p) {
         auto bundle = Bundle::open(p.parent_path().parent_path().string());
         return json(bundle ? json(bundle->infoDictionary().dictionary()->size()) : json("no bundle"));
     },
        0 },
};

} // namespace

TEST(SpecialFileRead, EveryReaderRefusesFIFOsAndDevicesAtOnce)
{
    for (const Reader& reader : readers) {
        for (const hv::test::SpecialFile kind : hv::test::everySpecialFile) {
            SCOPED_TRACE(std::string(reader.name) + " of a " + hv::test::specialFileName(kind));
            platform::testing::TemporaryDirectory directory;
            const fs::path file = directory / "Some.bundle/Contents/Info.plist";
            fs::create_directories(file.parent_path());
            ASSERT_TRUE(hv::test::makeSpecialFile(file, kind));
            const auto [result, took] = hv::test::runQuickInChildProcess([&] { return json { { "result", reader.read(file) } }; }, deadline,
                std::chrono::seconds(1));
            ASSERT_FALSE(result.contains("timedOut")) << "the reader blocked";
            EXPECT_EQ(result.value("result", json()), reader.expected) << result.dump();
            EXPECT_LT(took, std::chrono::seconds(1));
        }
    }
}

} // namespace SpecialFileReadTests
