#pragma once

// Reads a FIFO to its end on a thread of its own, waiting for its writer the
// way a reader in a pipeline does. A writer that never comes (the test failed
// first) does not hang the test: taking the result or ending the reader
// opens the FIFO for writing once the wait is over, which lets it finish.

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace platform::testing {

class FIFOReader {
public:
    explicit FIFOReader(std::filesystem::path fifo)
        : m_fifo(std::move(fifo))
        , m_thread([this] { read(); })
    {
    }
    ~FIFOReader() { finish(std::chrono::seconds(0)); }
    FIFOReader(const FIFOReader&) = delete;
    FIFOReader& operator=(const FIFOReader&) = delete;

    // Everything read, once the writer has closed the FIFO (or `wait` passed).
    std::string take(std::chrono::milliseconds wait = std::chrono::seconds(30))
    {
        finish(wait);
        return m_text;
    }

private:
    void read()
    {
        const int fd = ::open(m_fifo.c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[65536];
        ssize_t got = 0;
        while (fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0)
            m_text.append(buffer, static_cast<std::size_t>(got));
        if (fd >= 0)
            ::close(fd);
        m_done = true;
    }

    void finish(std::chrono::milliseconds wait)
    {
        if (!m_thread.joinable())
            return;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (!m_done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // A writer of our own, opened and closed, ends the reader's wait.
        while (!m_done) {
            const int fd = ::open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_thread.join();
    }

    std::filesystem::path m_fifo;
    std::string m_text;
    std::atomic<bool> m_done { false };
    std::thread m_thread;
};

} // namespace platform::testing
