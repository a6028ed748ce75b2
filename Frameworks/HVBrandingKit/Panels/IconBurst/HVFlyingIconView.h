#pragma once

#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVFlyingIconSprites.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/View.h"

#include <memory>
#include <optional>

namespace hv {

// The one view of a flying icon's panel: it erases its rectangle and draws
// its image as an `imageSize` square turned by `rotation` radians
// (counter-clockwise) about the view's centre. Given the burst's made-ready
// pictures, a square view on whole pixels copies the one for its image and
// angle instead. [main thread]
class HV_EXPORT HVFlyingIconView : public platform::View {
public:
    static constexpr const char* className = "HVFlyingIconView";

    explicit HVFlyingIconView(platform::Rect frame = {});

    std::string runtimeClassName() const override { return className; }

    std::optional<platform::Image> image;
    double imageSize = 48;
    double rotation = 0;
    std::shared_ptr<HVFlyingIconSprites> sprites;

    // The made-ready picture of the whole view at `scale` pixels per point,
    // what drawRect copies when the view lies on whole pixels; null without
    // sprites or an image, for a view that is not square, or when the
    // sprites' budget is spent.
    const platform::Image* sprite(double scale);

    void drawRect(platform::Rect dirtyRect) override;
};

} // namespace hv
