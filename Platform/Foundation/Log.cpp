/*
 * Turns a format template and typed arguments into one escaped line of text and hands it to the
 * process-wide sink. Logger::log renders first and fetches the sink afterwards, so a sink receives
 * text in which private values are already replaced. Rendering walks the template, parses each
 * placeholder, decides whether its argument may show and converts it by its stored type. The
 * shared sink pointer sits behind a mutex that is held only to read or change the pointer, not
 * while an entry is written.
 */
#include "Platform/Foundation/Log.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace platform {

namespace {

// --- placeholders ----------------------------------------------------------

struct Placeholder {
    // Counted from the percent sign to the conversion letter, both included: "%{public}s" spans
    // 10.
    std::size_t length = 0; // characters of the template it spans
    LogArgument::Privacy privacy = LogArgument::Privacy::Unspecified;
    // Empty when the template has no point, which differs from zero: a plain "%g" prints the
    // shortest exact form, "%.0g" one significant digit.
    std::optional<int> precision;
    char conversion = 0;
};

constexpr std::string_view conversions = "diouxXeEfFgGaAcsSp@";
// The space counts as a flag, as in printf, so "5% done" reads "% d" as a placeholder; a literal
// percent sign there needs "%%".
constexpr std::string_view flagCharacters = "-+ #0'";

std::string_view trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Reads "{public}", "{private}" or "{private, mask.hash}" and the like.
LogArgument::Privacy privacyOfAnnotation(std::string_view annotation)
{
    bool isPublic = false;
    // "private" returns at once and "public" is only remembered, so private wins in either order:
    // "{public, private}" gives Private. Other words, such as "mask.hash", are passed over.
    while (true) {
        std::size_t comma = annotation.find(',');
        // Without a comma the count is npos, and substr then takes all that is left.
        std::string_view word = trim(annotation.substr(0, comma));
        if (word == "private")
            return LogArgument::Privacy::Private;
        if (word == "public")
            isPublic = true;
        if (comma == std::string_view::npos)
            break;
        annotation.remove_prefix(comma + 1);
    }
    return isPublic ? LogArgument::Privacy::Public : LogArgument::Privacy::Unspecified;
}

std::size_t skipDigits(std::string_view text, std::size_t at)
{
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    return at;
}

// A point without digits means precision 0, as in printf. Values above 64, and those too large for
// an int, become 64, which keeps the output of renderReal within its buffer.
std::optional<int> readPrecision(std::string_view digits)
{
    int value = 0;
    if (digits.empty())
        return 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || value > 64)
        return 64;
    return value;
}

// Parses the placeholder that starts at text[0] == '%'; empty when what
// follows the percent sign is not a placeholder.
std::optional<Placeholder> parsePlaceholder(std::string_view text)
{
    Placeholder placeholder;
    std::size_t at = 1;
    if (at < text.size() && text[at] == '{') {
        std::size_t close = text.find('}', at);
        if (close == std::string_view::npos)
            return std::nullopt;
        placeholder.privacy = privacyOfAnnotation(text.substr(at + 1, close - at - 1));
        at = close + 1;
    }
    // Flags and width are stepped over but not stored, so "%05d" with 42 renders as "42".
    while (at < text.size() && flagCharacters.find(text[at]) != std::string_view::npos)
        ++at;
    at = skipDigits(text, at);
    if (at < text.size() && text[at] == '.') {
        std::size_t digits = at + 1;
        at = skipDigits(text, digits);
        placeholder.precision = readPrecision(text.substr(digits, at - digits));
    }
    // Length modifiers have no effect because the argument carries its own type; they only count
    // towards the length, so "%llu" spans 4.
    while (at < text.size() && std::string_view("hlqjztL").find(text[at]) != std::string_view::npos)
        ++at;
    if (at >= text.size() || conversions.find(text[at]) == std::string_view::npos)
        return std::nullopt;
    placeholder.conversion = text[at];
    placeholder.length = at + 1;
    return placeholder;
}

bool isTextConversion(char conversion)
{
    return conversion == 's' || conversion == 'S' || conversion == '@';
}

// Private on either side wins over public on either side. With neither given, a text conversion or
// a text argument is enough to hide the value, so an integer under "%s" and a text under "%d" are
// both hidden.
bool isHidden(const Placeholder& placeholder, const LogArgument& argument)
{
    using Privacy = LogArgument::Privacy;
    if (placeholder.privacy == Privacy::Private || argument.privacy() == Privacy::Private)
        return true;
    if (placeholder.privacy == Privacy::Public || argument.privacy() == Privacy::Public)
        return false;
    return isTextConversion(placeholder.conversion) || argument.isText();
}

// --- values ----------------------------------------------------------------

std::string renderUnsigned(std::uint64_t value, char conversion)
{
    // The longest result is 22 octal digits for a 64-bit value, so to_chars cannot run out of room
    // and its error is not looked at.
    char buffer[32];
    int base = (conversion == 'x' || conversion == 'X' || conversion == 'p') ? 16 : (conversion == 'o' ? 8 : 10);
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, base);
    std::string text(buffer, end);
    if (conversion == 'X') {
        // to_chars writes hexadecimal digits in lower case, so "%X" needs this pass: 255 becomes
        // "ff", then "FF".
        for (char& c : text)
            c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
    }
    return conversion == 'p' ? "0x" + text : text;
}

std::string renderSigned(std::int64_t value, char conversion)
{
    // These bases show the 64-bit two's complement pattern, so -1 under "%x" gives sixteen f
    // digits.
    if (conversion == 'x' || conversion == 'X' || conversion == 'o' || conversion == 'p')
        return renderUnsigned(static_cast<std::uint64_t>(value), conversion);
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

std::string renderReal(double value, const Placeholder& placeholder)
{
    // The longest fixed form takes a sign, 309 digits, a point and 64 decimals, 375 characters in
    // all.
    char buffer[512];
    int written = 0;
    switch (placeholder.conversion) {
    case 'f':
    case 'F':
        // Fixed notation of a huge number is long but bounded (309 digits).
        written = std::snprintf(buffer, sizeof buffer, "%.*f", placeholder.precision.value_or(6), value);
        break;
    case 'e':
    case 'E':
        written = std::snprintf(buffer, sizeof buffer, "%.*e", placeholder.precision.value_or(6), value);
        break;
    // Also takes doubles under conversions meant for other types: 2.5 under "%d" shows as "2.5".
    // Without a precision, to_chars gives the shortest text that reads back as the same value.
    default: {
        if (placeholder.precision) {
            written = std::snprintf(buffer, sizeof buffer, "%.*g", *placeholder.precision, value);
            break;
        }
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, end);
    }
    }
    if (written < 0)
        return {};
    // snprintf returns the length the full text would have had, so the count is capped at what the
    // buffer holds before the closing zero.
    return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(written), sizeof buffer - 1));
}

std::string renderArgument(const Placeholder& placeholder, const LogArgument& argument)
{
    // Decided before the value is looked at, so a hidden argument leaves only the marker, whatever
    // its type.
    if (isHidden(placeholder, argument))
        return std::string(logPrivateMarker);
    struct Visitor {
        const Placeholder& placeholder;
        // Texts ignore conversion and precision: "%{public}.3s" still shows the whole text.
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(std::int64_t value) const { return renderSigned(value, placeholder.conversion); }
        std::string operator()(std::uint64_t value) const { return renderUnsigned(value, placeholder.conversion); }
        std::string operator()(double value) const { return renderReal(value, placeholder); }
    };
    return std::visit(Visitor { placeholder }, argument.payload());
}

// Keeps one entry on one line: line breaks, tabs and other control
// characters become visible escapes.
std::string escapeControlCharacters(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // char may be signed, and then the bytes of UTF-8 text from 0x80 up would be negative and
        // fall below 0x20. As unsigned values they pass through unchanged.
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            escaped += c;
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\t') {
            escaped += "\\t";
        } else {
            // Two upper-case digits, high half first: byte 0x1B becomes "\x1B".
            escaped += "\\x";
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0xF];
        }
    }
    return escaped;
}

// --- the shared sink -------------------------------------------------------

struct SharedSink {
    std::mutex mutex;
    std::shared_ptr<LogSink> sink;
};

SharedSink& sharedSink()
{
    // Created on first use, and by one thread only, so logging also works while other files'
    // static objects are still being constructed.
    static SharedSink shared;
    return shared;
}

LogLevel minimumLevelFromEnvironment()
{
    const char* level = std::getenv("HV_LOG_LEVEL");
    // Only the exact text "debug" lowers the level; an unset variable or any other value gives
    // Info.
    return (level && std::string_view(level) == "debug") ? LogLevel::Debug : LogLevel::Info;
}

} // namespace

std::string_view logLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Default:
        return "default";
    case LogLevel::Error:
        return "error";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast.
    return "default";
}

std::string formatLogMessage(std::string_view format, const std::vector<LogArgument>& arguments)
{
    std::string message;
    std::size_t nextArgument = 0;
    std::size_t at = 0;
    while (at < format.size()) {
        std::size_t percent = format.find('%', at);
        // With no percent sign left, the count is far past the end and substr cuts it to the
        // remaining text.
        message.append(format.substr(at, percent - at));
        if (percent == std::string_view::npos)
            break;
        std::string_view rest = format.substr(percent);
        if (rest.size() > 1 && rest[1] == '%') {
            message += '%';
            at = percent + 2;
            continue;
        }
        auto placeholder = parsePlaceholder(rest);
        if (!placeholder) {
            // A percent sign that starts no placeholder is kept, and scanning resumes right after
            // it, so the text behind it is copied as usual.
            message += '%';
            at = percent + 1;
            continue;
        }
        if (nextArgument < arguments.size())
            message += renderArgument(*placeholder, arguments[nextArgument]);
        // A hidden argument uses up its place too, which keeps later placeholders matched with
        // their own arguments.
        ++nextArgument;
        at = percent + placeholder->length;
    }
    // Escaping comes last, so it covers line breaks from the template and from the arguments
    // alike.
    return escapeControlCharacters(message);
}

std::shared_ptr<LogSink> LogSink::shared()
{
    SharedSink& shared = sharedSink();
    // Held across the check and the creation, so two threads logging first at the same time end up
    // with the same sink.
    std::lock_guard guard(shared.mutex);
    if (!shared.sink)
        shared.sink = std::make_shared<StandardErrorLogSink>();
    return shared.sink;
}

// Null is accepted: the next call of shared() then makes a new standard-error sink, which reads
// the environment again.
void LogSink::setShared(std::shared_ptr<LogSink> sink)
{
    SharedSink& shared = sharedSink();
    std::lock_guard guard(shared.mutex);
    shared.sink = std::move(sink);
}

void LogSink::resetShared()
{
    setShared(nullptr);
}

StandardErrorLogSink::StandardErrorLogSink()
    : m_minimumLevel(minimumLevelFromEnvironment())
{
}

void StandardErrorLogSink::write(const LogEntry& entry)
{
    // Relies on the enumerators being declared from least to most severe.
    if (entry.level < m_minimumLevel)
        return;
    std::string line;
    line.append(logLevelName(entry.level));
    line += ' ';
    // Subsystem and category have not passed through formatLogMessage, so they are escaped here;
    // the message already was. A line reads like "info app [net] started".
    line += escapeControlCharacters(entry.subsystem);
    line += " [";
    line += escapeControlCharacters(entry.category);
    line += "] ";
    line += entry.message;
    line += '\n';
    // One write call per line keeps lines of different threads apart.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void CaptureLogSink::write(const LogEntry& entry)
{
    std::lock_guard guard(m_mutex);
    m_entries.push_back(entry);
}

// Returns a copy made under the lock, so the caller can go through it while other threads keep
// writing.
std::vector<LogEntry> CaptureLogSink::entries() const
{
    std::lock_guard guard(m_mutex);
    return m_entries;
}

void CaptureLogSink::clear()
{
    std::lock_guard guard(m_mutex);
    m_entries.clear();
}

Logger::Logger(std::string subsystem, std::string category)
    : m_subsystem(std::move(subsystem))
    , m_category(std::move(category))
{
}

void Logger::log(LogLevel level, LogFormat format, const std::vector<LogArgument>& arguments) const
{
    LogEntry entry { m_subsystem, m_category, level, formatLogMessage(format.text(), arguments) };
    // The returned pointer lives until write() ends, so a sink replaced meanwhile by another
    // thread is not destroyed under this call.
    LogSink::shared()->write(entry);
}

} // namespace platform
