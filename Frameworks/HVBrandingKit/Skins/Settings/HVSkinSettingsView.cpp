/*
 * Builds the skin settings form once and then keeps its controls in step with the preferences
 * model. The constructor lays out the rows through build() and adds observers for the stored value
 * and for the system's display options. A click edits the model through modifyValue and leaves the
 * other controls alone; both observers lead to syncFromModel(), which writes the model's state
 * into the controls and refreshes the preview. The preview is replaced only when its style differs
 * from the one last built. The observers hold a bare pointer to the view, so the destructor has to
 * remove them.
 */
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinSettingsView.h"

#include "Frameworks/HVBrandingKit/Shared/HVSettingsColumn.h"
#include "Frameworks/HVBrandingKit/Shared/HVTintshellStrings.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinSurface.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinWell.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/UI/AutoresizingMask.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NamedColor.h"
#include "Platform/UI/PopUpButton.h"
#include "Platform/UI/ScrollView.h"

#include <algorithm>

namespace hv {

namespace {

// In points. A 42-point well centred in the 90-point preview leaves (90 - 42) / 2 = 24 above and
// below, the same as the margin at its sides.
constexpr double previewHeight = 90;
constexpr double wellHeight = 42;
constexpr double wellMargin = 24;

// The menu position is used as an index into HVSkinFamilyCases::allCases(), so the titles must
// stand in the order of those cases. A new family needs its title at the matching place.
constexpr const char* familyTitles[] { "Chrome", "Rainbow", "Aurora Rainbow", "Brushed Metal" };
// Bound in the same way to the order of HVSkinAppearanceCases::allCases().
constexpr const char* appearanceTitles[] { "Follow System", "Light", "Dark" };

// Gives the menu position of a value, the reverse of the lookup in the pickers' actions. A value
// that is not among the cases gives their count, one past the last position.
template<typename Cases>
std::int64_t indexOf(const Cases& cases, typename Cases::value_type value)
{
    return std::ranges::find(cases, value) - cases.begin();
}

std::shared_ptr<platform::Label> whiteLabel(const std::string& text, std::optional<platform::Font> font)
{
    auto label = platform::Label::labelWithString(text);
    // The font has to be set before sizeToFit(), which measures the text in it; PreviewRow later
    // places the labels by that size.
    label->setFont(std::move(font));
    label->setTextColor(platform::Color::white());
    label->sizeToFit();
    return label;
}

// The well's content: "Preview" at the leading edge, the sample number at
// the trailing edge, centred vertically.
class PreviewRow final : public platform::View {
public:
    explicit PreviewRow(const std::string& title)
        : m_title(whiteLabel(title, platform::Font::systemFont(13)))
        , m_sample(whiteLabel("12,345", platform::Font::monospacedDigitSystemFont(13)))
    {
        addSubview(m_title);
        addSubview(m_sample);
    }

    // The labels keep their own size and only their origins are set, so a resize and a change of
    // reading direction need the same work.
    void resizeSubviewsWithOldSize(platform::Size) override { layoutRow(); }
    void viewEnvironmentDidChange() override { layoutRow(); }

private:
    void layoutRow()
    {
        const auto area = bounds();
        const auto title = m_title->frame().size, sample = m_sample->frame().size;
        const bool rightToLeft = environment().isRightToLeft();
        // With a row 300 wide and a sample 45 wide, the sample starts at 300 - 45 = 255 and the
        // title at 0. Right to left, the sample starts at 0 and the title ends at 300.
        m_title->setFrameOrigin({ rightToLeft ? area.width() - title.width : 0, (area.height() - title.height) / 2 });
        m_sample->setFrameOrigin({ rightToLeft ? 0 : area.width() - sample.width, (area.height() - sample.height) / 2 });
    }

    std::shared_ptr<platform::Label> m_title;
    std::shared_ptr<platform::Label> m_sample;
};

} // namespace

HVSkinSettingsView::HVSkinSettingsView(HVSkinPreferencesModel& model, std::shared_ptr<platform::View> additionalControls,
    platform::Rect frame)
    : View(frame)
    , m_model(model)
    , m_additionalControls(std::move(additionalControls))
    , m_accommodations { {
          { "Increase contrast", "tintshell.increaseContrast", &HVSkinPreferences::increaseContrast, &HVSkinDisplayOptions::increaseContrast, {}, {} },
          { "Reduce transparency", "tintshell.reduceTransparency", &HVSkinPreferences::reduceTransparency,
              &HVSkinDisplayOptions::reduceTransparency, {}, {} },
          { "Reduce motion", "tintshell.reduceMotion", &HVSkinPreferences::reduceMotion, &HVSkinDisplayOptions::reduceMotion, {}, {} },
      } }
{
    // Comes before the observers are added, because syncFromModel() uses controls that exist only
    // after build().
    build();
    m_valueToken = m_model.valuePublisher().add([this](const HVSkinPreferences&) { syncFromModel(); });
    m_systemToken = m_model.systemPublisher().add([this](const HVSkinDisplayOptions&) { syncFromModel(); });
}

HVSkinSettingsView::~HVSkinSettingsView()
{
    // Both callbacks capture this, and the model lives longer than the view, so a callback left
    // behind would run on a destroyed view.
    m_model.valuePublisher().remove(m_valueToken);
    m_model.systemPublisher().remove(m_systemToken);
}

void HVSkinSettingsView::build()
{
    const HVTintshellStrings strings;
    auto document = std::make_shared<platform::View>();
    // The column is kept as a member because viewEnvironmentDidChange() places the rows again. It
    // works on the document view, which the scroll view takes over below.
    m_column = std::make_unique<HVSettingsColumn>(*document, bounds().width(), 18, 14);
    auto& column = *m_column;
    const double width = column.contentWidth();

    // Makes one labelled pop-up row. The title serves as the visible label and as the
    // accessibility label, and apply turns the chosen position into a change of the preferences.
    const auto picker = [&](const char* title, const char* identifier, const auto& titles, auto apply) {
        auto label = platform::Label::labelWithString(strings.text(title));
        label->sizeToFit();
        auto popUp = std::make_shared<platform::PopUpButton>();
        for (const char* item : titles)
            popUp->addItemWithTitle(strings.text(item));
        popUp->setIdentifier(identifier);
        popUp->setAccessibilityLabel(strings.text(title));
        HVSettingsColumn::fitPopUp(*popUp);
        // The action captures apply by value, since it runs long after this function has returned.
        popUp->setAction([this, apply](platform::Control& control) {
            const auto index = static_cast<platform::PopUpButton&>(control).indexOfSelectedItem();
            m_model.modifyValue([&](HVSkinPreferences& value) { apply(value, index); });
        });
        column.addRow({ label, popUp });
        return popUp;
    };
    m_family = picker("Skin", "tintshell.family", familyTitles, [](HVSkinPreferences& value, std::int64_t index) {
        const auto& cases = HVSkinFamilyCases::allCases();
        // A pop-up with no selection or a position beyond the cases leaves the family as it was,
        // so the array is never read out of range.
        if (index >= 0 && index < std::int64_t(cases.size()))
            value.selection.family = cases[std::size_t(index)];
    });
    m_appearance = picker("Appearance", "tintshell.appearance", appearanceTitles, [](HVSkinPreferences& value, std::int64_t index) {
        const auto& cases = HVSkinAppearanceCases::allCases();
        if (index >= 0 && index < std::int64_t(cases.size()))
            value.selection.appearance = cases[std::size_t(index)];
    });

    // Stays empty here. The syncFromModel() call at the end fills it, once the column is finished,
    // because rebuildPreview() sizes its content from these bounds.
    m_preview = std::make_shared<platform::View>();
    m_preview->setAccessibilityElement(false);
    column.add(m_preview, previewHeight);
    column.add(HVSettingsColumn::note(strings.text("Changes are saved immediately and shown in the game window."),
                   platform::Font::systemFont(12), width));

    m_animateAurora = platform::Button::checkbox(strings.text("Animate Aurora"), [this](platform::Control& control) {
        const bool on = static_cast<platform::Button&>(control).state() == platform::ControlStateValue::on;
        m_model.modifyValue([on](HVSkinPreferences& value) { value.animateAurora = on; });
    });
    m_animateAurora->setIdentifier("tintshell.animateAurora");
    column.addRow({ m_animateAurora });
    column.add(HVSettingsColumn::note(
                   strings.text("Aurora moves while the app is frontmost and its window is visible, including while paused."),
                   platform::Font::systemFont(10), width));
    column.addDivider();
    if (m_additionalControls) {
        // The host's view goes in at the height its frame has now, so it should be sized before it
        // is handed over.
        column.add(m_additionalControls, m_additionalControls->frame().height());
        column.addDivider();
    }
    auto heading = platform::Label::labelWithString(strings.text("Display accommodations"));
    heading->setFont(platform::Font::boldSystemFont(13));
    heading->sizeToFit();
    column.addRow({ heading });
    for (auto& row : m_accommodations) {
        // The action keeps a reference to the row, which stays valid because the rows live in a
        // fixed array inside this view.
        row.toggle = platform::Button::checkbox(strings.text(row.title), [this, &row](platform::Control&) { accommodationClicked(row); });
        row.toggle->setIdentifier(row.identifier);
        row.note = platform::Label::labelWithString(strings.text("Enabled by macOS"));
        row.note->setFont(platform::Font::systemFont(10));
        row.note->setTextColor(platform::NamedColor::secondaryLabel);
        row.note->sizeToFit();
        // The note is made for each row up front; syncFromModel() shows it only while the system
        // demands that option.
        column.addRow({ row.toggle }, row.note);
    }
    column.add(HVSettingsColumn::note(
                   strings.text("macOS settings always take precedence. These controls add accommodations for this game."),
                   platform::Font::systemFont(10), width));
    column.finish(bounds().height());

    m_scroll = std::make_shared<platform::ScrollView>(bounds());
    m_scroll->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
    m_scroll->setDocumentView(document);
    addSubview(m_scroll);
    // Gives the controls their first states and builds the first preview.
    syncFromModel();
}

void HVSkinSettingsView::viewEnvironmentDidChange()
{
    // Rows are placed again for a new reading direction, and the preview is rebuilt if the colour
    // scheme changes its style.
    m_column->place();
    rebuildPreview();
}

HVSkinStyle HVSkinSettingsView::previewStyle() const
{
    return m_model.style(colorScheme() == platform::ColorScheme::dark);
}

void HVSkinSettingsView::rebuildPreview()
{
    // Called after model and environment changes alike, so the comparison keeps unrelated ones
    // from replacing the views. On the first call m_previewShows is empty and equals no style, so
    // the preview is built.
    const auto style = previewStyle();
    if (style == m_previewShows)
        return;
    m_previewShows = style;
    // Loops over a copy, since removing a view from its parent changes the list being walked.
    for (const auto& old : std::vector(m_preview->subviews()))
        old->removeFromSuperview();
    // The well is added after the surface and so lies over it. In an area 400 wide it gets 400 - 2
    // * 24 = 352; below 48 the width stops at 0 instead of turning negative.
    const auto area = m_preview->bounds();
    // Still: the preview never moves, and it takes no clicks.
    auto surface = std::make_shared<HVSkinSurface>(style, 1, 12, 12, HVSkinMotion(false, true, false), HVSkinWindowBackground::none(), area);
    m_preview->addSubview(surface);
    auto row = std::make_shared<PreviewRow>(HVTintshellStrings().text("Preview"));
    auto well = std::make_shared<HVSkinWell>(style, 3, platform::DirectionalEdgeInsets { 8, 14, 8, 14 }, false, row,
        platform::Rect { wellMargin, (area.height() - wellHeight) / 2, std::max(0.0, area.width() - 2 * wellMargin), wellHeight });
    // Places the two labels at once, now that the well has been built around the row.
    row->resizeSubviewsWithOldSize({});
    m_preview->addSubview(well);
}

void HVSkinSettingsView::syncFromModel()
{
    const auto& value = m_model.value();
    m_family->selectItemAtIndex(indexOf(HVSkinFamilyCases::allCases(), value.selection.family));
    m_appearance->selectItemAtIndex(indexOf(HVSkinAppearanceCases::allCases(), value.selection.appearance));
    // The display options in force are read from display(), while the rows below ask system()
    // alone, because only the system's own setting locks a row.
    const auto inForce = m_model.display();
    m_animateAurora->setState(value.animateAurora ? platform::ControlStateValue::on : platform::ControlStateValue::off);
    // The box shows the stored choice even while disabled, so the choice is still there when
    // Aurora Rainbow is picked again or the last of the three accommodations ends.
    m_animateAurora->setEnabled(value.selection.family == HVSkinFamily::auroraRainbow && !inForce.reduceMotion && !inForce.increaseContrast
        && !inForce.reduceTransparency);
    for (auto& row : m_accommodations) {
        const bool required = m_model.system().*row.system;
        // With the system option on and the stored flag off, the box is checked, disabled and has
        // its note. The stored flag is not touched, so the box goes back to unchecked when the
        // system option ends.
        row.toggle->setState(required || value.*row.flag ? platform::ControlStateValue::on : platform::ControlStateValue::off);
        row.toggle->setEnabled(!required);
        row.note->setHidden(!required);
    }
    rebuildPreview();
    setNeedsDisplay(true);
}

void HVSkinSettingsView::accommodationClicked(Accommodation& row)
{
    // The click may already have flipped the box, so syncFromModel() puts its state back.
    if (m_model.system().*row.system) {
        // The system's setting holds: the click changes nothing.
        syncFromModel();
        return;
    }
    // The new state is read before the model changes, because an observer may rewrite the box
    // during modifyValue.
    const bool on = row.toggle->state() == platform::ControlStateValue::on;
    const auto flag = row.flag;
    m_model.modifyValue([on, flag](HVSkinPreferences& value) { value.*flag = on; });
}

} // namespace hv
