/*
 * Creates the saver view, decides once whether it hosts a loaded effect view or draws the
 * failsafe, and routes the host's calls accordingly. make() builds the object and then runs
 * initialize(), which finds the bundle and log, consults the failure remembered for this identity
 * and otherwise runs the loading sequence. From then on a non-null payload is the switch: start,
 * stop and the options sheet go to it, while a null payload means this view animates, draws the
 * message and offers its own panel. Selectors reach the same methods through a registrar that
 * swallows exceptions.
 */
#include "SaverBootstrap/SaverEntry/SaverEntryView.h"

#include "HVCoreScreenSaver/Runtime/HVSaverProtocol.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Process.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Panel.h"
#include "SaverBootstrap/SaverEntry/EntryNames.h"
#include "SaverBootstrap/SaverEntry/EntryProbes.h"
#include "SaverBootstrap/SaverEntry/FailsafeDrawing.h"
#include "SaverBootstrap/SaverEntry/LoadingSequence.h"
#include "SaverBootstrap/SaverEntry/Runtime.h"
#include "SaverBootstrap/SaverEntry/SaverDiagnosticLog.h"
#include "SaverBootstrap/SaverEntry/SaverIdentity.h"
#include "SaverBootstrap/SaverEntry/UpdatePanel.h"

#include <array>
#include <cstdio>

namespace hv::entry {

namespace {

using platform::Value;

// The platform's text form of a fresh random (version 4) UUID:
// 8-4-4-4-12 upper-case hexadecimal digits.
std::string randomUUIDText()
{
    std::array<std::uint8_t, 16> bytes {};
    for (std::size_t half = 0; half < 2; ++half) {
        std::uint64_t bits = platform::systemRandom64();
        // Takes the lowest byte of each 64-bit draw first; two draws fill the sixteen bytes.
        for (std::size_t i = 0; i < 8; ++i)
            bytes[half * 8 + i] = std::uint8_t(bits >> (8 * i));
    }
    // Keeps the low four bits and sets the high digit to 4, the version: 0xA7 becomes 0x47.
    bytes[6] = std::uint8_t((bytes[6] & 0x0F) | 0x40);
    // Sets the top two bits to binary 10, the standard variant: 0xFF becomes 0xBF. That digit is
    // therefore 8, 9, A or B.
    bytes[8] = std::uint8_t((bytes[8] & 0x3F) | 0x80);
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        // Room for two hexadecimal digits and the terminating zero.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", unsigned(bytes[i]));
        text += digits;
    }
    return text;
}

// A selector method of the entry view. No exception leaves it, whatever the
// view does; another object answers nothing.
template<typename Action>
platform::Method entryMethod(Action action)
{
    return [action](platform::Object& self, const Value& argument) -> Value {
        try {
            if (auto* view = dynamic_cast<SaverEntryView*>(&self))
                return action(*view, argument);
        } catch (...) {
        }
        return {};
    };
}

const platform::ClassRegistrar registrar({
    names::entryViewClass,
    platform::ScreenSaverView::className,
    "",
    [](const Value& arguments) -> platform::ObjectRef {
        try {
            // Arguments that cannot be parsed give null, as does a frame that make() refuses.
            auto parsed = platform::ScreenSaverView::parseInitializerArguments(arguments);
            return parsed ? SaverEntryView::make(parsed->frame, parsed->isPreview) : nullptr;
        } catch (...) {
            return nullptr;
        }
    },
    {
        { names::closeOptionsSelector, entryMethod([](SaverEntryView& v, const Value&) { v.closeOptions(); return Value(); }) },
        { names::diagnosticSnapshotSelector, entryMethod([](SaverEntryView& v, const Value&) { return v.hvSaverDiagnosticSnapshotV1(); }) },
        { names::bootstrapStatusSelector, entryMethod([](SaverEntryView& v, const Value&) { return v.hvSaverBootstrapStatusV1(); }) },
        { hv::HVSaverProtocol::captureFrameSelector, entryMethod([](SaverEntryView& v, const Value& request) { return v.hvSaverCaptureFrameV1(request); }) },
    },
});

} // namespace

std::shared_ptr<SaverEntryView> SaverEntryView::make(platform::Rect frame, bool isPreview)
{
    if (!platform::ScreenSaverView::canInitialize(frame))
        return nullptr;
    auto view = std::make_shared<SaverEntryView>(frame, isPreview);
    // Kept out of the constructor because a shared owner must exist first: weak_from_this() yields
    // nothing usable while the object is still being constructed.
    view->initialize();
    return view;
}

SaverEntryView::SaverEntryView(platform::Rect frame, bool isPreview)
    : platform::ScreenSaverView(frame, isPreview)
    , m_instanceID(randomUUIDText())
    , m_state(names::state::unchecked)
    , m_observed(names::unknown)
    , m_identity(names::unknown)
{
}

SaverEntryView::~SaverEntryView()
{
    // Members are destroyed after this body, so the log and instance text are still usable here.
    trace("deinit");
    // A view made off the main thread was not counted, so it must not lower the live count.
    if (m_counted)
        Runtime::removeLive();
}

std::string SaverEntryView::runtimeClassName() const
{
    return names::entryViewClass;
}

void SaverEntryView::initialize()
{
    auto bundle = Runtime::entryBundle();
    m_identity = saverIdentity(bundle.get());
    // The log comes before anything that can fail, since both trace() and Runtime::report() need
    // it.
    m_diagnosticLog = Runtime::logFor(m_identity, infoText(bundle.get(), "CFBundleName").value_or("ScreenSaver"),
                                      infoText(bundle.get(), "CFBundleShortVersionString").value_or(names::unknown));

    // Leaves before the live count and the failure record, which belong to the main thread. The
    // failure is not stored, so a later view of the same saver made on the main thread can still
    // load.
    if (!platform::isMainThread()) {
        m_state = names::state::fallback;
        m_reason = Failure::wrongThread().reason;
        Runtime::report(Failure::wrongThread(), m_identity, m_observed);
        m_diagnosticLog->fallbackSelected();
        trace("init");
        return;
    }

    Runtime::addLive();
    m_counted = true;
    setAnimationTimeInterval(failsafeInterval);
    if (bundle) {
        m_texts = FailsafeTexts::load(*bundle, m_texts);
        // A layout made from the previous message would no longer match the new texts.
        m_messageLayout.reset();
    }
    // The baseline for the comparison after loading; the log is shared by views of the same
    // identity and may already hold errors.
    const std::int64_t errorsBefore = loggedErrors();

    if (auto cached = Runtime::failure(m_identity)) {
        // This saver failed earlier in the process: never again, and no new report.
        m_state = names::state::fallback;
        m_reason = cached->reason;
    } else if (auto failure = runLoadingSequence(bundle.get())) {
        // The other methods choose between effect and failsafe by this pointer, so a failed run
        // must leave it null.
        m_payload = nullptr;
        m_state = names::state::fallback;
        m_reason = failure->reason;
        // Views of this identity created later take the cached branch above and do not load again.
        Runtime::storeFailure(m_identity, *failure);
        // The core or the effect may already have written why it failed.
        if (loggedErrors() == errorsBefore)
            Runtime::report(*failure, m_identity, m_observed);
        // Must follow the report, because the log ignores this call until it has written an error.
        m_diagnosticLog->fallbackSelected();
    }
    trace("init");
}

std::optional<Failure> SaverEntryView::runLoadingSequence(const platform::Bundle* bundle)
{
    // Anything but a loading failure still ends in the failsafe, never in the host.
    try {
        return LoadingSequence::run(*this, bundle);
    } catch (const std::exception& error) {
        // The exception text becomes the detail, while the reason is borrowed from the
        // invalid-manifest failure. The result is then stored and reported like any other loading
        // failure.
        return Failure { Failure::invalidManifest().reason, error.what() };
    } catch (...) {
        return Failure { Failure::invalidManifest().reason, "Unknown error" };
    }
}

std::int64_t SaverEntryView::loggedErrors() const
{
    if (!m_diagnosticLog)
        return 0;
    auto snapshot = m_diagnosticLog->snapshot();
    const Value* errors = snapshot.find("errors");
    // A missing or non-integer entry counts as zero.
    return errors ? errors->integer().value_or(0) : 0;
}

void SaverEntryView::installPayload(std::shared_ptr<platform::ScreenSaverView> payload)
{
    m_payload = std::move(payload);
    // The payload's width and height follow this view when the host resizes it.
    m_payload->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
    addSubview(m_payload);
}

void SaverEntryView::trace(std::string_view word) const noexcept
{
    if (!m_diagnosticLog)
        return;
    // Traces are best effort: one that cannot be built is dropped (the
    // destructor traces too, where nothing may escape).
    try {
        m_diagnosticLog->report(Value(Value::Dictionary {
            { "schema", Value(1) },
            { "event", Value("debug") },
            { "category", Value("lifecycle") },
            { "reason", Value(word) },
            { "instance", Value(m_instanceID) },
        }));
    } catch (...) {
    }
}

void SaverEntryView::startAnimation()
{
    // Traced before the test, so a request that is refused still shows in the log; the "start"
    // trace below marks one that took effect.
    trace("startRequested");
    // A second start while running, or one without a window, changes nothing.
    if (m_running || !window())
        return;
    m_running = true;
    if (m_payload)
        m_payload->startAnimation();
    else
        platform::ScreenSaverView::startAnimation();
    trace("start");
}

// Does not test whether the view was running, so it can be called repeatedly, as happens when a
// stop is followed by a detach. The base class is stopped even with a payload, although
// startAnimation() starts it only without one.
void SaverEntryView::performStop()
{
    m_running = false;
    if (m_payload)
        m_payload->stopAnimation();
    platform::ScreenSaverView::stopAnimation();
    trace("stop");
}

void SaverEntryView::stopAnimation()
{
    performStop();
}

void SaverEntryView::viewWillMoveToWindow(platform::Window* newWindow)
{
    // A null window means the view is being removed. Animation and the options panel are ended
    // before the base class handles the move.
    if (!newWindow) {
        performStop();
        closeOptions();
        trace("detach");
    }
    platform::ScreenSaverView::viewWillMoveToWindow(newWindow);
}

void SaverEntryView::viewDidMoveToWindow()
{
    platform::ScreenSaverView::viewDidMoveToWindow();
    trace("windowChanged");
}

void SaverEntryView::animateOneFrame()
{
    // With a payload this view has nothing to animate, so the frame count and phase stay
    // unchanged.
    if (!m_running || m_payload)
        return;
    m_frames += 1;
    // Under reduced motion the phase stands still, but frames are still counted and the view is
    // still redrawn.
    if (!platform::AccessibilityDisplayOptions::reduceMotion())
        m_phase += FailsafeDrawing::phaseStep;
    setNeedsDisplay(true);
}

void SaverEntryView::drawRect(platform::Rect)
{
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return; // nothing to draw into
    // Painted even when a payload is hosted; the message below is for the failsafe alone.
    FailsafeDrawing::fillBackground(*context, bounds());
    if (m_payload)
        return;
    // Built once and reused across frames, as only the phase and bounds change between draws.
    if (!m_messageLayout)
        m_messageLayout.emplace(m_texts.message);
    FailsafeDrawing::drawMessage(*context, bounds(), m_phase, *m_messageLayout);
}

std::shared_ptr<platform::Window> SaverEntryView::configureSheet()
{
    trace("optionsRequested");
    if (m_payload)
        return m_payload->configureSheet();
    // Repeated requests return the same panel until closeOptions() forgets it.
    if (!m_fallbackPanel) {
        // The button reaches this view weakly: a panel kept by someone else
        // after the view is gone closes nothing.
        std::weak_ptr<platform::Object> weakSelf = weak_from_this();
        m_fallbackPanel = UpdatePanel::make(m_texts, [weakSelf] {
            // The locked pointer keeps the view alive for the length of the call. The cast holds
            // because the weak pointer was taken from this view.
            if (auto self = weakSelf.lock())
                static_cast<SaverEntryView&>(*self).closeOptions();
        });
    }
    return m_fallbackPanel;
}

void SaverEntryView::closeOptions()
{
    // Makes repeated calls harmless: the button may already have closed the panel when the view is
    // detached.
    if (!m_fallbackPanel)
        return;
    auto panel = m_fallbackPanel; // keeps the panel alive while its parent lets go of it
    // A panel that was handed out but is not attached as a sheet has no parent to end it, and is
    // just ordered out.
    if (auto* parent = panel->sheetParent())
        parent->endSheet(*panel);
    panel->orderOut();
    // The next request for options builds a new panel.
    m_fallbackPanel = nullptr;
    trace("fallbackSheetClosed");
}

// This probe and the two below hand the view to EntryProbes, which can read its state through the
// public accessors. The capture probe alone is not const.
Value SaverEntryView::hvSaverDiagnosticSnapshotV1() const
{
    return EntryProbes::diagnosticSnapshot(*this);
}

Value SaverEntryView::hvSaverBootstrapStatusV1() const
{
    return EntryProbes::bootstrapStatus(*this);
}

Value SaverEntryView::hvSaverCaptureFrameV1(const Value& request)
{
    return EntryProbes::captureFrame(*this, request);
}

} // namespace hv::entry
