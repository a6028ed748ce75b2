/*
 * Backs a set of static functions with one shared State record that is created on first use. The
 * entry view asks for its log first, because report() looks the log up by identity and drops the
 * failure when none exists. It then checks for a remembered failure before loading, and stores a
 * new one afterwards. Images go through open(), which turns the path into a key, skips paths
 * already held and keeps the handle of a successful open. The functions for tests replace the
 * bundle lookup, hook into open() or reset most of the record.
 */
#include "SaverBootstrap/SaverEntry/Runtime.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Loader/DynamicLoader.h"
#include "SaverBootstrap/SaverEntry/EntryNames.h"
#include "SaverBootstrap/SaverEntry/SaverDiagnosticLog.h"

namespace hv::entry {

struct Runtime::State {
    std::int64_t attempts = 0;
    std::int64_t live = 0;
    std::map<std::string, Failure> failures;
    std::map<std::string, Handle> handles;
    std::map<std::string, std::shared_ptr<SaverDiagnosticLog>> logs; // guarded by logLock
    platform::Lock logLock;
    std::set<std::string> successSignatures;
    platform::Logger logger { names::saversLogSubsystem(), "loading" };
    std::shared_ptr<platform::Bundle> entryBundleOverride;
    std::function<void(const std::filesystem::path&)> willOpenImage;
};

Runtime::State& Runtime::state()
{
    // Initialisation of a function-local static is thread-safe in C++, so logFor() may be the
    // first caller from any thread. Later calls return the same record.
    static State* record = new State; // lives as long as the image: logs are never released
    return *record;
}

std::int64_t Runtime::attempts() { return state().attempts; }
void Runtime::countAttempt() { state().attempts += 1; }
std::int64_t Runtime::live() { return state().live; }
void Runtime::addLive() { state().live += 1; }
void Runtime::removeLive() { state().live -= 1; }

std::optional<Failure> Runtime::failure(const std::string& identity)
{
    auto& failures = state().failures;
    auto it = failures.find(identity);
    if (it == failures.end())
        return std::nullopt;
    return it->second;
}

void Runtime::storeFailure(const std::string& identity, const Failure& failure)
{
    // A second failure for the same identity replaces the first, so failure() returns the latest
    // one.
    state().failures.insert_or_assign(identity, failure);
}

std::shared_ptr<SaverDiagnosticLog> Runtime::logFor(const std::string& identity, const std::string& name, const std::string& version)
{
    auto& s = state();
    platform::Lock::Guard guard(s.logLock);
    // The subscript inserts an empty pointer for a new identity, and the test below fills it. If
    // make() throws, the empty slot stays and the next call tries again. Once a log exists, the
    // name and version passed in are ignored.
    auto& log = s.logs[identity];
    if (!log)
        log = SaverDiagnosticLog::make(identity, name, version);
    return log;
}

std::shared_ptr<SaverDiagnosticLog> Runtime::log(const std::string& identity)
{
    auto& s = state();
    platform::Lock::Guard guard(s.logLock);
    auto it = s.logs.find(identity);
    return it == s.logs.end() ? nullptr : it->second;
}

void Runtime::report(const Failure& failure, const std::string& saver, const std::string& pair)
{
    auto target = log(saver); // the lock is released before the log takes its own
    if (!target)
        return;
    // SaverDiagnosticLog drops events whose schema is not 1 or whose category is not on its list,
    // so these two values must stay in step with it. Reason and pair are part of its duplicate
    // check but detail is not: two reports that differ in detail alone give one line.
    target->report(platform::Value(platform::Value::Dictionary {
        { "schema", platform::Value(1) },
        { "event", platform::Value("failure") },
        { "category", platform::Value("loading") },
        { "reason", platform::Value(failure.reason) },
        { "pair", platform::Value(pair) },
        { "detail", platform::Value(failure.detail) },
        { "action", platform::Value("update-pack-and-restart-host") },
    }));
}

std::string Runtime::handleKey(const std::filesystem::path& path)
{
    std::error_code error;
    // Resolving symbolic links and dot segments lets two spellings of one file share a key. If
    // resolving fails, the path is used as given, so the lookup still works for that spelling.
    auto resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path.string() : resolved.string();
}

bool Runtime::holdsHandle(const std::string& key)
{
    return state().handles.contains(key);
}

void Runtime::storeHandle(const std::string& key, Handle handle)
{
    // An existing entry is kept: emplace does nothing when the key is already there.
    state().handles.emplace(key, handle);
}

std::optional<Failure> Runtime::open(const std::filesystem::path& path)
{
    // The key is taken before the hook runs, so a hook that swaps the file does not change the key
    // the handle is stored under.
    auto key = handleKey(path);
    if (holdsHandle(key))
        return std::nullopt;
    if (state().willOpenImage)
        state().willOpenImage(path);
    // Clears what an earlier call left behind, so that an error read after this open belongs to
    // it.
    platform::DynamicLoader::clearLastError();
    auto handle = platform::DynamicLoader::open(path.string());
    // Two results count as failure: an error, whose description becomes the detail, and a success
    // that carries a null handle, which gives an empty detail.
    if (!handle || !handle.value())
        return Failure::loadFailed(handle ? std::string() : handle.error().description);
    storeHandle(key, handle.value());
    return std::nullopt;
}

bool Runtime::insertSuccessSignature(const std::string& signature)
{
    return state().successSignatures.insert(signature).second;
}

const platform::Logger& Runtime::logger()
{
    return state().logger;
}

namespace {
// Only the address matters. The object is compiled into this image, so looking up the bundle
// around it finds the bundle of this image and not that of the host process.
const int entryImageAnchor = 0;
}

std::shared_ptr<platform::Bundle> Runtime::entryBundle()
{
    if (auto bundle = state().entryBundleOverride)
        return bundle;
    return platform::Bundle::bundleContainingAddress(&entryImageAnchor);
}

void Runtime::setEntryBundleForTesting(std::shared_ptr<platform::Bundle> bundle)
{
    state().entryBundleOverride = std::move(bundle);
}

void Runtime::setWillOpenImageForTesting(std::function<void(const std::filesystem::path&)> hook)
{
    state().willOpenImage = std::move(hook);
}

void Runtime::resetForTesting()
{
    // The handles are left in place, so open() still returns at once for an image opened before
    // the reset.
    auto& s = state();
    s.attempts = 0;
    s.live = 0;
    s.failures.clear();
    {
        platform::Lock::Guard guard(s.logLock);
        s.logs.clear();
    }
    s.successSignatures.clear();
    s.entryBundleOverride = nullptr;
}

} // namespace hv::entry
