#include "Platform/UI/Panel.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/View.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Depth first, front-most subviews last, as they were added.
Button* findButton(View& view, std::string_view key)
{
    if (view.isHidden())
        return nullptr;
    if (auto* button = dynamic_cast<Button*>(&view)) {
        if (button->buttonType() == ButtonType::momentaryPushIn && button->isEnabled() && button->keyEquivalent() == key)
            return button;
    }
    for (const auto& subview : view.subviews()) {
        if (auto* found = findButton(*subview, key))
            return found;
    }
    return nullptr;
}

// Offers the cancel gesture to the shown views of the tree, depth first;
// each level's list is copied, as the view that takes it may close it.
bool offerCancel(View& view)
{
    if (view.isHidden())
        return false;
    if (view.cancelOperation())
        return true;
    for (const auto& subview : std::vector(view.subviews())) {
        if (offerCancel(*subview))
            return true;
    }
    return false;
}

// The controls a person can focus, in the order of the tree.
void collectKeyViews(View& view, std::vector<Control*>& loop)
{
    if (view.isHidden())
        return;
    if (auto* control = dynamic_cast<Control*>(&view); control && control->isEnabled() && control->acceptsFirstResponder())
        loop.push_back(control);
    for (const auto& subview : view.subviews())
        collectKeyViews(*subview, loop);
}

} // namespace

Panel::Panel(Rect contentRect, unsigned styleMask)
    : Window(contentRect)
    , m_styleMask(styleMask)
{
}

Panel::~Panel() = default;

Control* Panel::firstResponder() const
{
    auto object = m_firstResponder.lock();
    auto* control = dynamic_cast<Control*>(object.get());
    // The object stays alive in its owner's tree; a control that left this
    // panel no longer counts.
    return control && control->window() == this ? control : nullptr;
}

bool Panel::makeFirstResponder(Control* control)
{
    Control* current = firstResponder();
    if (current && current == control)
        return true;
    if (current && !current->resignFirstResponder())
        return false;
    m_firstResponder.reset();
    if (!control)
        return true;
    if (control->window() != this || !control->becomeFirstResponder())
        return false;
    m_firstResponder = control->weak_from_this();
    return true;
}

Button* Panel::buttonWithKeyEquivalent(std::string_view key) const
{
    return contentView() ? findButton(*contentView(), key) : nullptr;
}

Button* Panel::defaultButton() const
{
    return buttonWithKeyEquivalent(Button::returnKeyEquivalent);
}

Button* Panel::cancelButton() const
{
    return buttonWithKeyEquivalent(Button::escapeKeyEquivalent);
}

bool Panel::keyDown(const KeyEvent& event)
{
    if (auto* focused = firstResponder(); focused && focused->keyDown(event))
        return true;
    return event.key && handleNamedKey(*event.key);
}

bool Panel::handleNamedKey(Key key)
{
    switch (key) {
    case Key::returnKey: {
        if (auto* button = defaultButton())
            return button->performClick();
        auto* field = dynamic_cast<TextField*>(firstResponder());
        return field && field->isEditing() && field->endEditing();
    }
    case Key::escape:
        if (auto* button = cancelButton())
            return button->performClick();
        // Held here: what the gesture closes may take the content away.
        if (const auto content = contentView(); content && offerCancel(*content))
            return true;
        cancelOperation();
        return true;
    case Key::tab:
        return selectNextKeyView();
    case Key::space:
    case Key::deleteBackward:
        break;
    }
    return false;
}

bool Panel::selectNextKeyView()
{
    std::vector<Control*> loop;
    if (contentView())
        collectKeyViews(*contentView(), loop);
    if (loop.empty())
        return false;
    const auto current = std::ranges::find(loop, firstResponder());
    const std::size_t start = current == loop.end() ? loop.size() - 1 : std::size_t(current - loop.begin());
    for (std::size_t step = 1; step <= loop.size(); ++step)
        if (makeFirstResponder(loop[(start + step) % loop.size()]))
            return true;
    return false;
}

} // namespace platform
