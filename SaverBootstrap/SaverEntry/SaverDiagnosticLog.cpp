/*
 * Turns event dictionaries into log lines while keeping repeats and floods out. An event arrives
 * through the registered selector or a direct call to report(), is checked and copied into an
 * Event, and goes to the failure, recovery or debug writer by its event word. A signature built
 * from the event ties these together: a failure records it, and a recovery is written only if its
 * signature was recorded before. Recoveries and the fallback notice share one counter and one
 * limit. The sets and counters belong to the instance and are changed under its lock.
 */
#include "SaverBootstrap/SaverEntry/SaverDiagnosticLog.h"

#include "HVCoreScreenSaver/Runtime/HVSaverProtocol.h"
#include "Platform/Foundation/Process.h"
#include "Platform/Foundation/Runtime.h"
#include "SaverBootstrap/SaverEntry/EntryNames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace hv::entry {

namespace {

namespace key = hv::HVSaverProtocol::EventKey;
using platform::LogArgument;
using platform::LogFormat;
using platform::LogLevel;
using platform::Value;

// The accepted category also becomes the logger's category in eventLogger(), so this list bounds
// which log categories an event can reach. The comparison is exact, including case.
constexpr std::array<std::string_view, 6> acceptedCategories { "loading", "compatibility", "resources", "rendering", "audio", "lifecycle" };

// A template holding build settings literally: a "%" in a setting must stay
// text, never become a placeholder.
std::string literalForTemplate(std::string_view text)
{
    std::string escaped;
    for (char c : text) {
        // Each percent sign is written twice, which a format prints as one: "50%" becomes "50%%".
        escaped += c;
        if (c == '%')
            escaped += '%';
    }
    return escaped;
}

// Templates made once from the build settings; they live for the process, as
// LogFormat::trusted requires.
const std::string& bannerTemplate()
{
    static const std::string text = "%{public}s by " + literalForTemplate(names::makerWebsiteHost()) + " event=startup saver=%{public}s version=%{public}s host=%{public}s";
    return text;
}

const std::string& failureTemplate()
{
    // The placeholders are filled by position from the argument list in reportFailure(), so both
    // must change together. The required value is literal text and takes no argument, while detail
    // is marked private.
    static const std::string text = "HVSaver failure saver=%{public}s reason=%{public}s resource=%{public}s domain=%{public}s code=%ld required="
        + literalForTemplate(names::requiredGeneration()) + " observed=%{public}s detail=%{private}s action=%{public}s";
    return text;
}

std::string textOr(const Value& event, const char* name, std::string fallback)
{
    const Value* value = event.find(name);
    // A value that is present but not text is treated like a missing one.
    if (value && value->text())
        return *value->text();
    return fallback;
}

// A number object holding exactly a 64-bit integer; Booleans and texts are not.
std::optional<std::int64_t> exactInteger(const Value* value)
{
    if (!value)
        return std::nullopt;
    if (auto integer = value->integer())
        return integer;
    if (auto unsignedValue = value->unsignedInteger()) {
        // A larger unsigned value would turn negative in the conversion below, so it is refused.
        if (*unsignedValue > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return std::int64_t(*unsignedValue);
    }
    if (auto real = value->real()) {
        // The bounds sit just inside the signed 64-bit range, which ends near 9.223e18, because
        // converting a double beyond it is undefined. 3.0 passes and gives 3; 3.5, infinity and
        // NaN give nothing.
        if (!std::isfinite(*real) || *real != std::trunc(*real) || *real < -9.2e18 || *real > 9.2e18)
            return std::nullopt;
        return std::int64_t(*real);
    }
    return std::nullopt;
}

platform::Logger eventLogger(const std::string& category)
{
    return platform::Logger(names::saversLogSubsystem(), category);
}

const platform::ClassRegistrar registrar({
    names::diagnosticLogClass,
    platform::Object::rootClassName,
    "",
    {}, // made only by the entry's runtime record, never by name
    {
        { hv::HVSaverProtocol::reportSaverEventSelector, [](platform::Object& self, const Value& event) -> Value {
             // Nothing a log does may escape into the router or the core.
             try {
                 // An object of another class fails the cast and the event is ignored. The caller
                 // gets an empty value in either case.
                 if (auto* log = dynamic_cast<SaverDiagnosticLog*>(&self))
                     log->report(event);
             } catch (...) {
             }
             return {};
         } },
    },
});

} // namespace

// A checked copy of one event. Missing optional fields hold defaults, so the writers need no
// further tests.
struct SaverDiagnosticLog::Event {
    std::string event;
    std::string category;
    std::string reason;
    std::string resource;
    std::string domain;
    std::string detail;
    std::string action;
    // Used by debug lines to tell apart views that share a log; it is not part of the signature.
    std::string instance;
    std::int64_t code = 0;
    // Printed as the observed value in the failure line and part of the signature, so the same
    // failure with another pair counts as a new one.
    std::string pair;

    static std::optional<Event> read(const Value& value)
    {
        // A missing or non-integer schema reads as an empty optional, which never equals 1, so
        // such an event is dropped too.
        if (exactInteger(value.find(key::schema)) != std::int64_t(1))
            return std::nullopt;
        const Value* event = value.find(key::event);
        const Value* category = value.find(key::category);
        if (!event || !event->text() || !category || !category->text())
            return std::nullopt;
        if (std::find(acceptedCategories.begin(), acceptedCategories.end(), *category->text()) == acceptedCategories.end())
            return std::nullopt;
        return Event {
            *event->text(),
            *category->text(),
            textOr(value, key::reason, ""),
            textOr(value, key::resource, ""),
            textOr(value, key::domain, ""),
            textOr(value, key::detail, ""),
            textOr(value, key::action, ""),
            textOr(value, key::instance, ""),
            exactInteger(value.find(key::code)).value_or(0),
            textOr(value, key::pair, names::unknown),
        };
    }

    // Identifies a failure for the duplicate check and for matching its recovery. Reason "load"
    // with empty resource and domain, code 0 and pair "p" gives "load|||0|p". Detail and action
    // are left out, so a change in their wording does not make a new failure.
    std::string signature() const
    {
        return reason + "|" + resource + "|" + domain + "|" + std::to_string(code) + "|" + pair;
    }
};

std::shared_ptr<SaverDiagnosticLog> SaverDiagnosticLog::make(std::string identity, const std::string& name, const std::string& version)
{
    return std::make_shared<SaverDiagnosticLog>(std::move(identity), name, version);
}

SaverDiagnosticLog::SaverDiagnosticLog(std::string identity, const std::string& name, const std::string& version)
    : m_identity(std::move(identity))
    , m_lifecycle(names::saversLogSubsystem(), "lifecycle")
{
    // Runs inside the constructor, so the banner precedes any event of this log. It needs the
    // identity and the lifecycle logger, which are both initialised by then.
    writeBanner(name, version);
}

std::string SaverDiagnosticLog::runtimeClassName() const
{
    return names::diagnosticLogClass;
}

void SaverDiagnosticLog::writeBanner(const std::string& name, const std::string& version) const
{
    constexpr std::string_view mark = "hV ";
    // The mark is not doubled: "Rain" becomes "hV Rain", and "hV Rain" stays as it is.
    std::string displayName = name.starts_with(mark) ? name : std::string(mark) + name;
    m_lifecycle.log(LogLevel::Default, LogFormat::trusted(bannerTemplate()),
                    { LogArgument::publicText(displayName), LogArgument::publicText(m_identity),
                      LogArgument::publicText(version), LogArgument::publicText(platform::processName()) });
}

void SaverDiagnosticLog::report(const Value& value)
{
    // The three writers below rely on this lock being held and take none themselves. It also keeps
    // the duplicate check and the insert together, so two threads reporting the same failure write
    // one line.
    platform::Lock::Guard guard(m_lock);
    auto event = Event::read(value);
    if (!event)
        return;
    if (event->event == "failure")
        reportFailure(*event, event->signature());
    else if (event->event == "recovery")
        reportRecovery(*event, event->signature());
    else if (event->event == "debug")
        reportDebug(*event);
}

void SaverDiagnosticLog::reportFailure(const Event& event, const std::string& signature)
{
    // Duplicates are tested before the limit, so repeating a written failure does not trigger the
    // suppression line.
    if (m_suppressed || m_failures.contains(signature))
        return;
    auto logger = eventLogger(event.category);
    // The first eight distinct failures are written. The ninth writes the suppression line instead
    // and sets the flag, and from then on the test above ends each call.
    if (std::int64_t(m_failures.size()) >= failureLimit) {
        m_suppressed = true;
        logger.log(LogLevel::Default, "HVSaver diagnosticsSuppressed saver=%{public}s limit=8", { LogArgument::publicText(m_identity) });
        return;
    }
    m_failures.insert(signature);
    // Moves in step with the set of signatures. The entry view compares this count before and
    // after loading to see whether a failure was already written.
    m_errors += 1;
    logger.log(LogLevel::Error, LogFormat::trusted(failureTemplate()),
               { LogArgument::publicText(m_identity), LogArgument::publicText(event.reason), LogArgument::publicText(event.resource),
                 LogArgument::publicText(event.domain), LogArgument::publicInteger(event.code), LogArgument::publicText(event.pair),
                 LogArgument::privateText(event.detail), LogArgument::publicText(event.action) });
}

void SaverDiagnosticLog::reportRecovery(const Event& event, const std::string& signature)
{
    // The signature must match a written failure in full, including code and pair. The limit is
    // tested before the insert below, so a recovery refused by it is not recorded.
    if (!m_failures.contains(signature) || m_notices >= noticeLimit)
        return;
    if (!m_recoveries.insert(signature).second)
        return;
    m_notices += 1;
    eventLogger(event.category).log(LogLevel::Default, "HVSaver recovery saver=%{public}s reason=%{public}s action=%{public}s",
                                    { LogArgument::publicText(m_identity), LogArgument::publicText(event.reason), LogArgument::publicText(event.action) });
}

// Has no duplicate check and no limit, and changes no state. The trace word travels in the reason
// field and is printed as the event.
void SaverDiagnosticLog::reportDebug(const Event& event) const
{
    eventLogger(event.category).log(LogLevel::Debug, "HVSaver lifecycle saver=%{public}s event=%{public}s instance=%{public}s",
                                    { LogArgument::publicText(m_identity), LogArgument::publicText(event.reason), LogArgument::publicText(event.instance) });
}

void SaverDiagnosticLog::fallbackSelected()
{
    platform::Lock::Guard guard(m_lock);
    // Needs a failure written earlier, so callers report the failure first. A call refused here
    // leaves the flag unset, and a later call can still write the notice.
    if (m_errors <= 0 || m_fallbackReported || m_notices >= noticeLimit)
        return;
    m_fallbackReported = true;
    m_notices += 1;
    m_lifecycle.log(LogLevel::Default, "HVSaver fallbackSelected saver=%{public}s action=local-failsafe-selected", { LogArgument::publicText(m_identity) });
}

Value SaverDiagnosticLog::snapshot() const
{
    platform::Lock::Guard guard(m_lock);
    // Taken under the lock, so the values belong to one moment. "recoveries" counts the fallback
    // notice as well: two recoveries plus that notice give 3, while "recoverySignatures" gives 2.
    return Value(Value::Dictionary {
        { "errors", Value(m_errors) },
        { "suppressed", Value(m_suppressed) },
        { "recoveries", Value(m_notices) },
        { "failureSignatures", Value(std::int64_t(m_failures.size())) },
        { "recoverySignatures", Value(std::int64_t(m_recoveries.size())) },
    });
}

} // namespace hv::entry
