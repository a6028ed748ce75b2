/*
 * Draws and runs a control that is a push button or a checkbox, depending on m_type. Mouse and
 * Space input both end in performClick, which flips a checkbox and then sends the action. Setters
 * store a value and ask for a redraw, and those for type and state also refresh the accessibility
 * attributes. Drawing splits by type, with bezel and title left to ControlDrawing.
 */
#include "Platform/UI/Button.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/KeyEvent.h"
#include "Platform/UI/MouseEvent.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Room on each side of the title when the button measures itself. It exceeds pushTitleInset, so a
// button at its own size has at least 2 * (14 - 8) = 12 to spare before its title would need to
// wrap.
constexpr double pushTitleMargin = 14;
// A push button's title is set in its width less this on either side, so a
// title narrower than the width less 16 stays on one line.
constexpr double pushTitleInset = 8;
constexpr double pushMinimumHeight = 21;
constexpr double checkboxBoxSide = 14;
// From the leading edge to the title: 2 before the box, 14 for the box and 6 between box and
// title.
constexpr double checkboxTitleOffset = 22;

} // namespace

Button::Button(Rect frame, ButtonType type)
    : Control(frame)
    , m_type(type)
{
    updateAccessibility();
}

Button::~Button() = default;

std::shared_ptr<Button> Button::pushButton(std::string title, Action action)
{
    auto button = std::make_shared<Button>(Rect {}, ButtonType::momentaryPushIn);
    button->setTitle(std::move(title));
    button->setAction(std::move(action));
    // Sizing comes last because the width depends on the title.
    button->sizeToFit();
    return button;
}

std::shared_ptr<Button> Button::checkbox(std::string title, Action action)
{
    auto button = std::make_shared<Button>(Rect {}, ButtonType::checkbox);
    button->setTitle(std::move(title));
    button->setAction(std::move(action));
    button->sizeToFit();
    return button;
}

void Button::setButtonType(ButtonType type)
{
    m_type = type;
    updateAccessibility();
    setNeedsDisplay(true);
}

void Button::setBezelStyle(BezelStyle style)
{
    m_bezelStyle = style;
    setNeedsDisplay(true);
}

void Button::setTitle(std::string title)
{
    m_title = std::move(title);
    setNeedsDisplay(true);
}

void Button::setWraps(bool wraps)
{
    m_wraps = wraps;
    setNeedsDisplay(true);
}

void Button::setState(ControlStateValue state)
{
    // A state set from code sends no action; only performClick does.
    m_state = state;
    updateAccessibility();
    setNeedsDisplay(true);
}

void Button::setKeyEquivalent(std::string key)
{
    m_keyEquivalent = std::move(key);
    setNeedsDisplay(true);
}

// Must run after m_type or m_state changes, or the attributes would describe the old button.
void Button::updateAccessibility()
{
    if (m_type == ButtonType::checkbox) {
        setAccessibilityRole("checkBox");
        setAccessibilityValue(m_state == ControlStateValue::on ? "1" : "0");
    } else {
        setAccessibilityRole("button");
    }
}

bool Button::performClick()
{
    if (!isEnabled())
        return false;
    // Flipped before the action is sent, so a handler that reads state() gets the new value.
    if (m_type == ButtonType::checkbox)
        setState(m_state == ControlStateValue::on ? ControlStateValue::off : ControlStateValue::on);
    sendAction();
    return true;
}

void Button::setHighlighted(bool highlighted)
{
    // A drag can report the same answer many times; only a change asks for a redraw.
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay(true);
}

bool Button::mouseDown(const MouseEvent& event)
{
    if (!isEnabled())
        return false;
    setHighlighted(bounds().contains(convertPointFromWindow(event.locationInWindow)));
    return true;
}

void Button::mouseDragged(const MouseEvent& event)
{
    // Enabled is asked again here because the button may have been disabled since the press began.
    setHighlighted(isEnabled() && bounds().contains(convertPointFromWindow(event.locationInWindow)));
}

void Button::mouseUp(const MouseEvent& event)
{
    // The pressed look goes before the click, so the action already finds the button released. A
    // button disabled during the press still does nothing, as performClick checks that itself.
    setHighlighted(false);
    if (bounds().contains(convertPointFromWindow(event.locationInWindow)))
        performClick();
}

bool Button::keyDown(const KeyEvent& event)
{
    return event.key == Key::space && performClick();
}

Size Button::intrinsicContentSize() const
{
    Size text = ControlDrawing::measureText(m_title, font());
    double lineHeight = font() ? font()->lineHeight() : 0;
    // At least one line of the font, whatever the title measures. Without a font the minimums
    // below still give a height of 21 for a push button and 18 for a checkbox.
    double height = std::max(text.height, lineHeight);
    if (m_type == ButtonType::checkbox)
        return { std::ceil(checkboxTitleOffset + text.width + 2), std::ceil(std::max(height, checkboxBoxSide + 4)) };
    // A text 50.2 wide and 15 high, in a font whose lines are no taller, gives ceil(78.2) = 79 by
    // 21.
    return { std::ceil(text.width + 2 * pushTitleMargin), std::ceil(std::max(height + 6, pushMinimumHeight)) };
}

void Button::drawRect(Rect)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    if (m_type == ButtonType::checkbox)
        drawCheckbox(*context);
    else
        drawPushButton(*context);
}

void Button::drawPressedShade(GraphicsContext& context) const
{
    // The lit default button has no pressed face of its own: a shadow's
    // colour darkens it while held.
    const Color shade = resolvedColor(NamedColor::shadow, environment());
    // The factor scales the shadow's own alpha, so 0.5 becomes 0.3. The clear border leaves the
    // edge as already drawn.
    ControlDrawing::drawBezel(context, bezelRect(), bezelRadius(), shade.withAlpha(shade.alpha() * 0.6), Color::clear());
}

Rect Button::bezelRect() const
{
    // The bezel leaves a little room above and below, as the platform's does.
    const Rect b = bounds();
    // At a height of 21 this takes 3.5 above and below and leaves 14. At 8 it takes only 2 from
    // each, so a low button keeps half its height.
    return b.insetBy(1.5, std::min(3.5, b.height() / 4));
}

double Button::bezelRadius() const
{
    return m_bezelStyle == BezelStyle::rounded ? 6 : 2;
}

void Button::drawPushButton(GraphicsContext& context) const
{
    const Rect b = bounds();
    // A disabled button is not lit, even when its key is Return.
    const bool isDefault = m_keyEquivalent == returnKeyEquivalent && isEnabled();
    const bool held = m_highlighted && m_type == ButtonType::momentaryPushIn;
    const Rect bezel = bezelRect();
    const double radius = bezelRadius();
    // The default button is lit in the selection's colour; another darkens
    // its face while it is held.
    const NamedColor fill = isDefault ? NamedColor::selectedContentBackground
                                      : (held ? NamedColor::controlFacePressed : NamedColor::controlFace);
    const NamedColor border = isDefault ? NamedColor::selectedContentBackground : NamedColor::controlBorder;
    ControlDrawing::drawBezel(context, bezel, radius, colorForState(fill), colorForState(border));
    if (held && isDefault)
        drawPressedShade(context);

    ControlDrawing::TextOptions options = textOptions();
    options.alignment = TextAlignment::center;
    options.wraps = m_wraps;
    const NamedColor titleColor = isDefault ? NamedColor::selectedContentText : NamedColor::controlText;
    const Rect titleRect { b.minX() + pushTitleInset, bezel.minY(), std::max(0.0, b.width() - 2 * pushTitleInset), bezel.height() };
    ControlDrawing::drawText(context, m_title, font(), textColorForState(titleColor), titleRect, options);
}

void Button::drawCheckbox(GraphicsContext& context) const
{
    Rect b = bounds();
    // A button lower than 14 gets a smaller box, and the check mark follows because its points are
    // fractions of side.
    double side = std::min(checkboxBoxSide, b.height());
    const bool rightToLeft = environment().isRightToLeft();
    // In bounds 100 wide starting at 0, the box begins at 2, or at 100 - 2 - 14 = 84 when
    // right-to-left.
    Rect box { rightToLeft ? b.maxX() - 2 - side : b.minX() + 2, b.midY() - side / 2, side, side };
    bool on = m_state == ControlStateValue::on;
    const NamedColor fill = on ? NamedColor::accent : NamedColor::controlFace;
    const NamedColor border = on ? NamedColor::accent : NamedColor::controlBorder;
    ControlDrawing::drawBezel(context, box, 3, colorForState(fill), colorForState(border));
    if (on) {
        Path check;
        check.moveTo({ box.minX() + side * 0.22, box.minY() + side * 0.52 });
        check.lineTo({ box.minX() + side * 0.42, box.minY() + side * 0.28 });
        check.lineTo({ box.minX() + side * 0.78, box.minY() + side * 0.74 });
        GraphicsStateSaver saver(context);
        context.setStrokeColor(colorForState(NamedColor::selectedContentText));
        context.setLineWidth(2);
        context.strokePath(check);
    }
    ControlDrawing::TextOptions options = textOptions();
    options.wraps = m_wraps;
    // The title gets the same width in both directions, 78 of 100, and only its start moves. The
    // clamp keeps the width from going negative in a button narrower than 22.
    Rect titleRect { rightToLeft ? b.minX() : b.minX() + checkboxTitleOffset, b.minY(), std::max(0.0, b.width() - checkboxTitleOffset), b.height() };
    // The title stands on the window, beside the box.
    ControlDrawing::drawText(context, m_title, font(), textColorForState(NamedColor::label), titleRect, options);
}

} // namespace platform
