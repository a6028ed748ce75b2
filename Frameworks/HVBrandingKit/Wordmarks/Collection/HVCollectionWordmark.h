#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/HVFittedImageDrawing.h"
#include "Frameworks/HVBrandingKit/Wordmarks/HVWordmarkAppearance.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <memory>
#include <optional>
#include <string>

namespace hv {

// The product name as the collection wordmark: the composed icon and glass
// letters, in the look of the view's environment, fitted into the bounds
// with their aspect kept, or the plain glass wordmark of the text when no
// composition can be made. One accessibility element, labelled
// "<text>, <collection name>". [main thread]
class HV_EXPORT HVCollectionWordmark : public platform::View {
public:
    static constexpr const char* className = "HVCollectionWordmark";
    // The label's format: the product name, then the collection's.
    static constexpr const char* accessibilityLabelFormat = "%@, %@";

    HVCollectionWordmark(std::string text, HVRainbowGlassFinish finish, bool enhancesLightContrast, platform::Rect frame = {});

    std::string runtimeClassName() const override { return className; }

    const std::string& text() const { return m_text; }
    HVRainbowGlassFinish finish() const { return m_finish; }
    bool enhancesLightContrast() const { return m_enhancesLightContrast; }

    // The look of the glass: the view's environment's.
    HVWordmarkAppearance appearance() const { return HVWordmarkAppearance::of(environment()); }
    // Forces a look on the view, over what its environment says.
    void setAppearance(const HVWordmarkAppearance& appearance);

    // The composition this view shows now; none when it shows the plain wordmark.
    std::optional<platform::Image> composedImage() const;

    void drawRect(platform::Rect dirtyRect) override;

private:
    std::string m_text;
    HVRainbowGlassFinish m_finish;
    bool m_enhancesLightContrast;
    // Drawn in this view's place when there is no composition; never in the tree.
    std::unique_ptr<HVRainbowWordmark> m_plain;
    HVFittedImageDrawing m_drawing;
};

} // namespace hv
