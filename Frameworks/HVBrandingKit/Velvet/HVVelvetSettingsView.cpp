/*
 * Builds the velvet settings rows and keeps the picker and preview in step with the model. A pick
 * travels one way, from the picker's index to a tag to select() in the model. The model's
 * observers then bring the result back through syncFromModel(), which also catches changes made
 * elsewhere. The picker shows titles and the model knows tags, so the two are joined by position
 * alone.
 */
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetSettingsView.h"

#include "Frameworks/HVBrandingKit/Shared/HVSettingsColumn.h"
#include "Frameworks/HVBrandingKit/Shared/HVTintshellStrings.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetPreferencesModel.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetSurface.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PopUpButton.h"

#include <string>
#include <vector>

namespace hv {

namespace {

// The options' tags in picker order: "random", then every material.
std::vector<std::string> optionTags()
{
    // This order must match the order in which the constructor adds the picker's titles, or a pick
    // would select a different material.
    std::vector<std::string> tags { HVVelvetPreferencesModel::randomSelection };
    for (const auto material : HVVelvetMaterialCases::allCases())
        tags.push_back(rawValue(material));
    return tags;
}

} // namespace

HVVelvetSettingsView::HVVelvetSettingsView(HVVelvetPreferencesModel& model, bool increaseContrast, platform::Rect frame)
    : View(frame)
    , m_model(model)
    , m_increaseContrast(increaseContrast)
    , m_column(std::make_unique<HVSettingsColumn>(*this, frame.width(), 0, 10))
{
    const HVTintshellStrings strings;
    auto& column = *m_column;
    auto heading = platform::Label::labelWithString(strings.text("Playfield Velvet"));
    heading->setFont(platform::Font::boldSystemFont(13));
    heading->sizeToFit();
    column.addRow({ heading });

    auto label = platform::Label::labelWithString(strings.text("Velvet material"));
    label->sizeToFit();
    m_picker = std::make_shared<platform::PopUpButton>();
    m_picker->addItemWithTitle(strings.text("Random"));
    // Follows the "Random" title with the materials in the same order as optionTags().
    for (const auto material : HVVelvetMaterialCases::allCases())
        m_picker->addItemWithTitle(strings.text(displayNameKey(material)));
    m_picker->setIdentifier("tintshell.velvetColor");
    m_picker->setAccessibilityLabel(strings.text("Velvet material"));
    HVSettingsColumn::fitPopUp(*m_picker);
    m_picker->setAction([this](platform::Control& control) {
        const auto tags = optionTags();
        const auto index = static_cast<platform::PopUpButton&>(control).indexOfSelectedItem();
        // An index with no tag behind it is ignored, so the model keeps its selection.
        if (index >= 0 && index < std::int64_t(tags.size()))
            m_model.select(tags[std::size_t(index)]);
    });
    column.addRow({ label, m_picker });

    // The preview holds still: its reduce-motion override is set.
    m_preview = std::make_shared<HVVelvetSurface>([this] { return m_model.choice(); }, increaseContrast, true);
    column.add(m_preview, previewHeight);
    column.add(HVSettingsColumn::note(strings.text("Materials change immediately without starting a new game. Random keeps one of the "
                                                   "original rainbow colors for this launch."),
        platform::Font::systemFont(10), column.contentWidth()));
    column.finish();
    m_preview->setClipCornerRadius(6);

    // One pick can change up to three values, each announced separately. Watching all three means
    // the last announcement leaves the preview with the final material and finish.
    m_selectionToken = m_model.selectionPublisher().add([this](const std::string&) { syncFromModel(); });
    m_materialToken = m_model.materialPublisher().add([this](HVVelvetMaterial) { syncFromModel(); });
    m_finishToken = m_model.finishPublisher().add([this](HVRainbowGlassFinish) { syncFromModel(); });
    // No announcement has come yet, so this first call puts the picker on the stored selection.
    syncFromModel();
}

HVVelvetSettingsView::~HVVelvetSettingsView()
{
    // The blocks hold a bare pointer to this view and the model lives longer, so they must be
    // removed before the view goes.
    m_model.selectionPublisher().remove(m_selectionToken);
    m_model.materialPublisher().remove(m_materialToken);
    m_model.finishPublisher().remove(m_finishToken);
}

void HVVelvetSettingsView::viewEnvironmentDidChange()
{
    m_column->place();
}

void HVVelvetSettingsView::syncFromModel()
{
    const auto tags = optionTags();
    for (std::size_t i = 0; i < tags.size(); ++i) {
        // The model normalizes its selection, so one tag matches: "black" stands at index 9, after
        // "random" and the eight colours. A random choice shows as "Random" and not as the colour
        // drawn.
        if (tags[i] == m_model.selection())
            m_picker->selectItemAtIndex(std::int64_t(i));
    }
    // Needed even when the picker does not move, as the material or finish may have changed.
    m_preview->modelDidChange();
}

} // namespace hv
