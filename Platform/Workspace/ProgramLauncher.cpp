#include "Platform/Workspace/ProgramLauncher.h"

#include "Platform/Foundation/RunLoop.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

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
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    const bool searchPath = program.find('/') == std::string::npos;
    const int status = searchPath ? posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ)
                                  : posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0) {
        deliver(std::move(completion), { Ending::Kind::failedToStart, status });
        return;
    }
    // The waiting thread owns nothing of ours but the completion, so it may
    // outlive its caller.
    std::thread([child, completion = std::move(completion)]() mutable {
        int exitStatus = 0;
        pid_t waited = 0;
        do
            waited = ::waitpid(child, &exitStatus, 0);
        while (waited < 0 && errno == EINTR);
        deliver(std::move(completion), endingOf(waited, child, exitStatus));
    }).detach();
}

} // namespace platform
