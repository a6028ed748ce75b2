/*
 * Checks which descriptors count as a terminal, what bytes a shown progress line writes as its
 * counts move, and that a hidden one stays silent. The drawing tests pass a string stream and an
 * explicit flag for showing, so they need no real terminal. They keep the line in an inner scope,
 * so whatever its destructor writes is in the stream before the text is compared.
 */
#include "Gallery/ProgressLine.h"
#include "Platform/Foundation/FileDescriptor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ProgressLineTests {

using gallery::ProgressLine;
using Descriptor = platform::FileDescriptor;

TEST(ProgressLine, OnlyATerminalIsOneThatShowsProgress)
{
    // A pseudo-terminal's far end, as `script` or an ssh session gives a program.
    Descriptor master(::posix_openpt(O_RDWR | O_NOCTTY));
    ASSERT_GE(master.get(), 0);
    // The far end can be opened only after it has been granted and unlocked, in this order.
    ASSERT_EQ(::grantpt(master.get()), 0);
    ASSERT_EQ(::unlockpt(master.get()), 0);
    Descriptor terminal(::open(::ptsname(master.get()), O_RDWR | O_NOCTTY));
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    Descriptor reading(ends[0]), writing(ends[1]);
    char name[] = "/tmp/progress-line-XXXXXX";
    // The name is removed at once; the open descriptor keeps the file usable, and nothing stays
    // behind in /tmp.
    Descriptor file(::mkstemp(name));
    ::unlink(name);
    Descriptor null(::open("/dev/null", O_WRONLY));

    const struct {
        const char* what;
        int descriptor;
        bool terminal;
    } cases[] {
        { "a pseudo-terminal", terminal.get(), true },
        { "a pipe", writing.get(), false },
        { "a file", file.get(), false },
        { "/dev/null", null.get(), false },
        { "no descriptor", -1, false },
    };
    for (const auto& entry : cases)
        EXPECT_EQ(ProgressLine::isTerminal(entry.descriptor), entry.terminal) << entry.what;
}

TEST(ProgressLine, ALineIsRedrawnInPlaceOnlyWhenWhatItSaysChanges)
{
    std::ostringstream stream;
    {
        ProgressLine line(stream, "water.png", "s", true);
        line.update(0.2, 86400);
        line.update(0.4, 86400); // still 0 s and 0 %
        // Half of 86400, so 20 of the bar's 40 cells are filled.
        line.update(43200, 86400);
        line.update(1e300, 86400); // never past the end
        line.end();
        // A second end adds nothing: the expected text has a single newline.
        line.end();
    }
    EXPECT_EQ(stream.str(),
        "\rwater.png [........................................] 0% 0/86400 s"
        "\rwater.png [####################....................] 50% 43200/86400 s"
        "\rwater.png [########################################] 100% 86400/86400 s"
        "\n");

    std::ostringstream frames;
    {
        // With an empty unit the counts end the line, without a trailing space.
        ProgressLine line(frames, "export-logo", "", true);
        line.update(140, 140);
    } // a line left drawn is ended when it goes
    EXPECT_EQ(frames.str(), "\rexport-logo [########################################] 100% 140/140\n");
}

TEST(ProgressLine, AHiddenLineWritesNothing)
{
    std::ostringstream stream;
    {
        ProgressLine line(stream, "water.png", "s", false);
        EXPECT_FALSE(line.shown());
        line.update(1, 2);
        line.end();
    }
    EXPECT_EQ(stream.str(), "");
}

} // namespace ProgressLineTests
