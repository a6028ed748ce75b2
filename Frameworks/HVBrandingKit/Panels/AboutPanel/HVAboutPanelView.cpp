/*
 * Builds the about panel's views from a profile and places them by hand. rebuild() makes a fresh
 * set of content views, swaps it for the old one inside the column, brings the icon button up to
 * date and ends in layout(). layout() first has sizeBottomStack() size the lower views, then grows
 * the panel's area to what they need and stacks them from the foot upwards. A change of
 * environment goes through rebuild(), a change of size only through layout(). The background, a
 * caller's wordmark and the icon button stay outside the replaced set, so they outlast a rebuild.
 */
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelView.h"

#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutIconButton.h"
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelDefaultBackground.h"
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelLinks.h"
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelText.h"
#include "Frameworks/HVBrandingKit/Panels/Profile/HVHostBundle.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkState.h"
#include "Platform/Foundation/SystemRandomNumberGenerator.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Text/RoundedSystemFont.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NamedColor.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// The margin on the four sides of the column: a panel 460 wide leaves 460 - 2 × 28 = 404 for the
// content.
constexpr double padding = 28;
constexpr double spacing = 12;
constexpr double developerSpacing = 8;
constexpr double identityHeight = 120;
constexpr platform::Size markSize { 130, 39 };
constexpr double iconEdge = 128;
// From the top of the panel's area down to the top of the icon.
constexpr double iconTop = 278;
// The least height of the action row; a taller button or link raises it.
constexpr double rowHeight = 24;
constexpr double rowSpacing = 16;

// The text styles of the panel, as the platform sizes them.
constexpr double headlineSize = 13;
constexpr double bodySize = 13;
constexpr double footnoteSize = 10;
constexpr double calloutSize = 12;

// A thin separator across the column, in the environment's separator colour.
class Divider final : public platform::View {
public:
    using View::View;
    void drawRect(platform::Rect) override
    {
        if (auto* context = platform::GraphicsContext::current()) {
            context->setFillColor(platform::resolvedColor(platform::NamedColor::separator, environment()));
            context->fillRect(bounds());
        }
    }
};

// Sets up a label and hands the same one back, so it can be made and styled in one expression.
// Wrapping must be on for fitToWidth() to get the height of several lines.
std::shared_ptr<platform::Label> wrappedText(std::shared_ptr<platform::Label> label, const std::string& identifier, double size,
    platform::FontWeight weight, platform::NamedColor color)
{
    label->setWraps(true);
    label->setFont(platform::Font::systemFont(size, weight));
    label->setAlignment(platform::TextAlignment::center);
    label->setTextColor(color);
    label->setIdentifier(identifier);
    return label;
}

// Sizes a wrapping text to `width` and the height its lines take there.
double fitToWidth(platform::Label& label, double width)
{
    // The width goes in first, as the label's wrapped height depends on it; the height is then
    // rounded up so that the last line is not clipped by a fraction of a point.
    label.setFrameSize({ width, 0 });
    const double height = std::ceil(label.intrinsicContentSize().height);
    label.setFrameSize({ width, height });
    return height;
}

// `rect`, given as if its container read left to right, where it stands in
// a container `width` wide that reads right to left when `rightToLeft`.
platform::Rect placedForDirection(const platform::Rect& rect, double width, bool rightToLeft)
{
    if (!rightToLeft)
        return rect;
    // Mirrors across the container: in a row 404 wide, an item 60 wide at x 0 moves to 404 - 60 =
    // 344, flush with the right edge.
    return { width - rect.maxX(), rect.minY(), rect.width(), rect.height() };
}

} // namespace

// Top to bottom, and also the order in which rebuild() adds the views to the column. Before the
// first build the entries are null.
std::vector<std::shared_ptr<platform::View>> HVAboutPanelView::Content::all() const
{
    return { identity, version, notice, divider, developer, copyright, actions };
}

// The profile is copied into the other constructor, not moved, because the background maker holds
// a reference to this parameter and reads it while that constructor runs.
HVAboutPanelView::HVAboutPanelView(HVBrandingProfile profile, std::shared_ptr<platform::View> wordmark, Callback onHelp, Callback onCredits,
                                   Callback onIconPress, Callback onAnimationBounce)
    : HVAboutPanelView(profile, std::move(wordmark), std::move(onHelp), std::move(onCredits), std::move(onIconPress), std::move(onAnimationBounce),
          [&profile] { return std::make_shared<HVAboutPanelDefaultBackground>(profile); })
{
}

// The order of adding sets the stacking: background, then column, then the icon button that
// rebuild() adds last. An empty maker, or one that returns null, leaves the panel without a
// background.
HVAboutPanelView::HVAboutPanelView(HVBrandingProfile profile, std::shared_ptr<platform::View> wordmark, Callback onHelp, Callback onCredits,
                                   Callback onIconPress, Callback onAnimationBounce, const BackgroundMaker& background)
    : View({ { 0, 0 }, panelSize })
    , m_profile(std::move(profile))
    , m_background(background ? background() : nullptr)
    , m_wordmark(std::move(wordmark))
    , m_onHelp(std::move(onHelp))
    , m_onCredits(std::move(onCredits))
    , m_onIconPress(std::move(onIconPress))
    , m_onAnimationBounce(std::move(onAnimationBounce))
    , m_burst(HVIconBurst::make())
{
    setIdentifier("about.panel");
    if (m_background) {
        // Decoration only, so assistive technology passes over it.
        m_background->setAccessibilityElement(false);
        addSubview(m_background);
    }
    m_column->setIdentifier("about.column");
    addSubview(m_column);
    if (m_wordmark)
        m_wordmark->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
    rebuild();
}

HVAboutPanelView::~HVAboutPanelView()
{
    // The icon button shares the burst and may be held elsewhere, so the burst is stopped here and
    // not left to its last owner.
    m_burst->stop();
}

void HVAboutPanelView::rebuild()
{
    // This copy keeps the old views alive until they are taken out below; on the first build its
    // entries are null, hence the check there.
    const Content old = m_content;
    // Cleared first, since makeProductIdentity() sets it again in one branch only; a stale pointer
    // would let viewDidMoveToWindow() recolour a wordmark no longer shown.
    m_rainbowWordmark.reset();
    m_content.identity = makeProductIdentity();
    m_content.version = wrappedText(std::make_shared<HVAboutSelectableLabel>(platform::Rect {}, m_profile.versionText), "about.version",
        headlineSize, platform::FontWeight::semibold, platform::NamedColor::secondaryLabel);
    m_content.notice = wrappedText(std::make_shared<platform::Label>(platform::Rect {}, m_profile.noticeText), "about.notice", bodySize,
        platform::FontWeight::regular, platform::NamedColor::label);
    m_content.divider = std::make_shared<Divider>();
    m_content.developer = makeDeveloperIdentity();
    m_content.copyright = wrappedText(std::make_shared<platform::Label>(platform::Rect {}, m_profile.copyrightText), "about.copyright",
        footnoteSize, platform::FontWeight::regular, platform::NamedColor::secondaryLabel);
    m_content.actions = makeActionRow();
    // The new content joins before the old leaves, so a caller's wordmark
    // moves over without leaving the window.
    for (const auto& view : m_content.all())
        m_column->addSubview(view);
    if (m_wordmark)
        m_content.identity->addSubview(m_wordmark);
    for (const auto& view : old.all()) {
        if (view)
            view->removeFromSuperview();
    }
    // Before layout(), which places the icon button if there is one.
    updateIcon();
    layout();
}

// Picks the first that applies: the caller's wordmark, the rainbow, the ice type, the profile's
// image, the name as text. An image source that gives no image falls through to the name, so the
// identity is not left blank.
std::shared_ptr<platform::View> HVAboutPanelView::makeProductIdentity()
{
    std::shared_ptr<platform::View> identity;
    if (m_wordmark) {
        // A holder: the caller's wordmark joins once the holder is in place.
        identity = std::make_shared<platform::View>();
    } else if (m_profile.usesRainbowWordmark) {
        // Made in the remembered finish, so a rebuild while on screen does not change the colours.
        m_rainbowWordmark = std::make_shared<HVRainbowWordmark>(m_profile.productName, m_rainbowFinish, false);
        identity = m_rainbowWordmark;
    } else if (m_profile.usesIceTypeWordmark) {
        identity = std::make_shared<HVAboutIceTypeText>(m_profile.productName);
    } else if (auto image = m_profile.productWordmark ? m_profile.productWordmark->nsImage() : std::nullopt) {
        auto view = std::make_shared<platform::ImageView>();
        view->setImage(std::move(image));
        view->setImageScaling(platform::ImageScaling::proportionallyUpOrDown);
        identity = view;
    } else {
        // Shrinks from 42 to no less than 42 × 0.6 = 25.2 points, then wraps, as it is not held to
        // one line.
        identity = std::make_shared<HVAboutFittedText>(m_profile.productName,
            [](double size) { return platform::roundedSystemFont(size, platform::FontWeight::semibold); }, 42, 0.6, false);
    }
    identity->setIdentifier("about.productIdentity");
    // Whichever view was chosen, it is announced as a heading with the product's name, even when
    // it shows only a picture.
    identity->setAccessibilityElement(true);
    identity->setAccessibilityLabel(m_profile.productName);
    identity->setAccessibilityTraits({ "header" });
    return identity;
}

std::shared_ptr<platform::View> HVAboutPanelView::makeDeveloperIdentity() const
{
    auto mark = std::make_shared<HVAboutLink>(m_profile.developerName, m_profile.websiteURL);
    // A fixed size that layout() does not set again: sizeBottomStack() and the centring there
    // count on `markSize`.
    mark->setFrameSize(markSize);
    // Natural: the leading edge of the reading direction.
    mark->setAlignment(platform::TextAlignment::natural);
    if (m_profile.logo)
        mark->image = m_profile.logo->nsImage();
    if (m_profile.websiteURL) {
        const std::string name[] { m_profile.developerName };
        mark->setToolTip(HVHostBundle::localizedFormat("Visit %@", name));
    } else {
        // With no address to open, the mark stays visible but does not react to clicks.
        mark->setEnabled(false);
    }
    mark->setAccessibilityLabel(m_profile.developerName);
    mark->setIdentifier("about.developer");
    return mark;
}

// Makes and sizes the items but does not place them. One without a callback or an address is left
// out, so the row may hold from none to four; layoutActionRow() works from what it finds there.
std::shared_ptr<platform::View> HVAboutPanelView::makeActionRow() const
{
    auto row = std::make_shared<platform::View>();
    row->setIdentifier("about.actions");
    const auto addButton = [&](const char* title, const char* help, const char* identifier, const Callback& action) {
        if (!action)
            return;
        // The button holds its own copy of the callback and so does not depend on the panel's
        // member.
        auto button = platform::Button::pushButton(HVHostBundle::localizedString(title), [action](platform::Control&) { action(); });
        button->setFont(platform::Font::systemFont(calloutSize));
        // After the font, which decides the size; layoutActionRow() keeps the size set here.
        button->sizeToFit();
        button->setToolTip(HVHostBundle::localizedString(help));
        button->setIdentifier(identifier);
        row->addSubview(button);
    };
    const auto addLink = [&](const char* title, const std::optional<std::string>& url, const char* identifier) {
        if (!url)
            return;
        auto link = std::make_shared<HVAboutLink>(HVHostBundle::localizedString(title), url);
        link->setFont(platform::Font::systemFont(calloutSize));
        link->sizeToFit();
        link->setIdentifier(identifier);
        row->addSubview(link);
    };
    // Leading to trailing.
    addButton("Help", "Open game help", "about.help", m_onHelp);
    addButton("Credits", "View game credits", "about.credits", m_onCredits);
    addLink("Website", m_profile.websiteURL, "about.website");
    addLink("Support", m_profile.supportEmailURL(), "about.support");
    return row;
}

// Three outcomes: no image removes the button, an existing button is updated in place so that its
// burst goes on, and otherwise a new one is made. A button made after an earlier one was removed
// gets the same `m_burst`.
void HVAboutPanelView::updateIcon()
{
    auto image = m_profile.appIcon ? m_profile.appIcon->nsImage() : std::nullopt;
    if (!image) {
        if (m_iconButton)
            m_iconButton->removeFromSuperview(); // the icons in flight go with it
        m_iconButton.reset();
        return;
    }
    if (m_iconButton) {
        m_iconButton->update(std::move(image), m_profile.productName, m_onIconPress, m_profile.iconAnimation, m_onAnimationBounce);
        return;
    }
    // Above the column, whose content the builds replace.
    m_iconButton = std::make_shared<HVAboutIconButton>(std::move(image), m_profile.productName, m_onIconPress, m_profile.iconAnimation,
        m_onAnimationBounce, m_burst);
    m_iconButton->setIdentifier("about.icon");
    addSubview(m_iconButton);
}

// Besides adding up heights it sets the frame sizes that layout() stacks by, so it must run first.
// Its gaps must match those passed to `stack` there, 12 + 8 + 12 + 12 + 12 = 56 in both; otherwise
// the area is grown by the wrong amount.
double HVAboutPanelView::sizeBottomStack(double width)
{
    double height = fitToWidth(*m_content.version, width) + spacing;
    height += fitToWidth(*m_content.notice, width) + spacing;
    height += 1 + spacing; // the divider
    height += markSize.height + developerSpacing + fitToWidth(*m_content.copyright, width) + spacing;
    double row = rowHeight;
    for (const auto& item : m_content.actions->subviews())
        row = std::max(row, item->frame().height());
    m_content.actions->setFrameSize({ width, row });
    m_content.divider->setFrameSize({ width, 1 });
    return height + row;
}

void HVAboutPanelView::layout()
{
    const auto bounds = this->bounds();
    const double areaWidth = std::max(bounds.width(), panelSize.width);
    const double width = areaWidth - 2 * padding; // the column's
    const double bottom = sizeBottomStack(width);
    // The fixed part is 56 + 120 + 12 + 160 + 12 = 360, so at the standard height of 660 the area
    // starts to grow once the lower stack passes 300.
    const double least = 2 * padding + identityHeight + spacing + minimumFlexibleSpace + spacing + bottom;
    const double height = std::max({ bounds.height(), panelSize.height, least });
    // Centred on the bounds even when larger: in a host of 400 × 600 the area is 460 × 660 at
    // (-30, -30), overhanging by 30 on each side.
    const platform::Rect area { bounds.midX() - areaWidth / 2, bounds.midY() - height / 2, areaWidth, height };
    if (m_background)
        m_background->setFrame(area);
    m_column->setFrame(area);
    const auto column = m_column->bounds();
    const double left = column.minX() + padding;
    m_content.identity->setFrame({ left, column.maxY() - padding - identityHeight, width, identityHeight });
    if (m_wordmark)
        m_wordmark->setFrame(m_content.identity->bounds());

    // From the foot of the column up: the action row, the developer block,
    // the divider, the notice and the version line.
    double y = column.minY() + padding;
    // Places a view at the running height and moves `y` past it and its gap; the calls below
    // therefore go from the lowest view to the highest.
    const auto stack = [&](platform::View& view, double x, double gap) {
        view.setFrameOrigin({ x, y });
        y += view.frame().height() + gap;
    };
    stack(*m_content.actions, left, spacing);
    stack(*m_content.copyright, left, developerSpacing);
    stack(*m_content.developer, column.midX() - markSize.width / 2, spacing);
    stack(*m_content.divider, left, spacing);
    stack(*m_content.notice, left, spacing);
    stack(*m_content.version, left, 0);
    layoutActionRow(*m_content.actions);

    // In the panel's own coordinates, unlike the content above, because the button is a subview of
    // the panel and not of the column.
    if (m_iconButton)
        m_iconButton->setFrame({ area.midX() - iconEdge / 2, area.maxY() - iconTop - iconEdge, iconEdge, iconEdge });
}

void HVAboutPanelView::layoutActionRow(platform::View& row) const
{
    // The buttons from the leading edge, the links up to the trailing edge;
    // the room between is the row's flexible space.
    const auto area = row.bounds();
    const bool rightToLeft = environment().isRightToLeft();
    std::vector<platform::View*> buttons;
    std::vector<platform::View*> links;
    // Sorted by type: an HVAboutLink goes to the trailing group and anything else counts as a
    // button. Both groups keep the order in which makeActionRow() added them.
    for (const auto& item : row.subviews())
        (dynamic_cast<const HVAboutLink*>(item.get()) ? links : buttons).push_back(item.get());
    // Positions run left to right here and are mirrored one by one, so in a right-to-left row the
    // first item still stands nearest the leading edge.
    const auto placeInTurn = [&](const std::vector<platform::View*>& items, double x) {
        for (auto* item : items) {
            const auto size = item->frame().size;
            item->setFrame(placedForDirection({ x, (area.height() - size.height) / 2, size.width, size.height }, area.width(), rightToLeft));
            x += size.width + rowSpacing;
        }
    };
    // Starts one gap short, since n links have n - 1 gaps: links 50 and 52 wide give -16 + 66 + 68
    // = 118, so in a row of 404 they start at 286 and end exactly at 404.
    double linksWidth = links.empty() ? 0 : -rowSpacing;
    for (const auto* link : links)
        linksWidth += link->frame().width() + rowSpacing;
    placeInTurn(buttons, 0);
    placeInTurn(links, area.width() - linksWidth);
}

void HVAboutPanelView::viewEnvironmentDidChange()
{
    View::viewEnvironmentDidChange();
    rebuild();
}

void HVAboutPanelView::resizeSubviewsWithOldSize(platform::Size oldSize)
{
    View::resizeSubviewsWithOldSize(oldSize);
    // After the base class's resizing, so that the frames set here are the ones that stand.
    layout();
}

void HVAboutPanelView::viewDidMoveToWindow()
{
    // Each time the panel's own rainbow wordmark comes on screen it is
    // shown in a newly drawn finish (which may repeat the last).
    if (!window() || !m_rainbowWordmark)
        return;
    platform::SystemRandomNumberGenerator generator;
    // Stored as well as shown, so that the next rebuild makes its wordmark in this finish.
    m_rainbowFinish = HVRainbowWordmarkState::randomFinish(generator);
    m_rainbowWordmark->setFinish(m_rainbowFinish);
}

} // namespace hv
