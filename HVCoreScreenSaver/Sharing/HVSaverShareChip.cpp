/*
 * Runs a share button whose popover lets the user tick a movie, a thumbnail and a product link and
 * then share them. Presses, checkboxes, the popover's closing and news about destinations each
 * change a field and then call evaluate(), which brings the popover in line with the fields. Chips
 * come from make(), because the callbacks need a shared owner to refer to weakly. The popover's
 * rows are built at the first opening and kept, while the skin control is rebuilt whenever
 * followLanguage() finds a new language.
 */
#include "HVCoreScreenSaver/Sharing/HVSaverShareChip.h"

#include "Frameworks/HVBrandingKit/Skins/HVSkinControlRun.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinStyle.h"
#include "HVBuildSettings.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Popover.h"

namespace hv {

namespace {

constexpr std::string_view makerPrefix = "hV ";
// The width left for rows once both side paddings are taken off; measuring and placing must both
// use it.
constexpr double innerWidth = HVSaverShareChip::popoverWidth - 2 * HVSaverShareChip::popoverPadding;

std::shared_ptr<platform::Label> makeNote(std::optional<platform::Font> font, std::optional<platform::DynamicColor> color)
{
    auto label = platform::Label::wrappingLabelWithString({});
    label->setFont(std::move(font));
    if (color)
        label->setTextColor(*color);
    return label;
}

void setText(platform::Label& label, std::string text)
{
    label.setStringValue(text);
    label.setAccessibilityLabel(std::move(text));
}

// Sets a row to the stack's width and the height its content needs there.
double fitRow(platform::Control& row)
{
    // The width is set before measuring because a wrapping label's height depends on it. The old
    // height is only carried along until the new one is known.
    row.setFrameSize({ innerWidth, row.frame().height() });
    const double height = row.intrinsicContentSize().height;
    row.setFrameSize({ innerWidth, height });
    return height;
}

} // namespace

std::shared_ptr<HVSaverShareChip> HVSaverShareChip::make(HVSaverContext context, std::optional<HVSaverMarketing> media,
    std::shared_ptr<platform::SharingServiceRegistry> registry)
{
    std::shared_ptr<HVSaverShareChip> chip(new HVSaverShareChip(std::move(context), std::move(media), std::move(registry)));
    // build() cannot run in the constructor: weak_from_this() is empty until a shared_ptr owns the
    // chip, and every callback would then do nothing.
    chip->build();
    return chip;
}

HVSaverShareChip::HVSaverShareChip(HVSaverContext context, std::optional<HVSaverMarketing> media, std::shared_ptr<platform::SharingServiceRegistry> registry)
    : m_context(std::move(context))
    , m_media(std::move(media))
    , m_registry(registry ? std::move(registry) : platform::SharingServiceRegistry::desktop())
    , m_popover(std::make_shared<platform::Popover>())
{
}

HVSaverShareChip::~HVSaverShareChip()
{
    // The popover is shared and may outlive the chip, so its close callback is taken away.
    m_popover->setOnDidClose({});
}

void HVSaverShareChip::build()
{
    // The chip owns the popover and the popover owns this callback, so a strong pointer here would
    // form a cycle and the chip would never be freed.
    std::weak_ptr<platform::Object> weakChip = weak_from_this();
    auto withChip = [weakChip](auto action) {
        return [weakChip, action] {
            if (auto chip = weakChip.lock())
                action(static_cast<HVSaverShareChip&>(*chip));
        };
    };
    makeRun();

    m_popover->setBehavior(platform::PopoverBehavior::transient);
    // A click outside dismisses the popover: the state follows.
    m_popover->setOnDidClose(withChip([](HVSaverShareChip& chip) {
        chip.m_showing = false;
        chip.evaluate();
    }));
    // The coordinator and the button are made once and only updated later. The button must exist
    // before makePopoverContent() adds it as a row.
    const HVNativeMarketingShare share = nativeShare();
    m_coordinator = share.makeCoordinator();
    m_share = share.makeNSView(m_coordinator);
}

void HVSaverShareChip::makeRun()
{
    // On a language change the old run has to leave the view first, or both would be drawn.
    if (m_run)
        m_run->removeFromSuperview();
    // Remembers which language the control's texts are in, for followLanguage() to compare with.
    m_language = m_context.language();
    std::weak_ptr<platform::Object> weakChip = weak_from_this();
    HVSkinControl control("options.share", "square.and.arrow.up", text("share", "Share…"), text("help", "Share this screen saver"), true,
        [weakChip] {
            if (auto chip = weakChip.lock())
                static_cast<HVSaverShareChip&>(*chip).toggleShowing();
        });
    HVSkinStyle style(HVSkinFinish::blackChrome, false, false, std::nullopt, HVSkinWellTone::deep);
    m_run = std::make_shared<HVSkinControlRun>(style, 1, std::vector<HVSkinControl> { std::move(control) });
    // The chip takes its size from the run, which may differ when the label is in another
    // language.
    setFrameSize(m_run->frame().size);
    addSubview(m_run);
}

void HVSaverShareChip::followLanguage()
{
    if (m_context.language() == m_language)
        return;
    makeRun();
    // An open popover needs its texts rewritten and has to be anchored to the new run. A closed
    // one can wait, since evaluate() sets all its texts on opening.
    if (m_showing)
        evaluate();
}

void HVSaverShareChip::toggleShowing()
{
    m_showing = !m_showing;
    evaluate();
}

std::string HVSaverShareChip::displayName() const
{
    const std::string& name = m_context.name();
    // The prefix includes its space: "Ice" becomes "hV Ice", "hV Ice" stays, and "hVIce" becomes
    // "hV hVIce". The result is both the popover's title and the subject of the share.
    return name.starts_with(makerPrefix) ? name : std::string(makerPrefix) + name;
}

std::optional<platform::URL> HVSaverShareChip::makerProductPage(std::string_view website)
{
    const auto separator = website.find("://");
    if (separator == std::string_view::npos)
        return std::nullopt;
    const auto authorityEnd = website.find_first_of("/?#", separator + 3);
    return platform::URL::parse(std::string(website.substr(0, authorityEnd)) + "/mac/screensavers/");
}

platform::URL HVSaverShareChip::productURL() const
{
    if (m_media)
        return m_media->productURL;
    // The build checks MakerWebsiteURL is an https address with a host, so
    // the page always forms.
    static const platform::URL page = *makerProductPage(build::MakerWebsiteURL);
    return page;
}

std::vector<platform::URL> HVSaverShareChip::items() const
{
    // The order is fixed as movie, thumbnail, link. Without media only the link can be listed, so
    // clearing its checkbox then leaves the list empty and disables the share button.
    std::vector<platform::URL> list;
    if (m_media && m_movieSelected)
        list.push_back(m_media->movie);
    if (m_media && m_thumbnailSelected)
        list.push_back(m_media->thumbnail);
    if (m_linkSelected)
        list.push_back(productURL());
    return list;
}

std::string HVSaverShareChip::text(std::string_view key, std::string_view defaultText) const
{
    return m_context.text(key, defaultText, "Sharing");
}

HVNativeMarketingShare HVSaverShareChip::nativeShare()
{
    std::weak_ptr<platform::Object> weakChip = weak_from_this();
    // Called when a picker has filtered its services. The answer stays in m_unavailable until
    // another picker reports, so the note about missing destinations remains visible between
    // presses.
    auto availability = [weakChip](bool unavailable) {
        if (auto chip = weakChip.lock()) {
            auto& self = static_cast<HVSaverShareChip&>(*chip);
            self.m_unavailable = unavailable;
            self.evaluate();
        }
    };
    // A snapshot: items and subject are fixed here, so evaluate() asks for a new one after each
    // change.
    return { text("share", "Share…"), items(), displayName(), m_context.bundle(), std::move(availability), m_registry };
}

void HVSaverShareChip::makePopoverContent()
{
    // The height starts at 0 because only layoutPopoverContent() knows it, once the texts are set.
    m_content = std::make_shared<platform::View>(platform::Rect { 0, 0, popoverWidth, 0 });
    m_content->setIdentifier("sharing.popover");
    m_title = makeNote(platform::Font::boldSystemFont(13), std::nullopt);
    m_subtitle = makeNote(platform::Font::systemFont(13), platform::NamedColor::secondaryLabel);
    m_unavailableNote = makeNote(platform::Font::systemFont(12), std::nullopt);
    m_noDestinationsNote = makeNote(platform::Font::systemFont(12), std::nullopt);
    m_footnote = makeNote(platform::Font::systemFont(10), platform::NamedColor::secondaryLabel);
    std::weak_ptr<platform::Object> weakChip = weak_from_this();
    // One maker serves all three checkboxes: the member pointer tells each which selection field
    // to write. The field, not the button, holds the choice that items() reads.
    auto checkbox = [&](const char* identifier, bool HVSaverShareChip::* selection) {
        auto box = platform::Button::checkbox({}, [weakChip, selection](platform::Control& sender) {
            if (auto chip = weakChip.lock()) {
                auto& self = static_cast<HVSaverShareChip&>(*chip);
                self.*selection = static_cast<platform::Button&>(sender).state() == platform::ControlStateValue::on;
                self.evaluate();
            }
        });
        box->setIdentifier(identifier);
        return box;
    };
    m_movie = checkbox("sharing.movie", &HVSaverShareChip::m_movieSelected);
    m_thumbnail = checkbox("sharing.thumbnail", &HVSaverShareChip::m_thumbnailSelected);
    m_link = checkbox("sharing.link", &HVSaverShareChip::m_linkSelected);
    // This puts the views in the same order as the rows in layoutPopoverContent(), so the two
    // lists should change together.
    for (const auto& row : std::initializer_list<std::shared_ptr<platform::View>> { m_title, m_subtitle, m_movie, m_thumbnail, m_link,
             m_unavailableNote, m_share, m_noDestinationsNote, m_footnote })
        m_content->addSubview(row);
    m_popover->setContentView(m_content);
}

void HVSaverShareChip::evaluate()
{
    if (!m_showing) {
        // The close callback calls evaluate() as well, and this test spares a popover that is no
        // longer shown a second close.
        if (m_popover->isShown())
            m_popover->close();
        return;
    }
    if (!m_content)
        makePopoverContent();
    // The popover reads in the saver's language whatever the window's: its
    // rows, checkboxes and notes set from the leading edge of that direction.
    m_content->setEnvironmentOverrides({
        .layoutDirection = m_context.isRightToLeft() ? platform::LayoutDirection::rightToLeft : platform::LayoutDirection::leftToRight,
        .locale = m_context.locale(),
    });
    const auto on = [](bool selected) { return selected ? platform::ControlStateValue::on : platform::ControlStateValue::off; };
    setText(*m_title, displayName());
    setText(*m_subtitle, text("choose", "Choose what to share"));
    const std::pair<platform::Button*, std::string> boxes[] {
        { m_movie.get(), text("movie", "Movie · 14.5 seconds") },
        { m_thumbnail.get(), text("thumbnail", "Thumbnail image") },
        { m_link.get(), text("link", "Product link") },
    };
    for (const auto& [box, title] : boxes)
        box->setTitle(title);
    // Without media a checkbox keeps showing its stored choice while disabled. items() checks for
    // media itself, so a ticked but disabled box adds nothing.
    m_movie->setState(on(m_movieSelected));
    m_thumbnail->setState(on(m_thumbnailSelected));
    m_link->setState(on(m_linkSelected));
    m_movie->setEnabled(m_media.has_value());
    m_thumbnail->setEnabled(m_media.has_value());
    setText(*m_unavailableNote, text("unavailable", "The sharing movie and image are unavailable. You can still share the product link."));
    m_unavailableNote->setHidden(m_media.has_value());
    setText(*m_noDestinationsNote, text("noDestinations", "No sharing destinations are available in this host."));
    m_noDestinationsNote->setHidden(!m_unavailable);
    setText(*m_footnote, text("destinations", "Available destinations depend on the selected items and your Mac’s sharing services."));
    // Passes the current selection to the coordinator, so the next press shares what is ticked
    // now.
    nativeShare().updateNSView(*m_share, *m_coordinator);
    // Layout comes after the texts and hidden flags, which decide the row heights and which rows
    // count, and before show(), so the popover opens at its final size.
    layoutPopoverContent();
    m_popover->show(m_run->bounds(), *m_run, platform::RectEdge::minY);
}

void HVSaverShareChip::layoutPopoverContent()
{
    // Rows from the top, 14 points apart, inside 18 points of padding; hidden
    // rows take no room.
    struct Row {
        platform::Control* view;
        double height;
    };
    std::vector<Row> rows;
    for (platform::Control* row : std::initializer_list<platform::Control*> { m_title.get(), m_subtitle.get(), m_movie.get(), m_thumbnail.get(),
             m_link.get(), m_unavailableNote.get(), m_share.get(), m_noDestinationsNote.get(), m_footnote.get() }) {
        if (row->isHidden())
            continue;
        // The share button has a fixed height; the other rows are measured at the inner width, so
        // a longer translation makes the popover taller.
        const double height = row == m_share.get() ? HVNativeMarketingShare::sizeThatFits(innerWidth).height : fitRow(*row);
        rows.push_back({ row, height });
    }
    double total = 2 * popoverPadding;
    for (const Row& row : rows)
        total += row.height;
    // Gaps lie only between rows, one fewer than the rows. The empty case is handled apart because
    // size() - 1 would wrap around to a huge unsigned number.
    total += rowSpacing * double(rows.empty() ? 0 : rows.size() - 1);
    m_content->setFrameSize({ popoverWidth, total });
    // The y axis points up here, so rows are placed from the top edge downward. Rows of 20 and 32
    // give a total of 36 + 52 + 14 = 102: the first spans 64 to 84 and the second 18 to 50, which
    // leaves exactly the bottom padding.
    double top = total - popoverPadding;
    for (const Row& row : rows) {
        row.view->setFrame({ popoverPadding, top - row.height, innerWidth, row.height });
        top -= row.height + rowSpacing;
    }
}

} // namespace hv
