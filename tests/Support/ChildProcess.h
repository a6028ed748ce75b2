#pragma once

// Runs a piece of a test in a forked child process, for what lasts for the
// life of a process (loaded images, cached failures, router registrations),
// and hands its findings back as JSON through a pipe.

#include <nlohmann/json.hpp>

#include <exception>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace hv::test {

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
        nlohmann::json out;
        try {
            out = body();
        } catch (const std::exception& error) {
            out = { { "error", error.what() } };
        }
        const std::string text = out.dump();
        for (std::size_t written = 0; written < text.size();) {
            const auto n = write(channel[1], text.data() + written, text.size() - written);
            if (n <= 0)
                break;
            written += std::size_t(n);
        }
        _exit(0);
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

} // namespace hv::test
