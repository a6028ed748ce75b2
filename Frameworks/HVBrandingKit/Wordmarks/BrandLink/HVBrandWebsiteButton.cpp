/*
 * Shows the wordmark as a pressable link and decides where a press goes. update() stores the link,
 * refreshes the texts and feeds the artwork to a single child view, made on the first update and
 * reused until releaseContent() drops it. A press runs the action set in the constructor, which
 * calls visitWebsite(): the configuration's handler gets the URL if there is one, otherwise the
 * URL opener does. Focus is not stored here but read from the window's panel, so each change of
 * focus asks for a redraw of the ring.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandWebsiteButton.h"

#include "Frameworks/HVBrandingKit/Shared/HVBrandingLogger.h"
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandLinkText.h"
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVPassiveWordmarkHost.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/UI/AutoresizingMask.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/NamedColor.h"
#include "Platform/UI/Panel.h"

#include <algorithm>

namespace hv {

HVBrandWebsiteButton::HVBrandWebsiteButton(platform::Rect frame)
    : Button(frame, platform::ButtonType::momentaryPushIn)
{
    setTitle({});
    setBezelStyle(platform::BezelStyle::rounded);
    setIdentifier(identifierName);
    setAccessibilityRole(linkRole);
    setAccessibilityElement(true);
    // The action holds a plain pointer to this button; the button keeps the action itself, so no
    // shared ownership is needed.
    setAction([this](platform::Control&) { visitWebsite(); });
}

HVBrandWebsiteButton::~HVBrandWebsiteButton() = default;

void HVBrandWebsiteButton::update(const HVBrandLinkConfiguration& link, const HVLinkedWordmarkArtwork& artwork)
{
    // The link is stored before the texts are looked up, since both lookups read its language.
    m_link = link;
    setEnabled(artwork.isEnabled);
    const std::string label = HVBrandLinkText::text(HVBrandLinkText::labelKey(), m_link.language);
    setAccessibilityLabel(label);
    m_accessibilityHelp = HVBrandLinkText::text(HVBrandLinkText::helpKey(), m_link.language);
    setToolTip(label);
    // An existing host takes the new value in place, which keeps its wordmark and the wordmark's
    // running animation.
    if (m_artwork) {
        m_artwork->setRootView(artwork);
    } else {
        m_artwork = std::make_shared<HVPassiveWordmarkHost>(artwork, bounds());
        // The host starts at the current bounds; flexible width and height keep it covering the
        // button as that is resized.
        m_artwork->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
        addSubview(m_artwork);
    }
    setNeedsDisplay(true);
}

std::string HVBrandWebsiteButton::appearanceName() const
{
    return environment().colorScheme == platform::ColorScheme::dark ? darkAppearance : lightAppearance;
}

void HVBrandWebsiteButton::viewEnvironmentDidChange()
{
    Button::viewEnvironmentDidChange();
    if (!m_artwork)
        return;
    // Works on a copy of the last artwork and replaces only its environment, so configuration,
    // motion and insets stay as update() gave them.
    auto artwork = m_artwork->rootView();
    artwork.environment = environment();
    m_artwork->setRootView(artwork);
}

void HVBrandWebsiteButton::releaseContent()
{
    if (m_artwork)
        m_artwork->removeFromSuperview();
    // With the pointer empty, a later update() makes a new host, and viewEnvironmentDidChange()
    // has nothing to pass on until then.
    m_artwork.reset();
    m_link = {};
}

void HVBrandWebsiteButton::visitWebsite()
{
    // Checked here as well as in mouseDown(), because this method is public and can be called
    // without a press.
    if (!isEnabled())
        return;
    const std::string& url = HVBrandLinkConfiguration::destination();
    // A handler replaces the opener completely: when it returns false the failure is logged and
    // the browser is not tried.
    if (m_link.onActivate) {
        if (!m_link.onActivate(url))
            logFailure();
        return;
    }
    // The outcome arrives on the main run loop once the browser's launcher
    // has exited: a refused link, a launcher that cannot start and one that
    // reports failure all count as a failed open.
    m_opener.open(url, [](platform::URLOpener::Outcome outcome) {
        // The callback captures nothing and logs by itself instead of calling logFailure(), so it
        // does not depend on the button still existing when the outcome arrives.
        if (outcome != platform::URLOpener::Outcome::opened)
            brandingLogger("BrandLink").log(platform::LogLevel::Error, "Could not open the Halvorn website");
    });
}

void HVBrandWebsiteButton::logFailure() const
{
    brandingLogger("BrandLink").log(platform::LogLevel::Error, "Could not open the Halvorn website");
}

bool HVBrandWebsiteButton::becomeFirstResponder()
{
    if (!acceptsFirstResponder())
        return false;
    // At the foot of a long about document the link may lie below what
    // shows: focus brings it up, with its ring.
    scrollRectToVisible(bounds());
    // drawRect() asks hasFocus() when it runs, so the ring appears only through a new drawing
    // pass.
    setNeedsDisplay(true);
    return true;
}

bool HVBrandWebsiteButton::resignFirstResponder()
{
    setNeedsDisplay(true); // the ring goes
    return true;
}

bool HVBrandWebsiteButton::mouseDown(const platform::MouseEvent& event)
{
    if (!isEnabled())
        return false;
    // The cast gives null when there is no window or the window is not a panel; the press then
    // goes on without moving the focus.
    if (auto* panel = dynamic_cast<platform::Panel*>(window()))
        panel->makeFirstResponder(this);
    return Button::mouseDown(event);
}

void HVBrandWebsiteButton::resetCursorRects()
{
    if (isEnabled())
        addCursorRect(bounds(), platform::Cursor::pointingHand);
}

platform::Rect HVBrandWebsiteButton::focusRingMaskBounds() const
{
    return bounds().insetBy(focusRingInset, focusRingInset);
}

platform::Path HVBrandWebsiteButton::focusRingPath() const
{
    const double radius = bounds().height() / 2;
    platform::Path path;
    const auto ring = focusRingMaskBounds();
    // Each radius is limited to half the ring's side. A 200 by 40 button has a ring of 194 by 34
    // and a radius of 20, so the corners are 20 wide and 17 high and the ends are fully round. A
    // button too small for the inset gets an empty path.
    if (!ring.isEmpty())
        path.addRoundedRect(ring, std::min(radius, ring.width() / 2), std::min(radius, ring.height() / 2));
    return path;
}

bool HVBrandWebsiteButton::hasFocus() const
{
    const auto* panel = dynamic_cast<const platform::Panel*>(window());
    return panel && panel->firstResponder() == this;
}

void HVBrandWebsiteButton::drawRect(platform::Rect)
{
    if (!hasFocus() || !isEnabled())
        return;
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return;
    // Restores the context's stroke colour and line width on leaving, so that later drawing does
    // not inherit them.
    platform::GraphicsStateSaver saver(*context);
    context->setStrokeColor(platform::resolvedColor(platform::NamedColor::focusRing, environment()));
    context->setLineWidth(3);
    context->strokePath(focusRingPath());
}

} // namespace hv
