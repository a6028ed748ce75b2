#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Linked/HVLinkedWordmarkArtwork.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <memory>
#include <optional>

namespace hv {

class HVRainbowAuroraGlassWordmark;

// Carries the website link's artwork inside the button: never the target of
// a click (clicks reach the button) and ignored by accessibility (the button
// is the element announced). A new artwork value updates the one aurora
// glass wordmark it keeps, so the wordmark's clock lives across updates; the
// wordmark reads its look from the environment it inherits, and sits inside
// the insets with leading and trailing on the reading direction's sides.
// [main thread]
class HV_EXPORT HVPassiveWordmarkHost final : public platform::View {
public:
    static constexpr const char* className = "HVPassiveWordmarkHost";

    explicit HVPassiveWordmarkHost(const HVLinkedWordmarkArtwork& artwork, platform::Rect frame = {});

    std::string runtimeClassName() const override { return className; }

    const HVLinkedWordmarkArtwork& rootView() const { return *m_artwork; }
    void setRootView(const HVLinkedWordmarkArtwork& artwork);
    // The aurora glass wordmark drawing the maker's name.
    HVRainbowAuroraGlassWordmark* wordmark() const { return m_wordmark.get(); }

    View* hitTest(platform::Point) override { return nullptr; }
    void resizeSubviewsWithOldSize(platform::Size oldSize) override;
    // A changed reading direction swaps the leading and trailing insets.
    void viewEnvironmentDidChange() override;

private:
    void layoutWordmark();

    std::optional<HVLinkedWordmarkArtwork> m_artwork;
    std::shared_ptr<HVRainbowAuroraGlassWordmark> m_wordmark;
};

} // namespace hv
