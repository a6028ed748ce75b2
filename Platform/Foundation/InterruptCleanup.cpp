#include "Platform/Foundation/InterruptCleanup.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace platform {

namespace {

enum SlotState : int { freeSlot, fillingSlot, readySlot };

// Written only while its state is fillingSlot, read by the handler only while
// it is readySlot.
struct Slot {
    std::atomic<int> state { freeSlot };
    pid_t owner = 0; // a forked child keeps the slots but removes nothing
    int directory = -1;
    char name[InterruptCleanup::maximumNameLength + 1] {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads slot states");

std::array<Slot, InterruptCleanup::slotCount> slots;
std::once_flag handlersInstalled;

constexpr std::array<int, 3> handledSignals { SIGINT, SIGTERM, SIGHUP };

void removeRegisteredFiles(int signal)
{
    const int savedErrno = errno;
    const pid_t self = ::getpid();
    for (const Slot& slot : slots) {
        if (slot.state.load(std::memory_order_acquire) == readySlot && slot.owner == self)
            ::unlinkat(slot.directory, slot.name, 0);
    }
    // End as the signal would have ended the process: with the default action
    // back, the signal raised again is delivered as soon as this returns.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signal, &defaultAction, nullptr);
    ::raise(signal);
    errno = savedErrno;
}

void installHandlers()
{
    struct sigaction action {};
    action.sa_handler = removeRegisteredFiles;
    sigemptyset(&action.sa_mask);
    for (int signal : handledSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : handledSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0)
            continue;
        const bool isDefault = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
        if (isDefault)
            ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

std::optional<std::size_t> InterruptCleanup::add(int directory, const std::string& name)
{
    if (name.empty() || name.size() > maximumNameLength || name.find('\0') != std::string::npos)
        return std::nullopt;
    std::call_once(handlersInstalled, installHandlers);
    for (std::size_t index = 0; index < slots.size(); ++index) {
        Slot& slot = slots[index];
        int expected = freeSlot;
        if (!slot.state.compare_exchange_strong(expected, fillingSlot, std::memory_order_acq_rel))
            continue;
        slot.owner = ::getpid();
        slot.directory = directory;
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
        slot.state.store(readySlot, std::memory_order_release);
        return index;
    }
    return std::nullopt;
}

void InterruptCleanup::remove(std::size_t slot)
{
    if (slot < slots.size())
        slots[slot].state.store(freeSlot, std::memory_order_release);
}

std::size_t InterruptCleanup::registeredCount()
{
    std::size_t count = 0;
    for (const Slot& slot : slots)
        count += slot.state.load(std::memory_order_acquire) == readySlot ? 1 : 0;
    return count;
}

} // namespace platform
