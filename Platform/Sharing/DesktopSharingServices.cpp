/*
 * Offers destinations for a list of shared URLs: mail, the browser, the clipboard and a copy in
 * the download folder. Each service is made by name around a closure that holds its own copy of
 * the configuration. When used, it picks the web links or file paths it can handle out of the
 * items, passes them to a program, the clipboard or a worker thread, and calls the completion with
 * an error, or with none on success. The list offered for given items depends on which kinds they
 * contain and on what the desktop has available.
 */
#include "Platform/Sharing/DesktopSharingServices.h"

#include "Platform/Foundation/BoundedFileRead.h"
#include "Platform/Foundation/FileDescriptor.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Clipboard.h"
#include "Platform/Workspace/ProgramLauncher.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace platform {

namespace {

using Completion = SharingService::Completion;

Error sharingError(std::int64_t code, std::string description)
{
    return { DesktopSharingServices::sharingErrorDomain, code, std::move(description) };
}

// Hands the outcome to the main run loop instead of calling the completion directly, which lets
// saveFiles() report from its worker thread.
void completeOnMainLoop(Completion completion, std::optional<Error> error)
{
    RunLoop::main().perform([completion = std::move(completion), error = std::move(error)] { completion(error); });
}

// How a destination program's ending reads as a share's outcome.
std::optional<Error> errorOf(ProgramLauncher::Ending ending, const std::string& program)
{
    using Kind = ProgramLauncher::Ending::Kind;
    if (ending.succeeded())
        return std::nullopt;
    // What status means depends on the kind: an errno when the start failed, a signal number, or
    // an exit status.
    switch (ending.kind) {
    case Kind::failedToStart:
        return Error { posixErrorDomain, ending.status, program + " could not be started: " + std::strerror(ending.status) };
    case Kind::signalled:
        // These three signals are the usual polite requests to end a program, so they read as a
        // cancelled share and not as a failure.
        if (ending.status == SIGINT || ending.status == SIGTERM || ending.status == SIGHUP)
            return SharingService::cancelledError();
        // Adding 128 follows the shell convention for signals: SIGKILL, number 9, gives code 137.
        return sharingError(128 + ending.status, program + " was ended by signal " + std::to_string(ending.status) + ".");
    case Kind::exited:
        break;
    }
    return sharingError(ending.status, program + " failed with exit status " + std::to_string(ending.status) + ".");
}

bool isWebLink(const URL& url)
{
    if (!url.scheme())
        return false;
    std::string scheme = *url.scheme();
    // Schemes compare without regard to case. Setting bit 0x20 turns an ASCII capital into its
    // small letter, 'H' (0x48) into 'h' (0x68), and leaves small letters as they are.
    for (char& c : scheme)
        c = char(c | 0x20);
    return scheme == "https" || scheme == "http";
}

std::vector<std::string> webLinks(const std::vector<URL>& items)
{
    std::vector<std::string> links;
    for (const URL& item : items) {
        // Items with another scheme, or none, are skipped without an error; the rest keep their
        // order.
        if (isWebLink(item))
            links.push_back(item.absoluteString());
    }
    return links;
}

std::vector<std::string> filePaths(const std::vector<URL>& items)
{
    std::vector<std::string> paths;
    for (const URL& item : items) {
        if (item.isFileURL() && !item.path().empty())
            paths.push_back(item.path());
    }
    return paths;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    // The newline goes in front of each line after the first, so "a" and "b" give "a\nb" with
    // nothing trailing.
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// --- Saving into the download folder. ---

std::string baseName(const std::string& path)
{
    // "/tmp/a.txt" gives "a.txt"; a path without a slash is returned whole.
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A subject turned into a safe file-name prefix: no slashes, no control
// characters, no leading dot.
std::string fileNamePrefix(const std::string& subject)
{
    std::string prefix;
    // The loop variable is unsigned on purpose: where char is signed, the bytes of a UTF-8 letter
    // would be negative, fall below 0x20 and turn into dashes.
    for (unsigned char c : subject)
        prefix += (c < 0x20 || c == 0x7f || c == '/') ? '-' : char(c);
    // Strips each leading dot, so "..notes" becomes "notes". A subject made of dots alone ends up
    // empty, and saveFiles() then uses the file's own name.
    while (!prefix.empty() && prefix.front() == '.')
        prefix.erase(prefix.begin());
    // The limit counts bytes, not characters, and applies before the file's own name is added.
    return prefix.size() > 128 ? prefix.substr(0, 128) : prefix;
}

// "name.ext", then "name 2.ext", "name 3.ext"…: a new file that replaces nothing.
int createUniqueFile(const std::string& folder, const std::string& name, std::string& createdPath)
{
    // Only the last dot splits the name: a second "a.tar.gz" becomes "a.tar 2.gz". With no dot, or
    // only a leading one, the number goes at the end, as in ".profile 2".
    const auto dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        createdPath = folder + "/" + (attempt == 1 ? name : stem + " " + std::to_string(attempt) + extension);
        // O_EXCL makes the test for an existing name and the creation one step, so a file that
        // appears at the last moment is not overwritten. An existing symbolic link also counts as
        // a taken name.
        const int descriptor = ::open(createdPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        // Only a taken name is worth another attempt. Other failures return at once with errno
        // intact, because copyFile() builds its error from it.
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    // All names up to "name 100.ext" were taken; errno is set again because the caller reads it.
    errno = EEXIST;
    return -1;
}

bool writeAll(int descriptor, const std::uint8_t* bytes, std::size_t count)
{
    while (count > 0) {
        // write() may accept fewer bytes than asked, so the pointer and the remaining count move
        // on by what was really written.
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as failure too; retrying it could loop forever.
        if (written <= 0)
            return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

std::optional<Error> copyFile(const std::string& source, const std::string& folder, const std::string& name)
{
    const RegularFileOpening opening = openRegularFileForReading(source);
    if (!opening.opened())
        return sharingError(1, "The file " + baseName(source) + " could not be read.");
    FileDescriptor input(opening.descriptor);
    // Refuses an oversized file before anything is created in the folder.
    if (opening.size > DesktopSharingServices::maximumSavedFileBytes)
        return sharingError(1, "The file " + baseName(source) + " is too large to save.");
    // Receives the path really used, perhaps a numbered one, so that a failed copy can be removed
    // again.
    std::string target;
    FileDescriptor output(createUniqueFile(folder, name, target));
    if (output.get() < 0)
        return Error { posixErrorDomain, errno, "The file " + name + " could not be created in " + folder + ": " + std::strerror(errno) };
    std::array<std::uint8_t, 65536> buffer {};
    // Counted again during the copy because the source may grow after its size was taken.
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t count = ::read(input.get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        total += count > 0 ? std::uint64_t(count) : 0;
        // A read error, passing the size limit and a failed write share one exit, which deletes
        // the partial file before reporting.
        if (count < 0 || total > DesktopSharingServices::maximumSavedFileBytes || (count > 0 && !writeAll(output.get(), buffer.data(), std::size_t(count)))) {
            ::unlink(target.c_str());
            return sharingError(1, "The file " + baseName(source) + " could not be saved.");
        }
        // A read of zero bytes is the end of the file. An empty source therefore succeeds and
        // leaves an empty copy.
        if (count == 0)
            return std::nullopt;
    }
}

void saveFiles(std::vector<std::string> paths, std::string subject, std::optional<std::string> folder, Completion completion)
{
    // Even this early failure goes through the main run loop, so the completion is reached the
    // same way on every path.
    if (!folder)
        return completeOnMainLoop(std::move(completion), sharingError(1, "There is no download folder."));
    // Copying may take a while: off the main thread, the outcome back on it.
    std::thread([paths = std::move(paths), subject = std::move(subject), folder = std::move(*folder), completion = std::move(completion)]() mutable {
        ::mkdir(folder.c_str(), 0755);
        const std::string prefix = fileNamePrefix(subject);
        for (const std::string& path : paths) {
            // With the subject "Trip", "/tmp/b.jpg" is saved as "Trip b.jpg"; without a subject it
            // stays "b.jpg".
            const std::string name = prefix.empty() ? baseName(path) : prefix + " " + baseName(path);
            // The first failure ends the share: later paths are not tried, and files already
            // copied stay in the folder.
            if (auto error = copyFile(path, folder, name))
                return completeOnMainLoop(std::move(completion), std::move(error));
        }
        completeOnMainLoop(std::move(completion), std::nullopt);
    }).detach();
}

// The value of XDG_DOWNLOAD_DIR in user-dirs.dirs: "$HOME/…" or an absolute path.
std::optional<std::string> configuredDownloadFolder(const std::string& home)
{
    // A relative XDG_CONFIG_HOME is ignored, as if it were unset.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string config = configHome && *configHome == '/' ? configHome : home + "/.config";
    // Reads no more than 64 KiB. If the file cannot be read, downloadFolder() falls back to the
    // Downloads folder in the home directory.
    auto data = readFileBounded(config + "/user-dirs.dirs", 64 * 1024);
    if (!data)
        return std::nullopt;
    const std::string text(data->begin(), data->end());
    const std::string key = "XDG_DOWNLOAD_DIR=\"";
    for (std::size_t start = 0; start < text.size();) {
        // The last line may lack a newline; its end is then the end of the text, and start moves
        // past it to finish the loop.
        const auto end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // The size test rejects a line that stops right after the opening quote, which would
        // otherwise also pass as the closing one. Commented or indented lines do not match the key
        // and are skipped.
        if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        const std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // Dropping the five characters of "$HOME" keeps the slash: "$HOME/Files" under "/home/u"
        // gives "/home/u/Files".
        if (value.starts_with("$HOME/"))
            return home + value.substr(5);
        // A value that fits neither form is passed over, and the search goes on with the next
        // line.
        if (value.starts_with('/') && value.find("..") == std::string::npos)
            return value;
    }
    return std::nullopt;
}

} // namespace

std::shared_ptr<SharingServiceRegistry> SharingServiceRegistry::desktop()
{
    return std::make_shared<DesktopSharingServices>();
}

std::optional<std::string> DesktopSharingServices::downloadFolder()
{
    const char* home = std::getenv("HOME");
    if (!home || *home != '/')
        return std::nullopt;
    if (auto configured = configuredDownloadFolder(home))
        return configured;
    return std::string(home) + "/Downloads";
}

std::vector<std::string> DesktopSharingServices::mailArguments(const std::vector<URL>& items, const std::string& subject)
{
    // Each value is an element of its own after its option, so a subject or path containing spaces
    // remains one argument.
    std::vector<std::string> arguments { "--utf8" };
    if (!subject.empty())
        arguments.insert(arguments.end(), { "--subject", subject });
    // All links share a single body, one per line, while each file below gets its own --attach
    // pair.
    if (const auto links = webLinks(items); !links.empty())
        arguments.insert(arguments.end(), { "--body", joined(links) });
    for (const std::string& path : filePaths(items))
        arguments.insert(arguments.end(), { "--attach", path });
    return arguments;
}

bool DesktopSharingServices::clipboardAvailable() const
{
    // A configured copy function takes the place of the system clipboard, so its presence alone is
    // enough.
    return m_configuration.copyToClipboard || Clipboard::isAvailable();
}

std::shared_ptr<SharingService> DesktopSharingServices::makeService(std::string_view name) const
{
    // The closures below capture this copy and not the registry, so a service can outlive the
    // object that made it.
    const Configuration configuration = m_configuration;
    if (name == emailName) {
        return std::make_shared<SharingService>(emailName, "Email", [configuration](const std::vector<URL>& items, const std::string& subject, Completion completion) {
            const std::string program = configuration.mailProgram;
            // The program name travels with the completion because errorOf() puts it into the
            // message.
            ProgramLauncher::launch(program, mailArguments(items, subject), [program, completion = std::move(completion)](ProgramLauncher::Ending ending) {
                completion(errorOf(ending, program));
            });
        });
    }
    if (name == openInBrowserName) {
        return std::make_shared<SharingService>(openInBrowserName, "Open in Browser", [configuration](const std::vector<URL>& items, const std::string&, Completion completion) {
            // Only the first link is opened. Without one, an empty string goes to the opener.
            const auto links = webLinks(items);
            const std::string link = links.empty() ? std::string() : links.front();
            URLOpener(configuration.opener).open(link, [completion = std::move(completion)](URLOpener::Outcome outcome) {
                if (outcome == URLOpener::Outcome::opened)
                    return completion(std::nullopt);
                // Code 1 means the opener refused the link, code 2 that opening it failed in
                // another way.
                completion(sharingError(outcome == URLOpener::Outcome::refused ? 1 : 2, "The link could not be opened."));
            });
        });
    }
    if (name == copyLinkName) {
        return std::make_shared<SharingService>(copyLinkName, "Copy Link", [configuration](const std::vector<URL>& items, const std::string&, Completion completion) {
            const std::string text = joined(webLinks(items));
            // The configured function wins over the system clipboard, the same preference as in
            // clipboardAvailable().
            const bool copied = configuration.copyToClipboard ? configuration.copyToClipboard(text) : Clipboard::setText(text);
            completeOnMainLoop(std::move(completion), copied ? std::nullopt : std::optional(sharingError(1, "The link could not be copied.")));
        });
    }
    if (name == saveToDownloadsName) {
        return std::make_shared<SharingService>(saveToDownloadsName, "Save to Downloads", [configuration](const std::vector<URL>& items, const std::string& subject, Completion completion) {
            // The folder is worked out at each use, so without a configured one, HOME and the
            // user's settings are read at that moment.
            auto folder = configuration.downloadFolder.empty() ? downloadFolder() : std::optional(configuration.downloadFolder);
            saveFiles(filePaths(items), subject, std::move(folder), std::move(completion));
        });
    }
    // An unknown name gives null.
    return nullptr;
}

std::shared_ptr<SharingService> DesktopSharingServices::serviceNamed(std::string_view name) const
{
    // No availability check happens here: a service can be had by name even when
    // servicesForItems() would not offer it.
    return makeService(name);
}

std::vector<std::shared_ptr<SharingService>> DesktopSharingServices::servicesForItems(const std::vector<URL>& items) const
{
    std::vector<std::shared_ptr<SharingService>> services;
    // Mixed items can yield both kinds of service. Items that are neither web links nor files with
    // a path add nothing to the list, which may come out empty.
    const bool hasLinks = !webLinks(items).empty();
    const bool hasFiles = !filePaths(items).empty();
    // Only what this desktop has: a destination whose program is missing is not offered.
    if ((hasLinks || hasFiles) && ProgramLauncher::isAvailable(m_configuration.mailProgram))
        services.push_back(makeService(emailName));
    if (hasLinks && ProgramLauncher::isAvailable(m_configuration.opener.web))
        services.push_back(makeService(openInBrowserName));
    if (hasLinks && clipboardAvailable())
        services.push_back(makeService(copyLinkName));
    // Saving needs no outside program, so one usable file path is enough to offer it. A missing
    // folder shows up only when the service is used.
    if (hasFiles)
        services.push_back(makeService(saveToDownloadsName));
    return services;
}

} // namespace platform
