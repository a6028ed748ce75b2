/*
 * Holds two process-wide predicates that decide which sound paths fail, one for loading and one
 * for playing. Setters and queries go through two helpers that take a pointer to the member meant,
 * so both predicates follow the same locking.
 */
#include "Platform/Audio/SoundFailureInjection.h"

#include <mutex>

namespace platform {

namespace {

struct Injection {
    std::mutex lock;
    SoundFailureInjection::Predicate makeFails;
    SoundFailureInjection::Predicate playFails;
};

Injection& injection()
{
    static Injection shared;
    return shared;
}

bool accepts(SoundFailureInjection::Predicate Injection::*which, const std::string& path)
{
    auto& shared = injection();
    SoundFailureInjection::Predicate predicate;
    {
        // Copies the predicate under the lock, so another thread can replace the stored one while
        // the copy runs. An empty predicate accepts no path.
        std::lock_guard guard { shared.lock };
        predicate = shared.*which;
    }
    // Called outside the lock so that a predicate may itself use sounds.
    return predicate && predicate(path);
}

void assign(SoundFailureInjection::Predicate Injection::*which, SoundFailureInjection::Predicate predicate)
{
    auto& shared = injection();
    std::lock_guard guard { shared.lock };
    shared.*which = std::move(predicate);
}

} // namespace

void SoundFailureInjection::setMakeFails(Predicate predicate) { assign(&Injection::makeFails, std::move(predicate)); }
void SoundFailureInjection::setPlayFails(Predicate predicate) { assign(&Injection::playFails, std::move(predicate)); }

void SoundFailureInjection::reset()
{
    // Each call locks separately, so another thread may briefly see loading restored while playing
    // can still fail.
    assign(&Injection::makeFails, {});
    assign(&Injection::playFails, {});
}

bool SoundFailureInjection::makeFails(const std::string& path) { return accepts(&Injection::makeFails, path); }
bool SoundFailureInjection::playFails(const std::string& path) { return accepts(&Injection::playFails, path); }

} // namespace platform
