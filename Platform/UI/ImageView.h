#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/View.h"

#include <optional>

namespace platform {

// How an image view fits its image into its bounds. The image is centred.
enum class ImageScaling {
    proportionallyDown,     // keeps the aspect; shrinks to fit, never grows
    axesIndependently,      // fills the bounds exactly
    none,                   // at the image's point size
    proportionallyUpOrDown, // keeps the aspect; the largest size that fits
};

// A view that shows one image, or nothing.
// [main thread]
class HV_EXPORT ImageView : public View {
public:
    static constexpr const char* className = "NSImageView";

    explicit ImageView(Rect frame = {});
    ~ImageView() override;

    std::string runtimeClassName() const override { return className; }

    const std::optional<Image>& image() const { return m_image; }
    void setImage(std::optional<Image> image);
    ImageScaling imageScaling() const { return m_scaling; }
    void setImageScaling(ImageScaling scaling);

    // Where the image lands in the bounds; empty without an image.
    Rect imageRect() const;

    void drawRect(Rect dirtyRect) override;

private:
    std::optional<Image> m_image;
    ImageScaling m_scaling = ImageScaling::proportionallyDown;
};

} // namespace platform
