/*
 * Checks a link against a short list of schemes, then passes it as the single argument to the mail
 * or web program. A refused link reports through deliver, while a started one reports through the
 * launcher's completion, whose ending is translated into an outcome. Either way the caller's
 * completion is run by the main run loop.
 */
#include "Platform/Workspace/URLOpener.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Workspace/ProgramLauncher.h"

namespace platform {

namespace {

constexpr std::size_t maximumURLLength = 4096;

char lowered(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Only text is lowered, so prefix must be given in lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lowered(text[i]) != prefix[i])
            return false;
    }
    return true;
}

bool isMailLink(std::string_view url)
{
    return startsWithIgnoringCase(url, "mailto:");
}

// What follows "scheme://" up to the path: the host (with any port) must
// not be empty.
bool hasHost(std::string_view rest)
{
    const auto end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    // User information before the last '@' is not the host: "me@:80" leaves ":80", which is
    // refused for having a port but no host.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    return !authority.empty() && authority.front() != ':';
}

void deliver(URLOpener::Completion completion, URLOpener::Outcome outcome)
{
    if (completion)
        RunLoop::main().perform([completion = std::move(completion), outcome] { completion(outcome); });
}

} // namespace

bool URLOpener::isOpenable(std::string_view url)
{
    if (url.empty() || url.size() > maximumURLLength)
        return false;
    for (unsigned char c : url) {
        // Reading the bytes as unsigned keeps those from 0x80 up, as in UTF-8 text, from counting
        // as negative and being refused here.
        if (c <= 0x20 || c == 0x7f)
            return false;
    }
    if (startsWithIgnoringCase(url, "https://"))
        return hasHost(url.substr(8));
    if (startsWithIgnoringCase(url, "http://"))
        return hasHost(url.substr(7));
    if (isMailLink(url))
        return url.size() > 7;
    return false;
}

bool URLOpener::open(std::string_view url, Completion completion) const
{
    if (!isOpenable(url)) {
        deliver(std::move(completion), Outcome::refused);
        return false;
    }
    const std::string& program = isMailLink(url) ? m_programs.mail : m_programs.web;
    ProgramLauncher::launch(program, { std::string(url) }, [completion = std::move(completion)](ProgramLauncher::Ending ending) {
        // The launcher always receives this non-empty wrapper, so an empty completion has to be
        // caught here; calling it would throw.
        if (!completion)
            return;
        if (ending.kind == ProgramLauncher::Ending::Kind::failedToStart)
            completion(Outcome::failedToStart);
        else
            completion(ending.succeeded() ? Outcome::opened : Outcome::failed);
    });
    return true;
}

} // namespace platform
