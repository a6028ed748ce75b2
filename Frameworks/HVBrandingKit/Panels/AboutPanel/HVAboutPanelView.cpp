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
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/NamedColor.h"
#include "Platform/UI/ViewEnvironment.h"
#include "Platform/UI/ImageView.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

constexpr double padding = 28;
constexpr double spacing = 12;
constexpr double identityHeight = 120;
constexpr platform::Size markSize { 130, 39 };
constexpr double iconEdge = 128;
constexpr double iconTop = 278;
constexpr double rowHeight = 24;

// The text styles of the panel, as the platform sizes them.
constexpr double headlineSize = 13;
constexpr double bodySize = 13;
constexpr double footnoteSize = 10;
constexpr double calloutSize = 12;

// A thin separator across the column.
class Divider : public platform::View {
public:
    using View::View;
    bool dark = false;
    void drawRect(platform::Rect) override
    {
        if (auto* context = platform::GraphicsContext::current()) {
            context->setFillColor(dark ? platform::Color::white(0.2) : platform::Color::black(0.12));
            context->fillRect(bounds());
        }
    }
};

std::shared_ptr<platform::Label> wrappedText(const std::string& text, double size, platform::FontWeight weight, const platform::Color& color, double width)
{
    auto label = platform::Label::wrappingLabelWithString(text);
    label->setFont(platform::Font::systemFont(size, weight));
    label->setAlignment(platform::TextAlignment::center);
    label->setTextColor(color);
    label->setFrameSize({ width, 0 });
    const auto needed = label->intrinsicContentSize();
    label->setFrameSize({ width, std::ceil(needed.height) });
    return label;
}

// Places `view` centred in the column at `y` (its bottom edge) and returns
// the height it takes.
double place(platform::View& column, const std::shared_ptr<platform::View>& view, double y)
{
    const auto size = view->frame().size;
    view->setFrameOrigin({ (column.bounds().width() - size.width) / 2, y });
    column.addSubview(view);
    return size.height;
}

} // namespace

HVAboutPanelView::HVAboutPanelView(HVBrandingProfile profile, std::shared_ptr<platform::View> wordmark, Callback onHelp, Callback onCredits,
                                   Callback onIconPress, Callback onAnimationBounce)
    : HVAboutPanelView(profile, std::move(wordmark), std::move(onHelp), std::move(onCredits), std::move(onIconPress), std::move(onAnimationBounce),
          [&profile] { return std::make_shared<HVAboutPanelDefaultBackground>(profile); })
{
}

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
    rebuild();
}

HVAboutPanelView::~HVAboutPanelView()
{
    m_burst->stop();
}

void HVAboutPanelView::rebuild()
{
    for (const auto& subview : std::vector(subviews()))
        subview->removeFromSuperview();
    m_rainbowWordmark.reset();
    m_iconButton.reset();
    const auto area = bounds();
    const bool dark = platform::AccessibilityDisplayOptions::colorScheme() == platform::ColorScheme::dark;

    if (m_background) {
        m_background->setFrame(area);
        m_background->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
        m_background->setAccessibilityElement(false);
        addSubview(m_background);
    }

    auto column = std::make_shared<platform::View>(area.insetBy(padding, padding));
    column->setIdentifier("about.column");
    addSubview(column);
    const double width = column->bounds().width();
    auto identity = makeProductIdentity(width);
    identity->setFrame({ 0, column->bounds().height() - identityHeight, width, identityHeight });
    identity->setIdentifier("about.productIdentity");
    identity->setAccessibilityElement(true);
    identity->setAccessibilityLabel(m_profile.productName);
    identity->setAccessibilityTraits({ "header" });
    column->addSubview(identity);
    layoutBottomColumn(*column, dark);

    if (!m_profile.appIcon)
        return;
    auto icon = m_profile.appIcon->nsImage();
    if (!icon)
        return;
    m_iconButton = std::make_shared<HVAboutIconButton>(std::move(icon), m_profile.productName, m_onIconPress, m_profile.iconAnimation, m_onAnimationBounce, m_burst);
    m_iconButton->setFrame({ area.midX() - iconEdge / 2, area.maxY() - iconTop - iconEdge, iconEdge, iconEdge });
    m_iconButton->setIdentifier("about.icon");
    addSubview(m_iconButton);
}

std::shared_ptr<platform::View> HVAboutPanelView::makeProductIdentity(double width)
{
    const platform::Rect frame { 0, 0, width, identityHeight };
    if (m_wordmark) {
        // The caller's wordmark fills the identity's frame.
        auto holder = std::make_shared<platform::View>(frame);
        m_wordmark->setFrame(frame);
        holder->addSubview(m_wordmark);
        return holder;
    }
    const bool dark = platform::AccessibilityDisplayOptions::colorScheme() == platform::ColorScheme::dark;
    if (m_profile.usesRainbowWordmark) {
        m_rainbowWordmark = std::make_shared<HVRainbowWordmark>(m_profile.productName, m_rainbowFinish, false, frame);
        m_rainbowWordmark->setAppearance({ .dark = dark });
        return m_rainbowWordmark;
    }
    if (m_profile.usesIceTypeWordmark)
        return std::make_shared<HVAboutIceTypeText>(m_profile.productName, frame);
    if (m_profile.productWordmark) {
        if (auto image = m_profile.productWordmark->nsImage()) {
            auto view = std::make_shared<platform::ImageView>(frame);
            view->setImage(std::move(image));
            view->setImageScaling(platform::ImageScaling::proportionallyUpOrDown);
            return view;
        }
    }
    auto text = std::make_shared<HVAboutFittedText>(m_profile.productName,
        [](double size) { return platform::roundedSystemFont(size, platform::FontWeight::semibold); }, 42, 0.6, false, frame);
    text->textColor = dark ? platform::Color::white() : platform::Color::black();
    return text;
}

std::shared_ptr<platform::View> HVAboutPanelView::makeDeveloperIdentity()
{
    auto mark = std::make_shared<HVAboutLink>(m_profile.developerName, m_profile.websiteURL);
    mark->setFrameSize(markSize);
    mark->setAlignment(platform::TextAlignment::left);
    if (m_profile.logo)
        mark->image = m_profile.logo->nsImage();
    if (m_profile.websiteURL) {
        const std::string name[] { m_profile.developerName };
        mark->setToolTip(HVHostBundle::localizedFormat("Visit %@", name));
    } else {
        mark->setEnabled(false);
    }
    mark->setAccessibilityLabel(m_profile.developerName);
    mark->setIdentifier("about.developer");
    return mark;
}

void HVAboutPanelView::layoutBottomColumn(platform::View& column, bool dark)
{
    const double width = column.bounds().width();
    const auto secondary = dark ? platform::Color::white(0.6) : platform::resolvedColor(platform::NamedColor::secondaryLabel, platform::ViewEnvironment {});
    const auto primary = dark ? platform::Color::white() : platform::resolvedColor(platform::NamedColor::label, platform::ViewEnvironment {});
    double y = 0;

    // The action row: buttons at the leading edge, links at the trailing edge.
    auto row = std::make_shared<platform::View>(platform::Rect { 0, y, width, rowHeight });
    row->setIdentifier("about.actions");
    double leading = 0;
    const auto addButton = [&](const char* title, const char* help, const char* identifier, const Callback& action) {
        if (!action)
            return;
        auto button = platform::Button::pushButton(HVHostBundle::localizedString(title), [action](platform::Control&) { action(); });
        button->setFont(platform::Font::systemFont(calloutSize));
        button->sizeToFit();
        button->setToolTip(HVHostBundle::localizedString(help));
        button->setIdentifier(identifier);
        button->setFrameOrigin({ leading, (rowHeight - button->frame().height()) / 2 });
        leading += button->frame().width() + 16;
        row->addSubview(button);
    };
    addButton("Help", "Open game help", "about.help", m_onHelp);
    addButton("Credits", "View game credits", "about.credits", m_onCredits);
    double trailing = width;
    const auto addLink = [&](const char* title, const std::optional<std::string>& url, const char* identifier) {
        if (!url)
            return;
        auto link = std::make_shared<HVAboutLink>(HVHostBundle::localizedString(title), url);
        link->setFont(platform::Font::systemFont(calloutSize));
        link->sizeToFit();
        link->setIdentifier(identifier);
        trailing -= link->frame().width();
        link->setFrameOrigin({ trailing, (rowHeight - link->frame().height()) / 2 });
        trailing -= 16;
        row->addSubview(link);
    };
    // Right to left, so Support keeps the trailing edge.
    addLink("Support", m_profile.supportEmailURL(), "about.support");
    addLink("Website", m_profile.websiteURL, "about.website");
    column.addSubview(row);
    y += rowHeight + spacing;

    auto copyright = wrappedText(m_profile.copyrightText, footnoteSize, platform::FontWeight::regular, secondary, width);
    copyright->setIdentifier("about.copyright");
    y += place(column, copyright, y) + 8;
    y += place(column, makeDeveloperIdentity(), y) + spacing;

    auto divider = std::make_shared<Divider>(platform::Rect { 0, 0, width, 1 });
    divider->dark = dark;
    y += place(column, divider, y) + spacing;

    auto notice = wrappedText(m_profile.noticeText, bodySize, platform::FontWeight::regular, primary, width);
    notice->setIdentifier("about.notice");
    y += place(column, notice, y) + spacing;

    auto version = std::make_shared<HVAboutSelectableLabel>(platform::Rect {}, m_profile.versionText);
    version->setFont(platform::Font::systemFont(headlineSize, platform::FontWeight::semibold));
    version->setTextColor(secondary);
    version->setAlignment(platform::TextAlignment::center);
    version->setFrameSize({ width, std::ceil(version->intrinsicContentSize().height) });
    version->setIdentifier("about.version");
    place(column, version, y);
}

void HVAboutPanelView::viewDidMoveToWindow()
{
    // Each time the panel's own rainbow wordmark comes on screen it is
    // shown in a newly drawn finish (which may repeat the last).
    if (!window() || !m_rainbowWordmark)
        return;
    platform::SystemRandomNumberGenerator generator;
    m_rainbowFinish = HVRainbowWordmarkState::randomFinish(generator);
    m_rainbowWordmark->setFinish(m_rainbowFinish);
}

} // namespace hv
