#pragma once

// Runs a piece of a test in a forked child process, for what lasts for the
// life of a process (loaded images, cached failures, router registrations),
// and hands its findings back as JSON through a pipe.

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <exception>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace hv::test {

// In the child: runs `body` and writes its JSON (or {"error": …} when it
// threw) to `fd`, then ends the child.
[[noreturn]] inline void answerFromChild(const std::function<nlohmann::json()>& body, int fd)
{
    nlohmann::json out;
    try {
        out = body();
    } catch (const std::exception& error) {
        out = { { "error", error.what() } };
    }
    const std::string text = out.dump();
    for (std::size_t written = 0; written < text.size();) {
        const auto n = write(fd, text.data() + written, text.size() - written);
        if (n <= 0)
            break;
        written += std::size_t(n);
    }
    _exit(0);
}

// The JSON `body` returned in the child; {"error": …} when it threw, and a
// discarded value when the child wrote nothing that parses (it crashed).
inline nlohmann::json runInChildProcess(const std::function<nlohmann::json()>& body)
{
    int channel[2];
    if (pipe(channel) != 0)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        answerFromChild(body, channel[1]);
    }
    close(channel[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    close(channel[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return nlohmann::json::parse(text, nullptr, false);
}

// The same, giving up on a child that has not finished within `timeout`: it
// is killed and {"timedOut": true} comes back, so a test of something that
// might hang fails instead of stalling the suite.
inline nlohmann::json runInChildProcess(const std::function<nlohmann::json()>& body, std::chrono::milliseconds timeout)
{
    int channel[2];
    if (pipe(channel) != 0)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        answerFromChild(body, channel[1]);
    }
    close(channel[1]);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string text;
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd waiting { channel[0], POLLIN, 0 };
        if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) == 0) {
            timedOut = true;
            break;
        }
        char buffer[4096];
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    close(channel[0]);
    if (child > 0) {
        if (timedOut)
            kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
    }
    if (timedOut)
        return { { "timedOut", true } };
    return nlohmann::json::parse(text, nullptr, false);
}

// A child run that must be quick: `body` in a child given `timeout`, and how
// long it took. A run that times out or takes `allowed` or longer is run once
// more and the second kept if it was quick: a busy machine can stall one run,
// while a reader that blocks, or reads on where it should refuse, stalls both.
struct QuickChildRun {
    nlohmann::json result;
    std::chrono::steady_clock::duration took {};
};

inline QuickChildRun runQuickInChildProcess(const std::function<nlohmann::json()>& body, std::chrono::milliseconds timeout,
    std::chrono::steady_clock::duration allowed)
{
    const auto run = [&] {
        const auto started = std::chrono::steady_clock::now();
        nlohmann::json result = runInChildProcess(body, timeout);
        return QuickChildRun { std::move(result), std::chrono::steady_clock::now() - started };
    };
    const auto slow = [&](const QuickChildRun& r) { return r.result.contains("timedOut") || r.took >= allowed; };
    QuickChildRun first = run();
    if (!slow(first))
        return first;
    QuickChildRun second = run();
    return slow(second) ? first : second;
}

} // namespace hv::test
