/*
 * Holds a host's velvet choice as three linked values: the selection text, the material it stands
 * for and the finish to draw with. Construction reads the stored keys and draws the random finish,
 * which then stays fixed for the model's life. Each select() derives the material and finish anew,
 * tells the observers of the values that changed and then writes to the defaults.
 */
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetPreferencesModel.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"

#include <algorithm>
#include <vector>

namespace hv {

namespace {

std::optional<std::string> textAt(const platform::Value::Dictionary& values, const std::string& key)
{
    const auto found = values.find(key);
    if (found == values.end())
        return std::nullopt;
    if (const auto* text = found->second.text())
        return *text;
    return std::nullopt;
}

std::optional<HVRainbowGlassFinish> finishNamed(const std::optional<std::string>& name)
{
    return name ? HVRainbowGlassFinishCases::fromRawValue(*name) : std::nullopt;
}

} // namespace

std::string HVVelvetPreferencesModel::normalizedSelection(std::optional<std::string_view> selection)
{
    if (selection && HVVelvetMaterialCases::fromRawValue(*selection))
        return std::string(*selection);
    return randomSelection;
}

HVVelvetPreferencesModel::HVVelvetPreferencesModel(const platform::Value::Dictionary& values, HVVelvetPreferenceKeys keys,
    const Choose& choose, HVPreferencesWriter write)
    : m_lightingStart(platform::RunLoop::main().now())
    , m_keys(std::move(keys))
    , m_write(std::move(write))
{
    const auto stored = textAt(values, m_keys.selection);
    m_selection = normalizedSelection(stored);
    // The last-finish key may hold a backdrop's name, which is no finish. The stored selection is
    // tried next, and if that names no colour either, nothing is ruled out.
    auto lastFinish = finishNamed(textAt(values, m_keys.lastFinish));
    if (!lastFinish)
        lastFinish = finishNamed(stored);
    std::vector<HVRainbowGlassFinish> candidates;
    for (const auto finish : HVRainbowGlassFinishCases::allCases()) {
        // With "blue" stored as the last finish, blue is left out and the others are offered; with
        // none known, all are.
        if (finish != lastFinish)
            candidates.push_back(finish);
    }
    const auto drawn = choose ? choose(candidates) : candidates.front();
    // A finish that was not offered is refused, so the host's chooser cannot bring back the
    // previous launch's colour.
    m_randomFinish = std::ranges::find(candidates, drawn) != candidates.end() ? drawn : candidates.front();
    // The random finish must be settled before this, since both helpers fall back on it.
    m_material = materialFor(m_selection);
    m_finish = finishFor(m_material);
    m_write(HVPreferencesWriter::Pairs { { m_keys.lastFinish, platform::Value(rawValue(m_material)) } });
}

std::unique_ptr<HVVelvetPreferencesModel> HVVelvetPreferencesModel::make(std::shared_ptr<platform::UserDefaults> defaults,
    HVVelvetPreferenceKeys keys, const Choose& choose)
{
    // The snapshot is taken before the defaults are moved into the writer; missing defaults read
    // as an empty dictionary.
    const auto snapshot = defaults ? defaults->dictionaryRepresentation() : platform::Value::Dictionary {};
    return std::make_unique<HVVelvetPreferencesModel>(snapshot, std::move(keys), choose, HVPreferencesWriter::forDefaults(std::move(defaults)));
}

HVVelvetMaterial HVVelvetPreferencesModel::materialFor(const std::string& normalized) const
{
    if (const auto material = HVVelvetMaterialCases::fromRawValue(normalized))
        return *material;
    // "random" is no material's name and so ends here. The dereference relies on every glass
    // finish having a material of the same name.
    return *HVVelvetMaterialCases::fromRawValue(rawValue(m_randomFinish));
}

HVRainbowGlassFinish HVVelvetPreferencesModel::finishFor(HVVelvetMaterial material) const
{
    // Backdrops have no finish of their own and carry the random one.
    return colorFinish(material).value_or(m_randomFinish);
}

void HVVelvetPreferencesModel::select(std::string_view selection)
{
    auto normalized = normalizedSelection(selection);
    const auto material = materialFor(normalized);
    // Each value is set just before its own observers hear of it, so a selection observer still
    // reads the old material and finish.
    if (normalized != m_selection) {
        m_selection = normalized;
        m_selectionObservers.notify(m_selection);
    }
    if (material != m_material) {
        m_material = material;
        m_materialObservers.notify(m_material);
    }
    const auto finish = finishFor(material);
    // If blue was drawn, going from "random" to black changes the material but leaves the finish
    // blue, and the finish observers hear nothing.
    if (finish != m_finish) {
        m_finish = finish;
        m_finishObservers.notify(m_finish);
    }
    m_write(HVPreferencesWriter::Pairs { { m_keys.selection, platform::Value(m_selection) },
        { m_keys.lastFinish, platform::Value(rawValue(m_material)) } });
}

} // namespace hv
