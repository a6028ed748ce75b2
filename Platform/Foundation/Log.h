#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// Levels of the unified log, from the least to the most severe.
enum class LogLevel { Debug, Info, Default, Error };

// "debug", "info", "default", "error".
std::string_view logLevelName(LogLevel level);

// The format template of a log call. It must be text of the program, never
// data: a string literal converts implicitly (checked at compile time); a
// template assembled once from build settings goes through trusted(), and
// its storage must outlive the call.
class LogFormat {
public:
    consteval LogFormat(const char* literal) : m_text(literal) {}
    static LogFormat trusted(std::string_view text) { return LogFormat(text, 0); }

    std::string_view text() const { return m_text; }

private:
    LogFormat(std::string_view text, int) : m_text(text) {}
    std::string_view m_text;
};

// One typed argument of a log call. Whether it shows in the log is decided
// with its placeholder: "%{private}" or a private argument hides it; otherwise
// "%{public}" or a public argument shows it; a plain placeholder shows numbers
// and hides texts.
class LogArgument {
public:
    enum class Privacy { Unspecified, Public, Private };
    using Payload = std::variant<std::string, std::int64_t, std::uint64_t, double>;

    static LogArgument text(std::string value) { return {std::move(value), Privacy::Unspecified}; }
    static LogArgument publicText(std::string value) { return {std::move(value), Privacy::Public}; }
    static LogArgument privateText(std::string value) { return {std::move(value), Privacy::Private}; }
    static LogArgument integer(std::int64_t value) { return {value, Privacy::Unspecified}; }
    static LogArgument publicInteger(std::int64_t value) { return {value, Privacy::Public}; }
    static LogArgument privateInteger(std::int64_t value) { return {value, Privacy::Private}; }
    static LogArgument unsignedInteger(std::uint64_t value) { return {value, Privacy::Unspecified}; }
    static LogArgument publicUnsigned(std::uint64_t value) { return {value, Privacy::Public}; }
    static LogArgument privateUnsigned(std::uint64_t value) { return {value, Privacy::Private}; }
    static LogArgument real(double value) { return {value, Privacy::Unspecified}; }
    static LogArgument publicReal(double value) { return {value, Privacy::Public}; }
    static LogArgument privateReal(double value) { return {value, Privacy::Private}; }

    const Payload& payload() const { return m_payload; }
    Privacy privacy() const { return m_privacy; }
    bool isText() const { return std::holds_alternative<std::string>(m_payload); }

private:
    LogArgument(Payload payload, Privacy privacy) : m_payload(std::move(payload)), m_privacy(privacy) {}
    Payload m_payload;
    Privacy m_privacy;
};

// Renders a template with its arguments the way the log shows it: each
// placeholder ("%{public}s", "%{private}s", "%s", "%ld", "%{public}llu", ...)
// takes the next argument; "%%" is a percent sign; a placeholder without an
// argument renders as nothing and extra arguments are dropped. Hidden
// arguments show as "<private>". Control characters are escaped ("\n",
// "\xNN") so that one entry is one line. The template is never handed to
// printf, so a "%" inside an argument is plain text.
std::string formatLogMessage(std::string_view format, const std::vector<LogArgument>& arguments);

inline constexpr std::string_view logPrivateMarker = "<private>";

// One rendered log entry.
struct LogEntry {
    std::string subsystem;
    std::string category;
    LogLevel level = LogLevel::Default;
    std::string message;

    friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

// Where log entries go. One process-wide sink receives every entry; it writes
// to standard error unless a test installs another. [any thread]
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogEntry& entry) = 0; // [any thread]

    static std::shared_ptr<LogSink> shared();
    static void setShared(std::shared_ptr<LogSink> sink);
    // Back to the standard-error sink.
    static void resetShared();
};

// Writes one line per entry to standard error: level, subsystem, category,
// message. Debug entries are left out unless HV_LOG_LEVEL is "debug".
class StandardErrorLogSink final : public LogSink {
public:
    StandardErrorLogSink();
    void write(const LogEntry& entry) override;

private:
    LogLevel m_minimumLevel;
};

// Keeps every entry in memory, for tests.
class CaptureLogSink final : public LogSink {
public:
    void write(const LogEntry& entry) override;

    std::vector<LogEntry> entries() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<LogEntry> m_entries;
};

// A logger of one subsystem and category; a cheap value. [any thread]
class Logger {
public:
    Logger(std::string subsystem, std::string category);

    const std::string& subsystem() const { return m_subsystem; }
    const std::string& category() const { return m_category; }

    void log(LogLevel level, LogFormat format, const std::vector<LogArgument>& arguments = {}) const;

private:
    std::string m_subsystem;
    std::string m_category;
};

} // namespace platform
