#pragma once

#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanelArtworkLoader.h"
#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanelConfiguration.h"
#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanelDiagnostic.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinMotion.h"
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandLinkConfiguration.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/View.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hv {

class HVBrandedPanelFooter;
class HVWaterSurface;

// The branded settings panel: a fixed 560 x 440 view that frames the
// caller's settings view (512 x 225) and row of actions (512 x 32) with the
// branded layers, back to front: velvet, logo artwork, water, product
// wordmark, controls shade, content, actions, footer, clipped to the
// panel's rounded corners. Ornamental layers ignore clicks and are hidden
// from accessibility.
//
// Owns its layers, the caller's two views among them, and its artwork
// loader. [main thread]
class HV_EXPORT HVBrandedPanel : public platform::View {
public:
    static constexpr const char* className = "HVBrandedPanel";
    static constexpr double cornerRadius = 10;

    // What the panel reads from its surroundings; rebuilt layers follow it.
    struct Environment {
        bool dark = false;
        bool increasedContrast = false;
        bool reduceMotion = false;
        bool reduceTransparency = false;
        double displayScale = 1;

        // The user's settings of the moment (AccessibilityDisplayOptions), at
        // the pixel density of `window` (1 without one).
        static Environment current(const platform::Window* window = nullptr);
        friend bool operator==(const Environment&, const Environment&) = default;
    };

    enum class Layer { velvet, artwork, water, productWordmark, controlsShade, content, actions, footer };

    HVBrandedPanel(std::string productName, HVRainbowGlassFinish productFinish, HVBrandedPanelConfiguration configuration, HVSkinMotion motion,
        std::optional<HVBrandLinkConfiguration> footerLink, HVBrandedPanelDiagnosticHandler diagnosticHandler,
        std::shared_ptr<platform::View> content, std::shared_ptr<platform::View> actions, std::optional<Environment> environment = std::nullopt,
        std::unique_ptr<HVBrandedPanelArtworkLoader> artwork = nullptr);
    ~HVBrandedPanel() override;

    std::string runtimeClassName() const override { return className; }

    const std::string& productName() const { return m_productName; }
    HVRainbowGlassFinish productFinish() const { return m_productFinish; }
    const HVBrandedPanelConfiguration& configuration() const { return m_configuration; }
    const HVSkinMotion& motion() const { return m_motion; }
    bool showsCollectionIcon() const { return m_showsCollectionIcon; }

    // The product wordmark with the collection icon (true) or the plain
    // rainbow glass wordmark (false, the initial choice).
    void rainbowCollectionIcon(bool shows);

    const Environment& environment() const { return m_environment; }
    // A change rebuilds the layers and loads the artwork of the new appearance.
    void setEnvironment(const Environment& environment);
    // Without an environment given at construction the panel follows the
    // desktop: while in a window it takes Environment::current(window) when
    // it arrives, when the desktop's settings change and when the window's
    // pixel density does. A given environment stays until set.
    bool followsDesktop() const { return m_followsDesktop; }

    // A view kept above every layer through rebuilds (a sharing chip), or
    // none.
    void setAccessory(std::shared_ptr<platform::View> accessory);
    platform::View* accessory() const { return m_accessory.get(); }

    // The view of a layer; null when the layer is absent.
    platform::View* layer(Layer layer) const;
    // What a layer draws: the velvet and the artwork are painted from a
    // snapshot of a view kept out of the tree, which this answers; for the
    // others, the layer's view itself.
    platform::View* layerDrawing(Layer layer) const;
    // The layers present, back to front.
    std::vector<Layer> layerOrder() const;
    // 1 for content and actions when a footer link is present, else 0.
    int zIndex(Layer layer) const;
    const HVBrandedPanelArtworkLoader& artwork() const { return *m_artwork; }

    void viewWillMoveToWindow(platform::Window* newWindow) override;
    void viewDidMoveToWindow() override;
    void drawRect(platform::Rect dirtyRect) override;

private:
    bool light() const { return !m_environment.dark; }
    std::optional<HVBrandingImageSource> source() const;
    bool waterShown() const;
    void rebuild();
    void followDesktop();
    void loadArtwork();
    void report(const HVBrandedPanelDiagnostic& diagnostic) const;
    std::shared_ptr<platform::View> makeVelvet() const;
    std::shared_ptr<platform::View> makeArtwork() const;
    std::shared_ptr<platform::View> makeProductWordmark() const;
    std::shared_ptr<platform::View> makeShade() const;
    std::shared_ptr<platform::View> makeFooter();
    std::shared_ptr<platform::View> makeWater();

    std::string m_productName;
    HVRainbowGlassFinish m_productFinish;
    HVBrandedPanelConfiguration m_configuration;
    HVSkinMotion m_motion;
    std::optional<HVBrandLinkConfiguration> m_footerLink;
    HVBrandedPanelDiagnosticHandler m_diagnosticHandler;
    bool m_showsCollectionIcon = false;
    Environment m_environment;
    bool m_followsDesktop;
    // The desktop's settings and the window's backing, while in a window.
    std::vector<platform::ScopedObservation> m_desktopObservations;
    std::unique_ptr<HVBrandedPanelArtworkLoader> m_artwork;
    // The caller's views, each in a slot of its fixed size.
    std::shared_ptr<platform::View> m_contentSlot;
    std::shared_ptr<platform::View> m_actionsSlot;
    // Kept across rebuilds while the water stays, so its ripples go on.
    std::shared_ptr<HVWaterSurface> m_water;
    // Made once and updated by every rebuild, so its aurora clock goes on.
    std::shared_ptr<HVBrandedPanelFooter> m_footer;
    std::array<std::shared_ptr<platform::View>, 8> m_layers;
    std::shared_ptr<platform::View> m_accessory;
};

} // namespace hv
