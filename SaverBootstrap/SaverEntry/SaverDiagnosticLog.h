#pragma once

#include "Platform/Foundation/Lock.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace hv::entry {

// The per-saver receiver of diagnostic events: the core's router hands it
// every event of its saver by `reportSaverEventV1:`, and the entry hands it
// its own loading failures and lifecycle traces directly. It turns events
// into unified-log lines with firm limits: each distinct failure once, at most
// eight failures, recoveries only of written failures, at most eight notices.
//
// One instance per saver identity lives as long as the process (the entry's
// runtime record and the router both keep it).
// [any thread: every operation takes the log's own lock for its whole body]
class SaverDiagnosticLog : public platform::Object {
public:
    static constexpr std::int64_t failureLimit = 8;
    static constexpr std::int64_t noticeLimit = 8;

    // Writes the startup banner. `name` is the saver's display name, `version`
    // its short version.
    static std::shared_ptr<SaverDiagnosticLog> make(std::string identity, const std::string& name, const std::string& version);

    // Virtual so that a selector sent through another launcher image's
    // registration of this class still runs this image's code.
    std::string runtimeClassName() const override;

    const std::string& identity() const { return m_identity; }

    // `reportSaverEventV1:`: one schema-1 event dictionary. An event it cannot
    // use is dropped silently; it never fails.
    virtual void report(const platform::Value& event);
    // The notice that the failsafe was selected; written at most once, and
    // only after a failure line.
    virtual void fallbackSelected();
    // {errors, suppressed, recoveries, failureSignatures, recoverySignatures}.
    virtual platform::Value snapshot() const;

    SaverDiagnosticLog(std::string identity, const std::string& name, const std::string& version);

private:
    struct Event;
    void reportFailure(const Event& event, const std::string& signature);
    void reportRecovery(const Event& event, const std::string& signature);
    void reportDebug(const Event& event) const;
    void writeBanner(const std::string& name, const std::string& version) const;

    const std::string m_identity;
    const platform::Logger m_lifecycle;
    std::set<std::string> m_failures;
    std::set<std::string> m_recoveries;
    std::int64_t m_errors = 0;
    bool m_suppressed = false;
    std::int64_t m_notices = 0;
    bool m_fallbackReported = false;
    mutable platform::Lock m_lock;
};

} // namespace hv::entry
