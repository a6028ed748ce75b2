#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Value.h"

namespace hv {

class HVSaverView;

// The snapshots a saver view gives outside inspection tools. They read the
// view and change nothing. Off the main thread they would race the view, so
// there they answer with the refusal form of the capture probe,
// {schema 1, ok false, reason "wrongThread"}. [any thread]
struct HV_EXPORT HVSaverProbes {
    HVSaverProbes() = delete;

    // frames, active, options, identity, resourceBundle, size, window, and
    // wordmark: the entrance's diagnostics plus overlay.
    static platform::Value::Dictionary implementationDiagnostics(HVSaverView& view);
    // presented, resourceBundle, version, build, and tabs: per document the
    // presenter holds, its language, fallback, unavailable and saver.
    static platform::Value::Dictionary aboutDiagnostics(HVSaverView& view);
};

} // namespace hv
