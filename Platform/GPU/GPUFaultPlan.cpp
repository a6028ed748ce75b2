/*
 * Decides whether a GPU call should be made to fail, from a call count and a target number per
 * kind, held in one static table of atomics.
 */
#include "Platform/GPU/GPUFaultPlan.h"

#include <array>
#include <atomic>

namespace platform {

namespace {

// Per kind: calls counted since the plan was made, and the number that fails
// (0: none; all ones: every call).
struct KindPlan {
    std::atomic<std::uint64_t> calls { 0 };
    std::atomic<std::uint64_t> failing { 0 };
};

constexpr std::uint64_t everyCall = ~std::uint64_t(0);

std::array<KindPlan, gpuFaultKindCount>& plans()
{
    static std::array<KindPlan, gpuFaultKindCount> table;
    return table;
}

KindPlan& planOf(GPUFaultKind kind) { return plans()[static_cast<std::size_t>(kind)]; }

} // namespace

void GPUFaultPlan::failNth(GPUFaultKind kind, std::uint64_t n)
{
    auto& plan = planOf(kind);
    // Zeroed before the target is set, so counting starts afresh under the new plan.
    plan.calls = 0;
    plan.failing = n;
}

void GPUFaultPlan::failAll(GPUFaultKind kind)
{
    failNth(kind, everyCall);
}

bool GPUFaultPlan::shouldFail(GPUFaultKind kind)
{
    auto& plan = planOf(kind);
    const std::uint64_t failing = plan.failing.load();
    if (failing == 0)
        return false;
    if (failing == everyCall)
        return true;
    // With n = 3 the old counts run 0, 1, 2, so the third call matches; the fourth gives 4 and
    // passes.
    return plan.calls.fetch_add(1) + 1 == failing;
}

void GPUFaultPlan::reset()
{
    for (auto& plan : plans()) {
        plan.failing = 0;
        plan.calls = 0;
    }
}

} // namespace platform
