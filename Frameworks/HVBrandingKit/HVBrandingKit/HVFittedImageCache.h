#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <optional>

namespace platform {
class GraphicsContext;
}

namespace hv {

// A glass image fitted into a rectangle with care (high-quality scaling, its
// aspect kept, centred), kept at the pixel size it was last drawn at: a view
// redrawn at the same size copies it instead of scaling the image again,
// which costs milliseconds a frame at the sizes the panels show.
// [main thread]
class HV_EXPORT HVFittedImageCache {
public:
    // Draws `image` fitted into `rect` of `context`; nothing for an empty
    // image or rectangle.
    void draw(platform::GraphicsContext& context, const platform::Image& image, const platform::Rect& rect);

private:
    struct Entry {
        platform::Image source; // kept, so its pixels cannot be mistaken for another image's
        int pixelWidth;
        int pixelHeight;
        platform::Image fitted;
    };
    std::optional<Entry> m_entry;
};

} // namespace hv
