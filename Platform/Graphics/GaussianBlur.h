#pragma once

#include "Platform/Graphics/Image.h"

#include <optional>

namespace platform {

// The margin, in pixels, a Gaussian of standard deviation `sigma` spreads
// into: ceil(3 sigma), 0 for a sigma that is not positive and finite, and at
// most Image::maxSide.
int gaussianBlurPadding(double sigma);

// A premultiplied image blurred by a Gaussian of standard deviation `sigma`
// pixels, separably (rows, then columns), after growing it by `padding`
// transparent pixels on every side so the blur has room. Small deviations use
// the exact kernel, larger ones three box passes, whose cost does not grow
// with the deviation. A sigma that is not positive and finite only pads.
// The result keeps the image's order of pixels. Empty when the padded image
// would break the image limits.
std::optional<Image> gaussianBlurred(const Image& image, double sigma, int padding);
// The same of `part` of `image` (whole pixels, y 0 the top row, within the
// image) as if it were an image of its own, read in place: no copy of the
// part is made. Empty when the part is not within the image.
std::optional<Image> gaussianBlurred(const Image& image, const Rect& part, double sigma, int padding);

} // namespace platform
