#pragma once

#include "Platform/Foundation/Lock.h"
#include "Platform/Foundation/Log.h"
#include "SaverBootstrap/SaverEntry/Failure.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace platform {
class Bundle;
}

namespace hv::entry {

class SaverDiagnosticLog;

// The process-wide record of this entry bundle image: loading attempts, live
// views, failures by saver identity (never retried), the images it opened
// (never closed), one diagnostic log per identity, and the identities that
// already wrote their ready line. Each launcher image has its own record.
//
// The logs are guarded by the log lock, which is released before any event
// reaches a log; everything else is used on the main thread only.
class Runtime {
public:
    Runtime() = delete;

    using Handle = void*;

    // [main thread]
    static std::int64_t attempts();
    static void countAttempt();
    static std::int64_t live();
    static void addLive();
    static void removeLive();

    // [main thread] A failure is kept for the life of the process.
    static std::optional<Failure> failure(const std::string& identity);
    static void storeFailure(const std::string& identity, const Failure& failure);

    // [any thread] The log of an identity, created (with its banner) on first use.
    static std::shared_ptr<SaverDiagnosticLog> logFor(const std::string& identity, const std::string& name, const std::string& version);
    static std::shared_ptr<SaverDiagnosticLog> log(const std::string& identity);

    // [any thread] Sends one loading failure event to the identity's log;
    // nothing when the identity has no log.
    static void report(const Failure& failure, const std::string& saver, const std::string& pair);

    // [main thread] Handles of images this entry opened, by resolved path.
    static std::string handleKey(const std::filesystem::path& path);
    static bool holdsHandle(const std::string& key);
    static void storeHandle(const std::string& key, Handle handle);
    // Opens the image at `path` unless a handle for it is held; the failure
    // carries the dynamic loader's error text.
    static std::optional<Failure> open(const std::filesystem::path& path);

    // [main thread] True when the signature was new (the ready line is due).
    static bool insertSuccessSignature(const std::string& signature);
    // Category "loading" of the savers' subsystem: the ready line.
    static const platform::Logger& logger();

    // The installed saver this entry image belongs to; null outside a bundle.
    static std::shared_ptr<platform::Bundle> entryBundle();

    // Tests: pretend the entry lives in `bundle` (null: find it again).
    static void setEntryBundleForTesting(std::shared_ptr<platform::Bundle> bundle);
    // Tests: called with the path of every image just before it is opened
    // (a test swaps the file there); null removes the hook.
    static void setWillOpenImageForTesting(std::function<void(const std::filesystem::path&)> hook);
    // Tests: forget everything but the handles (images stay loaded).
    static void resetForTesting();

private:
    struct State;
    static State& state();
};

} // namespace hv::entry
