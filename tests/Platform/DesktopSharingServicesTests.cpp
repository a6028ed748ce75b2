/*
 * Runs the desktop's sharing services against small shell scripts and system commands, so that no
 * real mail program or browser is opened. A test fills in a Configuration, builds the services
 * from it and calls share(), which performs one service by name and turns the main run loop until
 * the delegate hears the outcome. Further tests check which services are offered for which items,
 * and how mail arguments are laid out. The last test covers the URL parsing that tells files from
 * links.
 */
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Sharing/DesktopSharingServices.h"
#include "tests/Platform/FoundationFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace DesktopSharingServicesTests {

using namespace platform;
namespace fs = std::filesystem;

namespace {

class DesktopSharingTest : public ::testing::Test {
protected:
    // The main run loop is shared by the whole process, so it is reset on both sides of a test to
    // keep one test's leftovers out of the next.
    void SetUp() override { RunLoop::resetMain(); }
    void TearDown() override { RunLoop::resetMain(); }

    // A program of the test's own: a shell script with the given body.
    std::string program(const std::string& name, const std::string& body)
    {
        const fs::path path = directory / name;
        platform::testing::writeFile(path, "#!/bin/sh\n" + body + "\n");
        // The script is started as a program, so it needs the execute permission.
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    // Shares through the named service and waits for the outcome.
    std::optional<std::optional<Error>> share(const DesktopSharingServices& services, const char* name, const std::vector<URL>& items)
    {
        // The nested optional has three states: empty while nothing has been reported, set but
        // holding no error on success, and holding an error on failure.
        struct Delegate : SharingServiceDelegate {
            std::optional<std::optional<Error>> outcome;
            // The inner optional is spelled out because assigning nullopt would empty the outer
            // one and look like no report at all.
            void sharingServiceDidShareItems(SharingService&, const std::vector<URL>&) override { outcome = std::optional<Error>(); }
            void sharingServiceDidFailToShareItems(SharingService&, const std::vector<URL>&, const Error& error) override { outcome = error; }
        };
        auto delegate = std::make_shared<Delegate>();
        auto service = services.serviceNamed(name);
        EXPECT_TRUE(service) << name;
        // An expectation does not stop the function, so a missing service has to be caught before
        // it is used.
        if (!service)
            return std::nullopt;
        service->setDelegate(delegate);
        service->setSubject("hV Starfold");
        service->performWithItems(items);
        // The wait is bounded: 500 turns of 0.01 each, ending early once an outcome arrives. If
        // none does, the caller gets an empty outcome and fails instead of hanging.
        for (int turn = 0; turn < 500 && !delegate->outcome; ++turn)
            RunLoop::main().runUntil(RunLoop::main().now() + 0.01);
        return delegate->outcome;
    }

    platform::testing::TemporaryDirectory directory;
    // The space in the path shows whether it stays in one piece on its way to a program.
    const URL movie = URL::fileURL("/tmp/hV media/Movie.mp4");
    const URL page = *URL::parse("https://www.halvorn.example/mac/screensavers/");
};

// Shared, with an outcome and no error.
bool succeeded(const std::optional<std::optional<Error>>& outcome)
{
    // False for a failure and also when no outcome came in time.
    return outcome && !*outcome;
}

// Order is kept, so comparing the names also pins the order in which services are offered.
std::vector<std::string> namesOf(const std::vector<std::shared_ptr<SharingService>>& services)
{
    std::vector<std::string> names;
    for (const auto& service : services)
        names.push_back(service->name());
    return names;
}

} // namespace

TEST_F(DesktopSharingTest, OffersWhatFitsTheItems)
{
    DesktopSharingServices::Configuration configuration;
    configuration.mailProgram = "/bin/true";
    configuration.opener = { "true", "true" };
    configuration.copyToClipboard = [](const std::string&) { return true; };
    const DesktopSharingServices services(configuration);
    using D = DesktopSharingServices;
    // The link brings in the browser and copy services, the file brings in saving, and mail takes
    // either.
    EXPECT_EQ(namesOf(services.servicesForItems({ movie, page })),
        (std::vector<std::string> { D::emailName, D::openInBrowserName, D::copyLinkName, D::saveToDownloadsName }));
    EXPECT_EQ(namesOf(services.servicesForItems({ page })), (std::vector<std::string> { D::emailName, D::openInBrowserName, D::copyLinkName }));
    EXPECT_EQ(namesOf(services.servicesForItems({ movie })), (std::vector<std::string> { D::emailName, D::saveToDownloadsName }));
    EXPECT_TRUE(services.servicesForItems({}).empty());
    // None of the platform's excluded services exists here.
    EXPECT_FALSE(services.serviceNamed("com.apple.Notes.SharingExtension"));

    // A desktop without a mail program or a browser opener offers neither.
    configuration.mailProgram = (directory / "no-such-mailer").string();
    configuration.opener = { "no-such-opener-hv", "no-such-opener-hv" };
    // The services are built anew from the changed configuration. Copying and saving remain
    // because neither depends on the two programs that are now missing.
    EXPECT_EQ(namesOf(DesktopSharingServices(configuration).servicesForItems({ movie, page })),
        (std::vector<std::string> { D::copyLinkName, D::saveToDownloadsName }));
}

TEST_F(DesktopSharingTest, MailAttachesFilesAndPutsLinksInTheBodyAsSeparateArguments)
{
    // The subject holds shell syntax on purpose: it must stay one plain argument. The file goes in
    // as a path with its space, not as an escaped URL.
    EXPECT_EQ(DesktopSharingServices::mailArguments({ movie, page }, "hV Starfold; rm -rf ~"),
        (std::vector<std::string> { "--utf8", "--subject", "hV Starfold; rm -rf ~", "--body", "https://www.halvorn.example/mac/screensavers/",
            "--attach", "/tmp/hV media/Movie.mp4" }));
}

TEST_F(DesktopSharingTest, ExitStatusesMapToSuccessFailureAndCancel)
{
    const fs::path record = directory / "arguments";
    struct Case {
        const char* what;
        std::string body;
        // The program's own exit status is expected as the error code, so "exit 4" gives 4.
        std::optional<std::int64_t> code; // none: success
        std::string domain;
    };
    // The success script writes its arguments one to a line for the check at the end. The kill
    // scripts signal themselves, so they die of the signal instead of exiting with a status; both
    // signals must read as Cocoa's user-cancelled error, 3072.
    const Case cases[] = {
        { "success", "for a in \"$@\"; do echo \"$a\"; done > '" + record.string() + "'", std::nullopt, "" },
        { "failure", "exit 4", 4, DesktopSharingServices::sharingErrorDomain },
        { "interrupted by the person", "kill -INT $$", 3072, "NSCocoaErrorDomain" },
        { "terminated", "kill -TERM $$", 3072, "NSCocoaErrorDomain" },
    };
    for (const Case& c : cases) {
        DesktopSharingServices::Configuration configuration;
        configuration.mailProgram = program("mail", c.body);
        const auto outcome = share(DesktopSharingServices(configuration), DesktopSharingServices::emailName, { movie, page });
        ASSERT_TRUE(outcome) << c.what;
        // Success carries no error, so the checks below would have nothing to read.
        if (!c.code) {
            EXPECT_FALSE(*outcome) << c.what;
            continue;
        }
        ASSERT_TRUE(*outcome) << c.what;
        EXPECT_EQ((*outcome)->domain, c.domain) << c.what;
        EXPECT_EQ((*outcome)->code, *c.code) << c.what;
    }
    // Only the success script writes this record, so the later cases leave it as it was.
    std::ifstream in(record);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "--utf8");
}

TEST_F(DesktopSharingTest, AMailProgramCanBeInterruptedWhenTheHostIgnoresInterrupts)
{
    // As a host started in the background is: interrupts ignored.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(::sigaction(SIGINT, &ignore, &previous), 0);
    DesktopSharingServices::Configuration configuration;
    // An ignored signal stays ignored across fork and exec, and a shell cannot undo that for
    // itself. Unless the child gets the default action back before the script starts, the kill
    // does nothing and "exit 0" reports a success.
    configuration.mailProgram = program("mail", "kill -INT $$; exit 0");
    // The outcome is only stored here, and the old handling is put back before any assertion,
    // since a failed one returns at once and would leave interrupts ignored for later tests.
    const auto outcome = share(DesktopSharingServices(configuration), DesktopSharingServices::emailName, { movie, page });
    ::sigaction(SIGINT, &previous, nullptr);
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(*outcome);
    EXPECT_EQ((*outcome)->domain, "NSCocoaErrorDomain");
    EXPECT_EQ((*outcome)->code, 3072);
}

TEST_F(DesktopSharingTest, OpenInBrowserGoesThroughTheURLRule)
{
    DesktopSharingServices::Configuration configuration;
    configuration.opener = { "/bin/true", "/bin/true" };
    EXPECT_TRUE(succeeded(share(DesktopSharingServices(configuration), DesktopSharingServices::openInBrowserName, { movie, page })));
    // This command exits with a nonzero status, which must reach the delegate as a sharing error.
    configuration.opener = { "/bin/false", "/bin/false" };
    auto failed = share(DesktopSharingServices(configuration), DesktopSharingServices::openInBrowserName, { page });
    ASSERT_TRUE(failed && *failed);
    EXPECT_EQ((*failed)->domain, DesktopSharingServices::sharingErrorDomain);
}

TEST_F(DesktopSharingTest, SavingCopiesIntoTheDownloadFolderAndReplacesNothing)
{
    const fs::path media = directory / "media";
    platform::testing::writeFile(media / "Movie.mp4", "movie bytes");
    const fs::path downloads = directory / "Downloads";
    // The name that saving would pick, the subject followed by the file's name, is already taken.
    platform::testing::writeFile(downloads / "hV Starfold Movie.mp4", "the person's own file");
    DesktopSharingServices::Configuration configuration;
    configuration.downloadFolder = downloads.string();
    const DesktopSharingServices services(configuration);
    const URL file = URL::fileURL((media / "Movie.mp4").string());
    // The link in the list does not stop the file from being saved.
    EXPECT_TRUE(succeeded(share(services, DesktopSharingServices::saveToDownloadsName, { file, page })));
    auto read = [](const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(downloads / "hV Starfold Movie.mp4"), "the person's own file");
    // The number goes before the extension, so the copy keeps its file type.
    EXPECT_EQ(read(downloads / "hV Starfold Movie 2.mp4"), "movie bytes");

    // A FIFO is refused without waiting on it.
    ASSERT_EQ(::mkfifo((media / "Pipe.mp4").c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until someone opens it for writing, which nobody
    // does here.
    auto refused = share(services, DesktopSharingServices::saveToDownloadsName, { URL::fileURL((media / "Pipe.mp4").string()) });
    ASSERT_TRUE(refused && *refused);
    // A refusal must not leave an empty or partial file under the target name.
    EXPECT_FALSE(fs::exists(downloads / "hV Starfold Pipe.mp4"));
}

TEST(URL, ParsesSchemeAndHostAndRoundTripsFilePaths)
{
    auto url = URL::parse("https://user@WWW.Example.org:8443/a?b#c");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    // The user and port are not part of the host, and its letter case is kept.
    EXPECT_EQ(url->host(), "WWW.Example.org");
    EXPECT_FALSE(URL::parse("relative/path")->scheme());
    // With a single slash the text still parses, but it has no authority part and so no host.
    EXPECT_FALSE(URL::parse("https:/no-host")->host());
    // In turn: empty text, a space, a broken percent escape, a control character, raw non-ASCII
    // bytes and braces.
    for (const char* bad : { "", "https://a b", "https://a/%zz", "https://a/\x01", "https://a/\xc3\xa9", "https://a/{x}" })
        EXPECT_FALSE(URL::parse(bad)) << bad;
    // A file path may hold characters that parse refuses in raw form, so they must be escaped in
    // the URL's text and restored by path().
    const auto file = URL::fileURL("/tmp/a b/ü%.mp4");
    EXPECT_TRUE(file.isFileURL());
    EXPECT_EQ(file.path(), "/tmp/a b/ü%.mp4");
    EXPECT_EQ(URL::parse(file.absoluteString()), file);
}

} // namespace DesktopSharingServicesTests
