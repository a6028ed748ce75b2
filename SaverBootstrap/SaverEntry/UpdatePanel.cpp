/*
 * Builds the sheet in one call: a fixed 460 by 180 panel whose content view holds a wrapping label
 * and a button. The click handler does nothing but run the caller's callback, so dismissing the
 * panel is up to the caller.
 */
#include "SaverBootstrap/SaverEntry/UpdatePanel.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Panel.h"
#include "Platform/UI/View.h"
#include "SaverBootstrap/SaverEntry/FailsafeMessageLayout.h"

namespace hv::entry {

std::shared_ptr<platform::Panel> UpdatePanel::make(const FailsafeTexts& texts, std::function<void()> done)
{
    auto panel = std::make_shared<platform::Panel>(platform::Rect(0, 0, 460, 180), platform::WindowStyleMask::titled);
    panel->setTitle(title);
    // The returned shared pointer owns the panel, so closing must not release it too.
    panel->setReleasedWhenClosed(false);

    auto content = std::make_shared<platform::View>(platform::Rect(0, 0, 460, 180));

    // The label has room for a few lines: texts of megabytes are cut as the
    // failsafe screen cuts its message.
    auto label = platform::Label::wrappingLabelWithString(FailsafeMessageLayout::shownText(texts.message) + "\n\n" + FailsafeMessageLayout::shownText(texts.detail));
    label->setFrame(platform::Rect(24, 55, 412, 105));
    label->setIdentifier(messageIdentifier);

    auto button = platform::Button::pushButton(texts.doneTitle, [done = std::move(done)](platform::Control&) {
        // Calling an empty std::function throws, so without a callback a click does nothing.
        if (done)
            done();
    });
    // The right edge, 350 + 86 = 436, lines up with the label's, 24 + 412.
    button->setFrame(platform::Rect(350, 16, 86, 30));
    button->setKeyEquivalent(platform::Button::returnKeyEquivalent);
    button->setIdentifier(doneIdentifier);

    content->addSubview(label);
    content->addSubview(button);
    panel->setContentView(content);
    return panel;
}

} // namespace hv::entry
