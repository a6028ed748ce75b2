#pragma once

#include "Platform/Foundation/Export.h"

namespace platform {

// The running application's own states: active (it has the desktop's focus)
// and hidden. Each change posts its notification (ApplicationNotification.h)
// to the default centre with the application as sender.
// [main thread]
class HV_EXPORT Application {
public:
    static Application& shared();
    // Back to inactive and shown, posting nothing (tests).
    static void resetForTesting();

    bool isActive() const { return m_active; }
    bool isHidden() const { return m_hidden; }
    void activate();
    void resignActive();
    // Resigns active first, as a hidden application cannot keep the focus.
    void hide();
    void unhide();

private:
    Application() = default;
    void post(const char* name);

    bool m_active = false;
    bool m_hidden = false;
};

} // namespace platform
