/*
 * Spawns a child process and hands its pid to a detached thread, which blocks in waitpid until the
 * child ends. A failed start and a finished child both report through deliver, which posts the
 * completion to the main run loop. The availability check is separate: it only looks at the file
 * system and starts nothing.
 */
#include "Platform/Workspace/ProgramLauncher.h"

#include "Platform/Foundation/RunLoop.h"

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

void deliver(ProgramLauncher::Completion completion, ProgramLauncher::Ending ending)
{
    if (completion)
        RunLoop::main().perform([completion = std::move(completion), ending] { completion(ending); });
}

ProgramLauncher::Ending endingOf(pid_t waited, pid_t child, int status)
{
    using Kind = ProgramLauncher::Ending::Kind;
    // When waitpid fails, status holds nothing usable. The -1 lies outside the 0 to 255 of real
    // exit statuses, so succeeded() is false.
    if (waited != child)
        return { Kind::exited, -1 };
    if (WIFSIGNALED(status))
        return { Kind::signalled, WTERMSIG(status) };
    return { Kind::exited, WIFEXITED(status) ? WEXITSTATUS(status) : -1 };
}

} // namespace

void ProgramLauncher::launch(const std::string& program, const std::vector<std::string>& arguments, Completion completion)
{
    std::vector<char*> argv;
    // Two extra slots hold the program's name as argv[0] and the closing null. The pointers borrow
    // from program and arguments, which must stay unchanged until the spawn call returns.
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // A launched program is the person's own, not part of the host: it starts
    // with every signal at its default and none blocked, whatever the host
    // was started with (a host run in the background ignores interrupts, and
    // a mail client inheriting that could not be interrupted).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without these flags the spawn ignores both signal sets above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const bool searchPath = program.find('/') == std::string::npos;
    const int status = searchPath ? posix_spawnp(&child, program.c_str(), &actions, &attributes, argv.data(), environ)
                                  : posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The spawn calls return the error number itself rather than setting errno.
    if (status != 0) {
        deliver(std::move(completion), { Ending::Kind::failedToStart, status });
        return;
    }
    // The waiting thread owns nothing of ours but the completion, so it may
    // outlive its caller.
    std::thread([child, completion = std::move(completion)]() mutable {
        int exitStatus = 0;
        pid_t waited = 0;
        // A signal handled on this thread can interrupt the wait while the child still runs, so
        // EINTR means wait again.
        do
            waited = ::waitpid(child, &exitStatus, 0);
        while (waited < 0 && errno == EINTR);
        deliver(std::move(completion), endingOf(waited, child, exitStatus));
    }).detach();
}

bool ProgramLauncher::isAvailable(const std::string& program)
{
    // Directories can pass the X_OK test too, hence the check for a regular file.
    const auto executable = [](const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
    };
    if (program.empty())
        return false;
    // A name with a slash is never looked up on PATH, and a relative path such as "bin/tool" is
    // refused.
    if (program.find('/') != std::string::npos)
        return program.front() == '/' && executable(program);
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    // With "/bin:/usr/bin" the folders are cut at 0 to 4 and 5 to 13; start then becomes 14, past
    // the length of 13, and the loop ends. Empty and relative entries are skipped.
    for (std::size_t start = 0; start <= folders.size();) {
        const auto end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && folder.front() == '/' && executable(folder + "/" + program))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace platform
