/*
 * Lays out a settings pane with a tab picker on top, the current tab in a box in the middle, and
 * the restore and done buttons along the bottom. The picker's action leads to selectTab, which
 * records the index and has showTab fill the box with a newly made view. The skins tab edits the
 * model directly, while the other two wrap views the host supplied. Layout must run before
 * showTab, because the new view takes its size from the box.
 */
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinSettingsTabs.h"

#include "Frameworks/HVBrandingKit/Shared/HVSettingsColumn.h"
#include "Frameworks/HVBrandingKit/Shared/HVTintshellStrings.h"
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinPreferencesModel.h"
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinSettingsView.h"
#include "Platform/UI/AutoresizingMask.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/PopUpButton.h"
#include "Platform/UI/ScrollView.h"

#include <algorithm>

namespace hv {

namespace {

constexpr double spacing = 16;
constexpr double padding = 18;

// A host's view in a vertical scroll view, padded on every side.
std::shared_ptr<platform::View> scrolling(const std::shared_ptr<platform::View>& content, const platform::Rect& area)
{
    auto scroll = std::make_shared<platform::ScrollView>(area);
    if (!content)
        return scroll;
    // At least as high as the visible area, so short content still starts at the top. With y
    // upwards, content 100 high in an area of 300 sits at 300 − 18 − 100 = 182; content 400 high
    // makes the document 436 and sits at 18.
    auto document = std::make_shared<platform::View>(platform::Rect { 0, 0, area.width(),
        std::max(area.height(), content->frame().height() + 2 * padding) });
    const auto size = document->frame().size;
    // The host's view is reused while its wrapper is made anew each time, so it first leaves the
    // document view of an earlier showing.
    content->removeFromSuperview();
    content->setFrame({ padding, size.height - padding - content->frame().height(), size.width - 2 * padding, content->frame().height() });
    document->addSubview(content);
    scroll->setDocumentView(document);
    return scroll;
}

} // namespace

// The model is kept by reference and must outlive this view. The callbacks and the host's sounds
// and other views may be empty.
HVSkinSettingsTabs::HVSkinSettingsTabs(HVSkinPreferencesModel& model, std::function<void()> reset, std::function<void()> done,
    std::shared_ptr<platform::View> skins, std::shared_ptr<platform::View> sounds, std::shared_ptr<platform::View> other,
    platform::Rect frame)
    : View(frame)
    , m_model(model)
    , m_reset(std::move(reset))
    , m_done(std::move(done))
    , m_skins(std::move(skins))
    , m_sounds(std::move(sounds))
    , m_other(std::move(other))
{
    const HVTintshellStrings strings;
    m_picker = std::make_shared<platform::PopUpButton>();
    for (const char* title : { "Skins", "Sounds", "Other" })
        m_picker->addItemWithTitle(strings.text(title));
    m_picker->setIdentifier("tintshell.tabs");
    m_picker->setAccessibilityLabel(strings.text("Settings tabs"));
    HVSettingsColumn::fitPopUp(*m_picker);
    // The clamp keeps the index within the three tabs: a negative one, as for no selection, shows
    // the first.
    m_picker->setAction([this](platform::Control& control) {
        selectTab(int(std::clamp<std::int64_t>(static_cast<platform::PopUpButton&>(control).indexOfSelectedItem(), 0, 2)));
    });
    m_box = std::make_shared<platform::View>();
    // The model is reset before the host's callback runs, so the callback already finds the
    // defaults in it.
    m_restore = platform::Button::pushButton(strings.text("Restore to Defaults"), [this](platform::Control&) {
        m_model.reset();
        if (m_reset)
            m_reset();
    });
    m_restore->setIdentifier("tintshell.restoreDefaults");
    m_doneButton = platform::Button::pushButton(strings.text("Done"), [this](platform::Control&) {
        if (m_done)
            m_done();
    });
    m_doneButton->setIdentifier("tintshell.done");
    // Return presses this button; cancelOperation runs the same callback.
    m_doneButton->setKeyEquivalent(platform::Button::returnKeyEquivalent);
    for (const auto& view : { std::static_pointer_cast<platform::View>(m_picker), m_box, std::static_pointer_cast<platform::View>(m_restore),
             std::static_pointer_cast<platform::View>(m_doneButton) })
        addSubview(view);
    layoutPane();
    showTab();
}

HVSkinSettingsTabs::~HVSkinSettingsTabs() = default;

void HVSkinSettingsTabs::layoutPane()
{
    const auto area = bounds();
    const auto picker = m_picker->frame().size;
    const auto restore = m_restore->frame().size;
    const auto done = m_doneButton->frame().size;
    const bool rightToLeft = environment().isRightToLeft();
    // The picker is centred at the top edge. The buttons stand at y = 0, restore on the leading
    // side and done on the trailing one, so they swap when the reading direction does.
    m_picker->setFrameOrigin({ (area.width() - picker.width) / 2, area.maxY() - picker.height });
    m_restore->setFrameOrigin({ rightToLeft ? area.width() - restore.width : 0, 0 });
    m_doneButton->setFrameOrigin({ rightToLeft ? 0 : area.width() - done.width, 0 });
    // The taller button sets where the box starts. With buttons 30 high, a picker of 24 and an
    // area of 400, the box starts at 46 and is 400 − 24 − 16 − 46 = 314 high; in a very low pane
    // its height stops at 0.
    const double bottom = std::max(restore.height, done.height) + spacing;
    m_box->setFrame({ 0, bottom, area.width(), std::max(0.0, area.height() - picker.height - spacing - bottom) });
}

void HVSkinSettingsTabs::resizeSubviewsWithOldSize(platform::Size oldSize)
{
    View::resizeSubviewsWithOldSize(oldSize);
    layoutPane();
    // The tab is rebuilt rather than only stretched, because scrolling() computes the document's
    // height and the content's position for one particular area.
    showTab();
}

void HVSkinSettingsTabs::viewEnvironmentDidChange()
{
    // A change of direction only moves the buttons; the box's size does not depend on it, so the
    // tab is not rebuilt.
    layoutPane();
}

void HVSkinSettingsTabs::selectTab(int tab)
{
    m_tab = tab;
    // Keeps the picker in step when the tab is chosen from code rather than by the picker itself.
    m_picker->selectItemAtIndex(tab);
    showTab();
}

void HVSkinSettingsTabs::showTab()
{
    // Loops over a copy, since each removal changes the box's own list.
    for (const auto& old : std::vector(m_box->subviews()))
        old->removeFromSuperview();
    const platform::Rect area { 0, 0, m_box->frame().width(), m_box->frame().height() };
    std::shared_ptr<platform::View> content;
    // The numbers follow the order of the picker's titles: 0 skins, 1 sounds, anything else other.
    if (m_tab == 0)
        content = std::make_shared<HVSkinSettingsView>(m_model, m_skins, area);
    else
        content = scrolling(m_tab == 1 ? m_sounds : m_other, area);
    content->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
    m_box->addSubview(content);
}

HVSkinSettingsView* HVSkinSettingsTabs::skinSettingsView() const
{
    if (m_box->subviews().empty())
        return nullptr;
    // Null on the sounds and other tabs, where the box holds a scroll view. The pointer is good
    // only until showTab next replaces the view, which a resize also does.
    return dynamic_cast<HVSkinSettingsView*>(m_box->subviews().front().get());
}

bool HVSkinSettingsTabs::cancelOperation()
{
    if (m_done)
        m_done();
    // Reports the operation as handled even when there is no callback to run.
    return true;
}

} // namespace hv
