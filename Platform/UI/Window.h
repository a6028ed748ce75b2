#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/ColorScheme.h"
#include "Platform/UI/Cursor.h"
#include "Platform/UI/ScreenWindowEvent.h"
#include "Platform/UI/WindowEnvironment.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class BitmapContext;
class Image;
class PointerTracker;
class View;
struct KeyEvent;
struct MouseEvent;

// A window hosts one content view, which always fills the content area, and
// draws its view tree headless into a bitmap of the content's size. Whoever
// shows the window on a screen (or writes its frames to a file) takes the
// pixels from that bitmap.
//
// Ownership: the window owns its content view and, while one is attached,
// its sheet; the sheet's pointer back to its parent is non-owning.
// [main thread]
class HV_EXPORT Window : public Object {
public:
    static constexpr const char* className = "NSWindow";

    explicit Window(Rect contentRect = {}, double backingScale = 1);
    ~Window() override;

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    std::string runtimeClassName() const override { return className; }

    // The content area: its origin is the window's place on the screen.
    Rect contentRect() const { return m_contentRect; }
    Size contentSize() const { return m_contentRect.size; }
    // Moves the window on the screen (a person dragging it); a change posts
    // did-move.
    void setContentOrigin(Point origin);
    // Resizes the content view with it (its subviews follow their masks)
    // and posts did-resize when the size changed.
    void setContentSize(Size size);
    // Limits of the content size a resize may reach (setContentSize keeps
    // to them); no limit by default.
    Size contentMinSize() const { return m_contentMinSize; }
    void setContentMinSize(Size size) { m_contentMinSize = size; }
    std::optional<Size> contentMaxSize() const { return m_contentMaxSize; }
    void setContentMaxSize(std::optional<Size> size) { m_contentMaxSize = size; }
    // The window's own light or dark appearance, over the desktop's; none
    // follows the desktop.
    std::optional<ColorScheme> appearance() const { return m_appearance; }
    void setAppearance(std::optional<ColorScheme> appearance);
    // What the window's views start from (View::environment): the desktop's
    // settings, followed while the window lives, at the window's backing
    // scale, with its own appearance.
    const ViewEnvironment& environment() const { return m_environment.current(); }
    // The appearance its views draw in: its own, else the desktop's.
    ColorScheme effectiveAppearance() const { return environment().colorScheme; }
    double backingScale() const { return m_backingScale; }
    // A positive finite scale; a change posts did-change-backing-properties
    // with the old scale under oldScaleFactorKey.
    void setBackingScale(double scale);
    // Which of the desktop's screens shows the window; a change posts
    // did-change-screen.
    int screenNumber() const { return m_screenNumber; }
    void setScreenNumber(int screen);

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    // The window's identifier, kept as data like a view's.
    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }

    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    // The old content view leaves the window; the new one takes the content
    // area as its frame and joins the window. A view that sits in another
    // view is taken out of it first.
    void setContentView(std::shared_ptr<View> view);

    // --- States. ---
    // Each change posts its notification (WindowNotification.h) to the
    // default centre with the window as sender, at once. A window on the
    // screen gets them from the desktop through handleScreenEvent; a headless
    // window keeps the same states, changed by its host or a test.
    //
    // Shows the window, then makes it key and main (did-become-key, then
    // did-become-main).
    void makeKeyAndOrderFront();
    void orderFront();
    // Resigns key and main first (did-resign-key, did-resign-main).
    void orderOut();
    bool isVisible() const { return m_visible; }
    bool isKeyWindow() const { return m_key; }
    bool isMainWindow() const { return m_main; }
    void makeKeyWindow();
    void resignKeyWindow();
    bool isMiniaturized() const { return m_miniaturized; }
    // Resigns key and main, then posts did-miniaturize.
    void miniaturize();
    void deminiaturize();
    // Posts will-close, then orders the window out.
    void close();
    bool inLiveResize() const { return m_inLiveResize; }
    void beginLiveResize();
    void endLiveResize();
    // Whether any part of the window can be seen: shown, not miniaturized,
    // and not reported fully covered. A shown window about which the display
    // server says nothing counts as visible. Changes post
    // did-change-occlusion-state.
    bool occlusionStateVisible() const { return m_visible && !m_miniaturized && !m_fullyObscured; }
    // The server's report: true when nothing of the window can be seen.
    void setFullyObscured(bool obscured);
    // Applies what the desktop said about the shown window.
    void handleScreenEvent(ScreenWindowEvent event);

    // One sheet at a time: a second request while a sheet is attached is
    // ignored. The sheet is shown with the parent and stays alive while attached.
    void beginSheet(std::shared_ptr<Window> sheet);
    // Detaches `sheet` when it is the attached one and orders it out.
    void endSheet(Window& sheet);
    Window* attachedSheet() const { return m_attachedSheet.get(); }
    Window* sheetParent() const { return m_sheetParent; }

    // The view under a point of the content area; null when none takes it.
    View* hitTest(Point pointInContent);

    // --- Input. ---
    // What the window system says a person did, handed to the window as it
    // comes: hosts feed their windows here, and tests inject the same
    // events. The pointer goes to the view under it (PointerTracker.h);
    // while a sheet is attached the window takes no pointer events and its
    // keys go to the sheet; Escape closes the front-most transient popover
    // before anything else hears it. True when something handled the event.
    bool sendEvent(const MouseEvent& event);
    bool sendEvent(const KeyEvent& event);
    // A key for this window, the front-most: a plain window offers it to no
    // one. [main thread]
    virtual bool keyDown([[maybe_unused]] const KeyEvent& event) { return false; }
    // The cursor the views under the pointer asked for at the last pointer
    // event; the arrow before any.
    Cursor currentCursor() const;
    // Who holds the pointer, and the tool tip shown.
    const PointerTracker& pointer() const { return *m_pointer; }

    // --- Mouse moves. ---
    // Moves reach the window's monitors only while it accepts them.
    bool acceptsMouseMovedEvents() const { return m_acceptsMouseMovedEvents; }
    void setAcceptsMouseMovedEvents(bool accepts) { m_acceptsMouseMovedEvents = accepts; }
    using MouseMovedMonitor = std::function<void(const MouseEvent&)>;
    using MonitorID = std::uint64_t;
    // Each monitor sees every accepted move once, in the order added.
    MonitorID addMouseMovedMonitor(MouseMovedMonitor monitor);
    void removeMouseMovedMonitor(MonitorID id);
    // Delivers a move at a point of the content area (y up) at `timestamp`,
    // as sendEvent does.
    void sendMouseMoved(Point locationInWindow, double timestamp);

    // --- Rendering. ---
    // True when some visible view of the tree needs display.
    bool needsDisplay() const;
    // Draws the view tree when some view needs display. True when it drew.
    bool displayIfNeeded();
    // Draws the view tree now. False when there is nothing to draw into (an
    // empty content area, or one beyond the bitmap limits).
    bool display();
    // The bitmap of the last drawing; null before the first.
    const BitmapContext* bitmap() const { return m_bitmap.get(); }
    // Makes the bitmaps the window draws into (BitmapContext::make when none
    // is set or it gives none): a host that shows the window on a screen can
    // have it draw straight into the screen's memory. Setting one forgets the
    // bitmap, as discardBitmap().
    using BitmapMaker = std::function<std::unique_ptr<BitmapContext>(int pixelWidth, int pixelHeight, double scale)>;
    void setBitmapMaker(BitmapMaker maker);
    // Forgets the bitmap (the memory it draws into is going away): the next
    // drawing makes a new one and draws everything.
    void discardBitmap();
    // Draws now and returns a snapshot of the pixels.
    std::optional<Image> renderToImage();
    // How many times the tree was drawn; lets hosts and tests see redraws.
    std::uint64_t displayCount() const { return m_displayCount; }

private:
    bool prepareBitmap();
    bool closeFrontTransientPopover();
    void post(const char* name);
    // Runs `change`, then posts did-change-occlusion-state when it changed
    // whether the window can be seen.
    template<typename Change>
    void changingOcclusion(Change change);

    Rect m_contentRect;
    double m_backingScale;
    std::string m_title;
    std::shared_ptr<View> m_contentView;
    bool m_visible = false;
    bool m_key = false;
    bool m_main = false;
    bool m_miniaturized = false;
    bool m_fullyObscured = false;
    bool m_inLiveResize = false;
    int m_screenNumber = 0;
    std::shared_ptr<Window> m_attachedSheet;
    Window* m_sheetParent = nullptr; // non-owning: the parent owns its attached sheet
    std::unique_ptr<BitmapContext> m_bitmap;
    BitmapMaker m_bitmapMaker;
    std::uint64_t m_displayCount = 0;
    bool m_acceptsMouseMovedEvents = false;
    std::vector<std::pair<MonitorID, MouseMovedMonitor>> m_mouseMovedMonitors;
    MonitorID m_nextMonitorID = 1;
    Size m_contentMinSize;
    std::optional<Size> m_contentMaxSize;
    std::optional<ColorScheme> m_appearance;
    std::string m_identifier;
    std::unique_ptr<PointerTracker> m_pointer;
    WindowEnvironment m_environment; // last: made from the members above
};

} // namespace platform
