/*
 * Puts opaque images of several sizes into a 100 × 100 view and checks the rectangle each scaling
 * mode gives them, as well as the empty rectangle of a view without an image.
 */
#include "Platform/Graphics/Image.h"
#include "Platform/UI/ImageView.h"

#include <gtest/gtest.h>

namespace ImageViewTests {

using namespace platform;

namespace {

Image makeImage(int width, int height)
{
    auto image = Image::make(width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 255));
    EXPECT_TRUE(image.has_value());
    return *image;
}

TEST(ImageView, ScalingPlacesTheImageCentred)
{
    struct Case {
        ImageScaling scaling;
        int width;
        int height;
        Rect expected;
    };
    // Halving 200 × 100 to fit gives 100 × 50, centred at y = (100 - 50) / 2 = 25. Unscaled, the
    // same image overhangs both sides, so x is (100 - 200) / 2 = -50.
    const Case cases[] = {
        { ImageScaling::proportionallyDown, 200, 100, { 0, 25, 100, 50 } },
        { ImageScaling::proportionallyDown, 20, 10, { 40, 45, 20, 10 } },
        { ImageScaling::proportionallyUpOrDown, 20, 10, { 0, 25, 100, 50 } },
        { ImageScaling::axesIndependently, 20, 10, { 0, 0, 100, 100 } },
        { ImageScaling::none, 200, 100, { -50, 0, 200, 100 } },
    };
    for (const auto& c : cases) {
        ImageView view({ 0, 0, 100, 100 });
        view.setImage(makeImage(c.width, c.height));
        view.setImageScaling(c.scaling);
        EXPECT_EQ(view.imageRect(), c.expected) << static_cast<int>(c.scaling) << " " << c.width;
    }
    ImageView empty({ 0, 0, 100, 100 });
    EXPECT_TRUE(empty.imageRect().isEmpty());
}

} // namespace

} // namespace ImageViewTests
