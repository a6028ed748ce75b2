/*
 * Builds a view from fixed header texts, a segmented tab picker and a scroll view whose column is
 * made anew for each tab. The constructor creates the children, then runs buildPicker, buildColumn
 * and layout; setSection swaps the column and a change of direction swaps the picker, each
 * followed by layout. layout places everything by hand with y growing upwards and recognises
 * column items by type or identifier. m_columnHeight carries the scroll position from one layout
 * to the next.
 */
#include "HVCoreScreenSaver/About/HVSaverAboutContent.h"

#include "AboutContent/Shared/AboutDocumentView.h"
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandWebsiteButton.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Linked/HVLinkedWordmark.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/NamedColor.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/TextView.h"

#include <algorithm>

namespace hv {

namespace {

    using platform::Rect;
    using platform::Size;

    constexpr double padding = 24;
    constexpr double sectionSpacing = 16;
    constexpr double headerSpacing = 5;
    constexpr double pickerHeight = 24;
    constexpr double columnSpacing = 16;
    constexpr double trailingPadding = 8;
    constexpr double previewMaximumHeight = 200;
    constexpr double previewCornerRadius = 10;
    constexpr Size wordmarkSize { 240, 64 };
    constexpr double wordmarkTopPadding = 12;
    constexpr const char* collectionCaption = "Halvorn ScreenSavers Quon · ";

    // Set in the environment's direction from its leading edge (the style's
    // natural paragraph).
    std::shared_ptr<platform::TextView> headerText(const std::string& text, double size, platform::FontWeight weight, bool secondary)
    {
        const platform::TextStyle style(*platform::Font::systemFont(size, weight));
        auto view = std::make_shared<platform::TextView>(platform::AttributedString(text, style));
        view->setTextColor(secondary ? platform::NamedColor::secondaryLabel : platform::NamedColor::label);
        view->setSelectable(true);
        return view;
    }

    // The preview frame, scaled to fit and clipped to a rounded rectangle.
    class PreviewView : public platform::View {
    public:
        explicit PreviewView(platform::Image image)
            : m_image(std::move(image))
        {
            setAccessibilityElement(true);
            setAccessibilityRole("image");
        }

        Size fittedSize(double width) const
        {
            const Size size = m_image.pointSize();
            // An image without area takes the width but no height, so it leaves no gap beyond the
            // column spacing.
            if (size.width <= 0 || size.height <= 0)
                return { width, 0 };
            return HVRainbowWordmark::fittedRect(size, { 0, 0, width, previewMaximumHeight }).size;
        }

        void drawRect(Rect) override
        {
            auto* context = platform::GraphicsContext::current();
            if (!context)
                return;
            // The view is as wide as the column, so the image is fitted again inside it and the
            // clip follows the image; the rounded corners then sit on the picture, not on the
            // view's edges.
            const Rect image = HVRainbowWordmark::fittedRect(m_image.pointSize(), bounds());
            platform::GraphicsStateSaver saver(*context);
            platform::Path clip;
            clip.addRoundedRect(image, previewCornerRadius, previewCornerRadius);
            context->clipToPath(clip);
            context->drawImage(m_image, image);
        }

    private:
        platform::Image m_image;
    };

    // What the linked wordmark reads from where it is placed.
    HVLinkedWordmarkEnvironment wordmarkEnvironment(const platform::ViewEnvironment& environment)
    {
        // The values go by position, so their order must match what HVLinkedWordmarkEnvironment
        // expects; the third is a constant, not read from the environment.
        return { environment.colorScheme, environment.displayScale, true, environment.increaseContrast, environment.reduceTransparency,
            environment.reduceMotion };
    }

} // namespace

HVSaverAboutContent::HVSaverAboutContent(Rect frame, Fields fields)
    : platform::View(frame)
    , m_fields(std::move(fields))
{
    setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
    // Set before the children are built, because buildPicker and layout read the direction from
    // environment().
    setEnvironmentOverrides({ .layoutDirection = m_fields.layoutDirection, .locale = m_fields.strings.locale() });
    m_name = headerText(m_fields.name, 26, platform::FontWeight::bold, false);
    m_name->setAccessibilityTraits({ "header" });
    m_name->setIdentifier("about.name");
    m_caption = headerText(collectionCaption + m_fields.version, 10, platform::FontWeight::regular, true);
    m_caption->setIdentifier("about.caption");

    m_scroll = std::make_shared<platform::ScrollView>();
    m_scroll->setIdentifier(scrollIdentifier);
    m_scroll->setHasVerticalScroller(true);
    m_scroll->setDrawsBackground(false);

    addSubview(m_name);
    addSubview(m_caption);
    buildPicker();
    addSubview(m_scroll);
    // Needs m_scroll, which receives the column; layout in turn dereferences the header, picker,
    // scroll view and column, so it comes last.
    buildColumn();
    layout();
}

void HVSaverAboutContent::buildPicker()
{
    if (m_picker)
        m_picker->removeFromSuperview();
    // Remembered so that viewEnvironmentDidChange rebuilds the picker only when the direction
    // really differs.
    m_pickerRightToLeft = environment().isRightToLeft();
    std::vector<std::string> labels;
    for (const AboutTab tab : pickerTabs())
        labels.push_back(m_fields.strings.text(title(tab)));
    m_picker = std::make_shared<platform::SegmentedControl>(std::move(labels));
    m_picker->setIdentifier(pickerIdentifier);
    m_picker->setAccessibilityLabel(m_fields.strings.text("About section"));
    // Its segments keep their order whatever the sheet's direction: the list
    // is what turns (pickerTabs).
    m_picker->setUserInterfaceLayoutDirection(platform::LayoutDirection::leftToRight);
    const auto tabs = pickerTabs();
    // The index is the tab's place in the direction's order: the first of n tabs is segment 0 left
    // to right and n - 1 once reversed.
    m_picker->setSelectedSegment(std::size_t(std::find(tabs.begin(), tabs.end(), m_section) - tabs.begin()));
    // The segment index is looked up in pickerTabs() when pressed. That matches the labels as long
    // as the picker is rebuilt whenever the direction turns.
    m_picker->setAction([this](platform::Control& control) {
        const auto& picker = static_cast<platform::SegmentedControl&>(control);
        setSection(pickerTabs()[picker.selectedSegment()]);
    });
    addSubview(m_picker);
}

std::vector<AboutTab> HVSaverAboutContent::pickerTabs() const
{
    std::vector<AboutTab> tabs(aboutTabAllCases.begin(), aboutTabAllCases.end());
    // The picker always reads left to right; a right-to-left sheet reverses its list.
    if (environment().isRightToLeft())
        std::reverse(tabs.begin(), tabs.end());
    return tabs;
}

void HVSaverAboutContent::setSection(AboutTab section)
{
    if (section == m_section)
        return;
    // Stored before the picker and column are touched: buildColumn reads it, and a repeated call
    // with the same tab then ends at the test above.
    m_section = section;
    const auto tabs = pickerTabs();
    m_picker->setSelectedSegment(std::size_t(std::find(tabs.begin(), tabs.end(), section) - tabs.begin()));
    buildColumn();
    layout();
    // Back to the top of the new tab (the first display needs no scroll).
    setNeedsDisplay(true);
}

// Replaces the whole column for m_section; the items get their final frames only in layout, which
// callers must run afterwards.
void HVSaverAboutContent::buildColumn()
{
    // A new column is shown from its top.
    m_columnHeight = 0;
    m_column = std::make_shared<platform::View>();
    m_column->setIdentifier("about.column");
    // An empty view at the head of the column. layout gives it no height, but it counts as the
    // first item, so the visible content begins one columnSpacing below the top.
    auto anchor = std::make_shared<platform::View>();
    anchor->setIdentifier("about.top");
    m_column->addSubview(anchor);
    if (m_section == AboutTab::overview && m_fields.preview) {
        auto preview = std::make_shared<PreviewView>(*m_fields.preview);
        preview->setIdentifier(previewIdentifier);
        preview->setAccessibilityLabel(m_fields.strings.format("Default appearance of %@", { m_fields.name }));
        m_column->addSubview(preview);
    }
    // A tab without a loaded document still gets a column, with the wordmark in it.
    if (const auto document = m_fields.documents.find(m_section); document != m_fields.documents.end())
        m_column->addSubview(std::make_shared<AboutDocumentView>(document->second, m_fields.resources, m_fields.strings));
    // The maker's website as the linked glass wordmark: the same button, focus
    // ring and failure line as everywhere the brand links out.
    if (m_wordmark)
        HVLinkedWordmark::dismantleNSView(*m_wordmark);
    m_wordmark = linkedWordmark().makeNSView(wordmarkEnvironment(environment()));
    m_wordmark->setFrame(Rect { { 0, 0 }, wordmarkSize });
    // layout finds the wordmark by this identifier; under another one it would be given no height.
    m_wordmark->setIdentifier(wordmarkIdentifier);
    m_column->addSubview(m_wordmark);
    m_scroll->setDocumentView(m_column);
}

// Makes an equal value on each call, so the view created in buildColumn and the updates in
// viewEnvironmentDidChange share one configuration.
HVLinkedWordmark HVSaverAboutContent::linkedWordmark() const
{
    return HVLinkedWordmark(HVBrandLinkConfiguration(m_fields.strings.language(), nullptr), HVRainbowAuroraGlassConfiguration(7, 85),
        HVSkinMotion(true, true, false), true, { 12, 18, 12, 18 });
}

void HVSaverAboutContent::layout()
{
    // How far down the column the view is scrolled, kept across a resize.
    const double fromTop = m_columnHeight > 0
        ? std::max(0.0, m_columnHeight - m_scroll->scrollPoint().y - m_scroll->contentSize().height)
        : 0;
    const Rect b = bounds();
    const double width = std::max(0.0, b.width() - 2 * padding);
    // The upper edge still free; place() hangs a view below it and moves it down by the view's
    // height.
    double top = b.maxY() - padding;
    const auto place = [&](platform::View& view, double height) {
        view.setFrame({ b.minX() + padding, top - height, width, height });
        top -= height;
    };
    place(*m_name, static_cast<platform::TextView&>(*m_name).heightForWidth(width));
    top -= headerSpacing;
    place(*m_caption, static_cast<platform::TextView&>(*m_caption).heightForWidth(width));
    top -= sectionSpacing;
    place(*m_picker, pickerHeight);
    top -= sectionSpacing;
    // The scroll view takes what is left above the bottom padding, or no height when the header
    // and picker use it all up.
    place(*m_scroll, std::max(0.0, top - (b.minY() + padding)));

    // The column: every item as wide as the scroll view less the trailing
    // padding, stacked from the top 16 points apart.
    const double itemWidth = std::max(1.0, width - trailingPadding);
    // Right to left, the trailing side is the left one, so the items shift by the padding instead
    // of ending short of the right edge.
    const double leading = environment().isRightToLeft() ? trailingPadding : 0;
    std::vector<std::pair<platform::View*, Rect>> items;
    double height = 0;
    for (const auto& item : m_column->subviews()) {
        Rect frame { leading, 0, itemWidth, 0 };
        double above = 0;
        if (auto* preview = dynamic_cast<PreviewView*>(item.get())) {
            frame.size.height = preview->fittedSize(itemWidth).height;
        } else if (auto* document = dynamic_cast<AboutDocumentView*>(item.get())) {
            // Must run before the height is read, since the text's height depends on the width it
            // wraps to.
            document->layoutForWidth(itemWidth);
            frame.size.height = document->frame().height();
        } else if (item->identifier() == wordmarkIdentifier) {
            // Centred on the full width, not the item width: (512 - 240) / 2 puts it at 136.
            frame = { (width - wordmarkSize.width) / 2, 0, wordmarkSize.width, wordmarkSize.height };
            above = wordmarkTopPadding;
        }
        // With a preview 200 high and a document 300 high, the anchor is at 0, the preview at 16,
        // the document at 232, and the wordmark at 532 + 16 + 12 = 560, ending at 624.
        height += (items.empty() ? 0 : columnSpacing) + above;
        frame.origin.y = height; // distance from the top, turned around below
        height += frame.height();
        items.emplace_back(item.get(), frame);
    }
    // A column shorter than the visible area still starts at its top.
    height = std::max(height, m_scroll->contentSize().height);
    for (auto& [item, frame] : items) {
        // Turns a distance from the top into an upward y: in a column 624 high, the preview at 16
        // gets 624 - 16 - 200 = 408.
        frame.origin.y = height - frame.origin.y - frame.height();
        item->setFrame(frame);
    }
    m_column->setFrame({ 0, 0, width, height });
    // Stores the height after it was raised to the visible area, the same one the scroll point
    // refers to, so the next layout can recover the distance from the top.
    m_columnHeight = height;
    m_scroll->setDocumentView(m_column);
    // The inverse of fromTop above: with 624 high, 340 visible and 50 scrolled, y is 234, and the
    // next layout gets 624 - 234 - 340 = 50 back.
    m_scroll->scrollToPoint({ 0, height - m_scroll->contentSize().height - fromTop });
}

// Takes the place of the inherited resizing, so the children's frames come from layout alone.
void HVSaverAboutContent::resizeSubviewsWithOldSize(Size)
{
    layout();
}

void HVSaverAboutContent::viewEnvironmentDidChange()
{
    if (environment().isRightToLeft() != m_pickerRightToLeft) {
        buildPicker();
        // The new picker has no frame until this runs.
        layout();
    }
    if (m_wordmark)
        linkedWordmark().updateNSView(*m_wordmark, wordmarkEnvironment(environment()));
}

void HVSaverAboutContent::drawRect(Rect)
{
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return;
    platform::GraphicsStateSaver saver(*context);
    // Resolved at each drawing, so the colour matches the environment of that moment.
    context->setFillColor(platform::resolvedColor(platform::NamedColor::windowBackground, environment()));
    context->fillRect(bounds());
}

} // namespace hv
