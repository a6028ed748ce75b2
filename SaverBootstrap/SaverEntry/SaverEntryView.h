#pragma once

#include "Platform/ScreenSaver/ScreenSaverView.h"
#include "SaverBootstrap/SaverEntry/FailsafeMessageLayout.h"
#include "SaverBootstrap/SaverEntry/FailsafeTexts.h"
#include "SaverBootstrap/SaverEntry/Failure.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Bundle;
class Panel;
class Window;
}

namespace hv::entry {

class SaverDiagnosticLog;

// The principal class of every installed saver. It checks its saver's
// frameworks and effect bundle against the saver's manifest, loads them,
// hosts the effect's view as its only subview and forwards the host's calls
// to it; when anything is wrong it shows the failsafe screen instead and
// offers an update panel as its options sheet.
//
// Methods reached by selector are virtual: another launcher image's
// registration of this class name then still runs this image's code.
// [main thread, unless a member says otherwise]
class SaverEntryView : public platform::ScreenSaverView {
public:
    static constexpr double failsafeInterval = 0.1;

    // `initWithFrame:isPreview:`: null only when the platform view cannot be
    // made with this frame; otherwise a view, loaded or in its failsafe.
    // Runs the whole start-up synchronously. [any thread; off the main thread
    // the view goes straight to its failsafe]
    static std::shared_ptr<SaverEntryView> make(platform::Rect frame, bool isPreview);

    // Use make(); public for std::make_shared only.
    SaverEntryView(platform::Rect frame, bool isPreview);
    ~SaverEntryView() override;

    std::string runtimeClassName() const override;

    // --- The host's entry points. ---
    void startAnimation() override;
    void stopAnimation() override;
    void animateOneFrame() override;
    bool isAnimating() const override { return m_running; }
    void viewWillMoveToWindow(platform::Window* newWindow) override;
    void viewDidMoveToWindow() override;
    void drawRect(platform::Rect dirtyRect) override;
    bool hasConfigureSheet() const override { return true; }
    std::shared_ptr<platform::Window> configureSheet() override;
    // The update panel's button action: ends the sheet and forgets the panel.
    virtual void closeOptions();

    // --- Probes for outside tools. ---
    virtual platform::Value hvSaverDiagnosticSnapshotV1() const;
    virtual platform::Value hvSaverBootstrapStatusV1() const;
    virtual platform::Value hvSaverCaptureFrameV1(const platform::Value& request);

    // --- State, as the probes report it. ---
    const std::string& instanceID() const { return m_instanceID; }
    const std::string& state() const { return m_state; }
    const std::string& reason() const { return m_reason; }
    const std::string& observed() const { return m_observed; }
    const std::string& identity() const { return m_identity; }
    const std::shared_ptr<platform::ScreenSaverView>& payload() const { return m_payload; }
    const std::shared_ptr<SaverDiagnosticLog>& diagnosticLog() const { return m_diagnosticLog; }
    const FailsafeTexts& texts() const { return m_texts; }
    std::int64_t frames() const { return m_frames; }
    double phase() const { return m_phase; }
    const std::shared_ptr<platform::Panel>& fallbackPanel() const { return m_fallbackPanel; }

private:
    friend class LoadingSequence;

    void initialize();
    std::optional<Failure> runLoadingSequence(const platform::Bundle* bundle);
    void loadFailsafeTexts(const platform::Bundle& bundle);
    void selectFailsafe(const std::string& reason);
    void installPayload(std::shared_ptr<platform::ScreenSaverView> payload);
    void performStop();
    void trace(std::string_view word) const noexcept;
    std::int64_t loggedErrors() const;

    std::string m_instanceID;
    std::string m_state;
    std::string m_reason;
    std::string m_observed;
    std::shared_ptr<platform::ScreenSaverView> m_payload;
    std::shared_ptr<platform::Panel> m_fallbackPanel;
    std::int64_t m_frames = 0;
    double m_phase = 0;
    bool m_running = false;
    bool m_counted = false;
    FailsafeTexts m_texts;
    std::optional<FailsafeMessageLayout> m_messageLayout; // made from m_texts.message at the first draw
    std::string m_identity;
    std::shared_ptr<SaverDiagnosticLog> m_diagnosticLog;
};

} // namespace hv::entry
