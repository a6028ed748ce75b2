/*
 * Drives OutputFile and ImageIO::writeFile against real files, folders, links, FIFOs and
 * /dev/null, and checks both the result and what is left on disk. For an ordinary path, bytes from
 * append and overwrite gather in a hidden partial file beside the target, which keeps its old
 * contents until commit; an output destroyed before that takes its partial file with it. A FIFO or
 * character device is written through instead, so it keeps its kind. Listing a test's folder with
 * namesIn is what exposes a stray file.
 */
#include "Platform/Foundation/InterruptCleanup.h"
#include "Platform/Foundation/OutputFile.h"
#include "Platform/Foundation/TemporaryFiles.h"
#include "Platform/Graphics/ImageIO.h"
#include "tests/Platform/FIFOReader.h"
#include "tests/Platform/FoundationFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace OutputFileTests {

namespace {

using platform::InterruptCleanup;
using platform::OutputFile;
using platform::testing::FIFOReader;
using platform::testing::TemporaryDirectory;
using platform::testing::writeFile;
namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(std::string_view text) { return { text.begin(), text.end() }; }

// A file that cannot be opened reads as "", the same as an empty one, so a check that a file
// exists needs namesIn or a status call.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Names starting with a dot are listed too, so a leftover partial file shows up. The set puts them
// in sorted order, since a directory iterator promises none.
std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

fs::path makeFIFO(const TemporaryDirectory& directory)
{
    const auto fifo = directory / "out.fifo";
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
    // cannot be used in a function that returns a path.
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    return fifo;
}

TEST(OutputFile, ReplacesTheFileAndLeavesNothingElse)
{
    TemporaryDirectory directory;
    const auto path = directory / "frame.png";
    writeFile(path, "old contents");
    ASSERT_TRUE(platform::ImageIO::writeFile(path.string(), bytesOf("new")));
    EXPECT_EQ(readText(path), "new");
    EXPECT_EQ(namesIn(directory.path()), std::set<std::string> { "frame.png" });
    // perms::all covers 0777, so the set-ID and sticky bits are left out of the comparison.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0644));
}

TEST(OutputFile, TheOldFileStaysUntilCommitAndADroppedOutputLeavesNothing)
{
    TemporaryDirectory directory;
    const auto path = directory / "run.png";
    writeFile(path, "old");
    // The count belongs to the whole process, so it is compared with this starting value rather
    // than with zero.
    const auto registered = InterruptCleanup::registeredCount();
    {
        auto output = OutputFile::open(path.string());
        ASSERT_TRUE(output) << output.error().description;
        EXPECT_FALSE(output->writesThrough());
        ASSERT_TRUE(output->append(bytesOf("abcdef")));
        // Replaces bytes 1 and 2 in place: "abcdef" becomes "aXYdef", still six bytes long.
        ASSERT_TRUE(output->overwrite(1, bytesOf("XY")));
        const auto partial = output->partialName();
        ASSERT_TRUE(partial);
        // The process ID in the name is what lets a later open tell whether the writer is still
        // alive, as the stale-file test below relies on.
        EXPECT_TRUE(partial->starts_with(".run.png.partial-" + std::to_string(::getpid()) + "-")) << *partial;
        // Read through a second stream while the output is still open, so both writes must have
        // reached the file by now and not wait in a buffer of the process.
        EXPECT_EQ(readText(directory / *partial), "aXYdef");
        EXPECT_EQ(readText(path), "old");
        EXPECT_EQ(InterruptCleanup::registeredCount(), registered + 1);
    }
    // The block ended without a commit, so destroying the output has both removed the partial file
    // and given back its cleanup registration.
    EXPECT_EQ(InterruptCleanup::registeredCount(), registered);
    EXPECT_EQ(namesIn(directory.path()), std::set<std::string> { "run.png" });
    EXPECT_EQ(readText(path), "old");
}

TEST(OutputFile, FailsWithoutLeavingATemporaryFile)
{
    TemporaryDirectory directory;
    auto missingFolder = platform::ImageIO::writeFile((directory / "nowhere/frame.png").string(), bytesOf("x"));
    ASSERT_FALSE(missingFolder);
    EXPECT_NE(missingFolder.error().description.find("nowhere/frame.png"), std::string::npos);

    fs::create_directory(directory / "occupied");
    // The file inside gives the folder something to lose: the last check shows that the failed
    // write left its contents alone.
    writeFile(directory / "occupied/inside", "x");
    EXPECT_FALSE(platform::ImageIO::writeFile((directory / "occupied").string(), bytesOf("x")));
    EXPECT_EQ(namesIn(directory.path()), std::set<std::string> { "occupied" });
    EXPECT_EQ(namesIn(directory / "occupied"), std::set<std::string> { "inside" });
}

// What cannot take an output is refused at open, with the reason in words,
// and nothing is made or changed.
TEST(OutputFile, RefusesFoldersAndOtherNonFilesAtOnce)
{
    TemporaryDirectory directory;
    fs::create_directory(directory / "folder");
    // The target is never created; making a symbolic link does not require it to exist.
    fs::create_symlink(directory / "gone", directory / "dangling");
    struct Case {
        std::string path;
        std::string words;
    };
    // The third path names nothing that exists: its trailing slash alone makes it a directory. The
    // expected words are searched for within the description, so the rest of the message may
    // change.
    const Case cases[] = {
        { (directory / "folder").string(), "is a directory" },
        { (directory / "folder").string() + "/", "is a directory" },
        { (directory / "new-folder/").string(), "is a directory" },
        { (directory / "dangling").string(), "is a symbolic link to nothing" },
        { "/dev/loop0", "is a block device" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Not every machine has this device, and without it the path would not test the block
        // device case.
        if (c.path == "/dev/loop0" && !fs::is_block_file(c.path))
            continue;
        auto output = OutputFile::open(c.path);
        ASSERT_FALSE(output);
        EXPECT_NE(output.error().description.find(c.words), std::string::npos) << output.error().description;
    }
    // The iterator lists the link itself, not its target. Neither "gone" nor "new-folder" appears,
    // so the refused opens created nothing.
    EXPECT_EQ(namesIn(directory.path()), (std::set<std::string> { "dangling", "folder" }));
    EXPECT_TRUE(fs::is_empty(directory / "folder"));
}

TEST(OutputFile, ADeviceIsWrittenThroughNotReplaced)
{
    auto output = OutputFile::open("/dev/null");
    ASSERT_TRUE(output) << output.error().description;
    EXPECT_TRUE(output->writesThrough());
    EXPECT_FALSE(output->partialName());
    // One mebibyte (1 << 20 bytes), each of value 7.
    ASSERT_TRUE(output->append(std::vector<std::uint8_t>(1 << 20, 7)));
    ASSERT_TRUE(output->commit());
    // Had commit renamed a file over the path, this would now be a regular file.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(platform::ImageIO::writeFile("/dev/null", bytesOf("png")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A FIFO's reader gets the whole output, rewrites included, once it is
// committed; the FIFO stays a FIFO and nothing appears beside it.
TEST(OutputFile, AFIFOIsWrittenThroughToItsReader)
{
    TemporaryDirectory directory;
    const auto fifo = makeFIFO(directory);
    // The reader has to come before the open, since a FIFO that has no reader is refused once the
    // wait runs out.
    FIFOReader received(fifo);
    auto output = OutputFile::open(fifo.string());
    ASSERT_TRUE(output) << output.error().description;
    EXPECT_TRUE(output->writesThrough());
    const std::string large(300000, 'z'); // more than a pipe holds
    ASSERT_TRUE(output->append(bytesOf("abcdef" + large)));
    // Bytes already sent into a pipe cannot be changed, so this rewrite of bytes 1 and 2 works
    // only if all 300,006 bytes are held back until commit.
    ASSERT_TRUE(output->overwrite(1, bytesOf("XY")));
    ASSERT_TRUE(output->commit());
    EXPECT_EQ(received.take(), "aXYdef" + large);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(namesIn(directory.path()), std::set<std::string> { "out.fifo" });
}

TEST(OutputFile, AFIFOWithoutAReaderIsRefusedAfterAShortWait)
{
    TemporaryDirectory directory;
    const auto fifo = makeFIFO(directory);
    const auto start = std::chrono::steady_clock::now();
    // The wait is cut to 100 ms to keep the test quick; the two-second bound below leaves room for
    // a slow machine while still catching an open that blocks.
    auto output = OutputFile::open(fifo.string(), std::chrono::milliseconds(100));
    ASSERT_FALSE(output);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_NE(output.error().description.find("has no reader"), std::string::npos) << output.error().description;

    // A dropped output sends its reader nothing.
    FIFOReader received(fifo);
    {
        auto dropped = OutputFile::open(fifo.string());
        ASSERT_TRUE(dropped);
        ASSERT_TRUE(dropped->append(bytesOf("half")));
    }
    // The output was destroyed at the end of the block above, uncommitted, so the four appended
    // bytes must have been discarded rather than flushed.
    EXPECT_EQ(received.take(), "");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// Through a symbolic link the file it names is replaced; the link stays.
TEST(OutputFile, ALinkToAFileReplacesTheFile)
{
    TemporaryDirectory directory;
    fs::create_directory(directory / "real");
    writeFile(directory / "real/picture.png", "old");
    // The target is relative, and a relative link is resolved from the folder that holds it, not
    // from the working directory of the test.
    fs::create_symlink("real/picture.png", directory / "link.png");
    ASSERT_TRUE(platform::ImageIO::writeFile((directory / "link.png").string(), bytesOf("new")));
    EXPECT_TRUE(fs::is_symlink(directory / "link.png"));
    EXPECT_EQ(readText(directory / "real/picture.png"), "new");
    EXPECT_EQ(namesIn(directory / "real"), std::set<std::string> { "picture.png" });
}

// Something that came to stand at the path while the output was written is
// not replaced by it.
TEST(OutputFile, CommitDoesNotReplaceWhatIsNoLongerAFile)
{
    TemporaryDirectory directory;
    const auto path = directory / "run.png";
    auto output = OutputFile::open(path.string());
    ASSERT_TRUE(output);
    ASSERT_TRUE(output->append(bytesOf("png")));
    // Nothing stood at the path when the output was opened, so the open succeeded; only a fresh
    // look at commit can notice the folder.
    fs::create_directory(path);
    auto committed = output->commit();
    ASSERT_FALSE(committed);
    EXPECT_NE(committed.error().description.find("is now a directory"), std::string::npos) << committed.error().description;
    // The one name left is the new folder. The output object is still alive here, so the failed
    // commit itself removed the partial file, not the destructor.
    EXPECT_EQ(namesIn(directory.path()), std::set<std::string> { "run.png" });
    EXPECT_TRUE(fs::is_directory(path));
}

// Partial files that killed writers left behind go when the next output of
// that name starts: a dead writer's at once, a live one's only once stale.
TEST(OutputFile, OpeningRemovesStalePartialFilesOfThatName)
{
    const pid_t child = platform::testing::endedProcessID();
    ASSERT_GT(child, 0);

    TemporaryDirectory directory;
    const std::string prefix = ".run.png.partial-";
    const std::string deadWriter = prefix + std::to_string(child) + "-0";
    // The parent process serves as a live writer other than the test itself. Its two files differ
    // in age, so they show that age decides when the writer still runs.
    const std::string oldLiveWriter = prefix + std::to_string(::getppid()) + "-3";
    const std::string freshLiveWriter = prefix + std::to_string(::getppid()) + "-4";
    // The next three must survive, each for one difference: another output's name, "tmp" in place
    // of "partial", and a writer part that is not a number.
    const std::string otherOutput = ".other.png.partial-" + std::to_string(child) + "-0";
    const std::string settingsTemporary = ".run.png.tmp-" + std::to_string(child) + "-0";
    const std::string notOurNaming = prefix + "x-1";
    for (const auto& name : { deadWriter, oldLiveWriter, freshLiveWriter, otherOutput, settingsTemporary, notOurNaming })
        writeFile(directory / name, "partial");
    fs::create_directory(directory / (prefix + std::to_string(child) + "-1")); // not a file: left alone
    // Five seconds past the age limit, so the file counts as stale without the test having to
    // wait.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::seconds(platform::staleTemporaryFileAge + 5);
    fs::last_write_time(directory / oldLiveWriter, longAgo);

    auto output = OutputFile::open((directory / "run.png").string());
    ASSERT_TRUE(output);
    const auto own = *output->partialName();
    // Of the seven entries made above, only the dead writer's file and the aged one are gone; the
    // other five remain, joined by the new output's own partial file.
    EXPECT_EQ(namesIn(directory.path()),
        (std::set<std::string> { own, freshLiveWriter, otherOutput, settingsTemporary, notOurNaming, prefix + std::to_string(child) + "-1" }));
}

} // namespace

} // namespace OutputFileTests
