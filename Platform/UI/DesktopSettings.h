#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/ColorScheme.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The desktop's own appearance and accessibility settings, read from its
// GSettings keys through GIO (opened on first use): the colour scheme
// (org.gnome.desktop.interface color-scheme), increased contrast
// (org.gnome.desktop.a11y.interface high-contrast) and reduced motion
// (org.gnome.desktop.interface enable-animations, negated). A schema or key
// the desktop does not have, or of another type, reads as the plain value
// (light, off, off). Change signals arrive while GLib's main context is
// pumped, which the shared settings do from the main run loop's turns.
// [main thread]
class HV_EXPORT DesktopSettings {
public:
    struct Schemas {
        std::string interface = "org.gnome.desktop.interface";
        std::string accessibility = "org.gnome.desktop.a11y.interface";
    };

    // The process's settings; the first call opens GIO and makes the main
    // run loop pump GLib's main context, and every change of the desktop's
    // keys posts AccessibilityDisplayOptions' did-change notification to the
    // workspace centre.
    static DesktopSettings& shared();

    // Settings of the given schemas; `onChange` runs after any key of theirs
    // changed (while pump() runs). Each schema is opened, and followed, from
    // the first read of one of its keys.
    explicit DesktopSettings(Schemas schemas, std::function<void()> onChange = {});
    ~DesktopSettings();
    DesktopSettings(const DesktopSettings&) = delete;
    DesktopSettings& operator=(const DesktopSettings&) = delete;

    // Read at the moment of the call.
    ColorScheme colorScheme() const;
    bool increaseContrast() const;
    bool reduceMotion() const;

    // Dispatches what GLib's main context has pending (change signals among
    // it) without waiting. [main thread]
    static void pump();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
