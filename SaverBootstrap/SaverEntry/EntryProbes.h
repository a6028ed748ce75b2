#pragma once

#include "Platform/Foundation/Value.h"

namespace hv::entry {

class SaverEntryView;

// What outside tools learn from an entry view by selector: its state and
// counters with the effect view's own diagnostics, a versioned bootstrap
// status, and frame capture passed on to the effect view when it is ready.
// They change nothing and never fail. [main thread; capture checks it]
class EntryProbes {
public:
    EntryProbes() = delete;

    static platform::Value diagnosticSnapshot(const SaverEntryView& view);
    static platform::Value bootstrapStatus(const SaverEntryView& view);
    static platform::Value captureFrame(const SaverEntryView& view, const platform::Value& request);

    // {schema 1, ok false, reason}.
    static platform::Value refusal(const char* reason);
};

} // namespace hv::entry
