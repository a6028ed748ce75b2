#pragma once

#include "Frameworks/HVBrandingKit/Shared/HVObserverList.h"
#include "Frameworks/HVBrandingKit/Shared/HVPreferencesWriter.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetMaterial.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetPreferenceKeys.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetSurface.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Platform/Foundation/Export.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {
class UserDefaults;
}

namespace hv {

// A host's velvet choice: one of the eleven materials or "random", which
// stands for a glass finish drawn once per launch and never the one the
// previous launch showed. It reads the host's two keys once and writes both
// on every selection (together, through the host's writer). [main thread]
class HV_EXPORT HVVelvetPreferencesModel {
public:
    static constexpr const char* randomSelection = "random";
    // The host's random source: one of the finishes offered.
    using Choose = std::function<HVRainbowGlassFinish(std::span<const HVRainbowGlassFinish>)>;

    // "random" for none, for "random", and for any text that is not exactly
    // a material's raw value; otherwise the text.
    static std::string normalizedSelection(std::optional<std::string_view> selection);

    // Draws the random finish with `choose` (a result outside the offered
    // finishes gives the first of them) and writes the material in force
    // under the last-finish key; the selection key is not written.
    HVVelvetPreferencesModel(const platform::Value::Dictionary& values, HVVelvetPreferenceKeys keys, const Choose& choose,
        HVPreferencesWriter write);
    static std::unique_ptr<HVVelvetPreferencesModel> make(std::shared_ptr<platform::UserDefaults> defaults, HVVelvetPreferenceKeys keys,
        const Choose& choose);

    HVVelvetPreferencesModel(const HVVelvetPreferencesModel&) = delete;
    HVVelvetPreferencesModel& operator=(const HVVelvetPreferencesModel&) = delete;

    const std::string& selection() const { return m_selection; }
    HVVelvetMaterial material() const { return m_material; }
    HVRainbowGlassFinish finish() const { return m_finish; }
    HVRainbowGlassFinish randomFinish() const { return m_randomFinish; }
    // Run-loop seconds at the model's making; the surface's sway starts there.
    double lightingStart() const { return m_lightingStart; }
    // What a velvet surface draws for this model.
    HVVelvetChoice choice() const { return { m_material, m_finish, m_lightingStart }; }

    // Publishes what changed, then writes both keys, changed or not.
    void select(std::string_view selection);
    void reset() { select(randomSelection); }

    HVObserverList<std::string>& selectionPublisher() { return m_selectionObservers; }
    HVObserverList<HVVelvetMaterial>& materialPublisher() { return m_materialObservers; }
    HVObserverList<HVRainbowGlassFinish>& finishPublisher() { return m_finishObservers; }

private:
    HVVelvetMaterial materialFor(const std::string& normalized) const;
    HVRainbowGlassFinish finishFor(HVVelvetMaterial material) const;

    double m_lightingStart;
    HVVelvetPreferenceKeys m_keys;
    HVPreferencesWriter m_write;
    std::string m_selection;
    HVRainbowGlassFinish m_randomFinish = HVRainbowGlassFinish::red;
    HVVelvetMaterial m_material = HVVelvetMaterial::red;
    HVRainbowGlassFinish m_finish = HVRainbowGlassFinish::red;
    HVObserverList<std::string> m_selectionObservers;
    HVObserverList<HVVelvetMaterial> m_materialObservers;
    HVObserverList<HVRainbowGlassFinish> m_finishObservers;
};

} // namespace hv
