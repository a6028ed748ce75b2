#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Color.h"

#include <array>

namespace platform {

struct ViewEnvironment;

// The system's colours by role. A view asks for one when it draws and gets
// it for its environment: light or dark, firmer with increased contrast
// (text, marks and edges stand further from what lies under them), and the
// translucent backgrounds opaque when transparency is reduced. Text colours
// keep at least 4.5:1 against the backgrounds they are drawn on (disabled
// text is faint by design), marks such as the scroller's knob and the
// accent at least 3:1 against the window's background.
enum class NamedColor {
    label,                     // text
    secondaryLabel,            // less important text, placeholders
    disabledControlText,       // the text of a disabled control
    windowBackground,          // a window's content
    controlBackground,         // behind content: scroll views, text fields, lists
    controlFace,               // the face of a button, pop-up button or box
    controlFacePressed,        // that face while pressed
    controlBorder,             // the edge of a control's face
    controlText,               // text on a control's face
    controlTrack,              // the unfilled track of a slider or switch
    accent,                    // marks in the user's accent: a slider's fill, an on box
    selectedContentBackground, // the selected segment or row, a default button
    selectedContentText,       // text and marks on it
    focusRing,                 // around the control with the keyboard focus
    separator,                 // lines between parts of content
    link,                      // link text
    popoverBackground,         // a popover's bubble
    tooltipBackground,         // a tool tip's bubble
    scrollerKnob,              // the knob of a scroller
    scrollerTrack,             // the track under it
    shadow,                    // drop shadows of floating bubbles
};

// Every name, in declaration order.
inline constexpr std::array allNamedColors {
    NamedColor::label, NamedColor::secondaryLabel, NamedColor::disabledControlText, NamedColor::windowBackground,
    NamedColor::controlBackground, NamedColor::controlFace, NamedColor::controlFacePressed, NamedColor::controlBorder,
    NamedColor::controlText, NamedColor::controlTrack, NamedColor::accent, NamedColor::selectedContentBackground,
    NamedColor::selectedContentText, NamedColor::focusRing, NamedColor::separator, NamedColor::link,
    NamedColor::popoverBackground, NamedColor::tooltipBackground, NamedColor::scrollerKnob, NamedColor::scrollerTrack,
    NamedColor::shadow,
};

// The colour of `name` in `environment`. A table lookup: nothing is
// allocated, so views call it whenever they draw. [any thread]
HV_EXPORT Color resolvedColor(NamedColor name, const ViewEnvironment& environment);

} // namespace platform
