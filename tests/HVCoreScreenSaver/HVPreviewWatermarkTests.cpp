/*
 * Checks where the preview watermark is placed, how it is drawn and how its image file is loaded.
 * Drawing takes the image, computes its rectangle from the target and the aspect ratio, and paints
 * it into a recording context whose log and state the tests inspect. The loaded image, or the fact
 * that there is none, is shared state that stays until the resource folder is set again, so a test
 * that changes the file must set the folder before asking for the image.
 */
#include "HVCoreScreenSaver/Capture/HVPreviewWatermark.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "tests/HVCoreScreenSaver/CaptureTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace HVPreviewWatermarkTests {

using namespace hv;
using platform::Rect;

TEST(PreviewWatermark, PlacementIsCentredFitsNinetyPercentAndRestsFivePercentUp)
{
    struct Case {
        Rect in;
        double aspect;
        Rect expected;
    };
    // The aspect is width divided by height. In the first case the limit is 90 by 90, so the width
    // is 90 and the height 90 / 4 = 22.5. In the last the limit is 360 by 90, so the height gives
    // 180 by 90, with x = 10 + (400 - 180) / 2 = 120 and y = 20 + 5 = 25.
    const Case cases[] {
        // A wide image is bound by the width.
        { { 0, 0, 100, 100 }, 4, { 5, 5, 90, 22.5 } },
        // A tall one by the height.
        { { 0, 0, 200, 100 }, 0.5, { 77.5, 5, 45, 90 } },
        // An offset rectangle keeps its own origin.
        { { 10, 20, 400, 100 }, 2, { 120, 25, 180, 90 } },
    };
    for (const auto& c : cases) {
        const auto placed = HVPreviewWatermark::placement(c.in, c.aspect);
        EXPECT_DOUBLE_EQ(placed.x(), c.expected.x());
        EXPECT_DOUBLE_EQ(placed.y(), c.expected.y());
        EXPECT_DOUBLE_EQ(placed.size.width, c.expected.size.width);
        EXPECT_DOUBLE_EQ(placed.size.height, c.expected.size.height);
    }
}

TEST(PreviewWatermark, DrawsOnceWithNormalBlendingAndLeavesTheStateAsItWas)
{
    test::CaptureFixture fixture;
    // 40 by 10 has the aspect 4, so the expected rectangle is the first placement case.
    fixture.writeWatermark(40, 10);
    platform::RecordingGraphicsContext context({ 100, 100 });
    // These three settings differ from what the drawing uses or needs, so a state that leaked in
    // or was not restored would show up below.
    context.setAlpha(0.3);
    context.setCompositingOperation(platform::CompositingOperation::copy);
    context.setInterpolationQuality(platform::InterpolationQuality::none);

    ASSERT_TRUE(HVPreviewWatermark::draw({ 0, 0, 100, 100 }, context));
    const auto images = context.operations(platform::RecordedOperation::Kind::drawImage);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect, (Rect { 5, 5, 90, 22.5 }));
    // The caller's 0.3 must not fade the watermark.
    EXPECT_EQ(images[0].alpha, 1);
    EXPECT_EQ(images[0].compositingOperation, platform::CompositingOperation::sourceOver);
    EXPECT_EQ(context.operations().size(), 1u);
    EXPECT_EQ(context.alpha(), 0.3);
    EXPECT_EQ(context.compositingOperation(), platform::CompositingOperation::copy);
    EXPECT_EQ(context.interpolationQuality(), platform::InterpolationQuality::none);
    // A depth of zero means each saved state was also restored.
    EXPECT_EQ(context.saveDepth(), 0u);
}

TEST(PreviewWatermark, TheImageOrItsAbsenceIsKeptOnceLoaded)
{
    test::CaptureFixture fixture;
    platform::RecordingGraphicsContext context({ 100, 100 });
    // This first request happens before the file exists and fixes the answer as absent.
    EXPECT_FALSE(HVPreviewWatermark::image());
    fixture.writeWatermark(40, 10);
    // Still missing: the absence was remembered.
    EXPECT_FALSE(HVPreviewWatermark::draw({ 0, 0, 100, 100 }, context));
    EXPECT_TRUE(context.operations().empty());

    // Setting the folder drops the remembered answer, so the file is looked for again.
    HVPreviewWatermark::setResourceFolderForTesting(fixture.directory.path().string());
    ASSERT_TRUE(HVPreviewWatermark::image());
    std::filesystem::remove(fixture.watermarkPath());
    const auto kept = HVPreviewWatermark::image();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->pixelWidth(), 40);
}

TEST(PreviewWatermark, UnreadableOrOversizedFilesLeaveItUnavailable)
{
    test::CaptureFixture fixture;
    const auto reload = [&] { HVPreviewWatermark::setResourceFolderForTesting(fixture.directory.path().string()); };
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the reload. They start with a valid PNG signature, so checking the signature alone would
        // not be enough.
        std::ofstream(fixture.watermarkPath(), std::ios::binary) << "\x89PNG\r\n\x1a\n not really";
    }
    reload();
    EXPECT_FALSE(HVPreviewWatermark::image());

    // A real PNG followed by enough bytes to pass the cap is refused before
    // it is parsed.
    fixture.writeWatermark(4, 4);
    std::filesystem::resize_file(fixture.watermarkPath(), HVPreviewWatermark::maximumFileBytes + 1);
    reload();
    EXPECT_FALSE(HVPreviewWatermark::image());
    // One byte less brings the file to exactly the cap, which is still allowed.
    std::filesystem::resize_file(fixture.watermarkPath(), std::filesystem::file_size(fixture.watermarkPath()) - 1);
    reload();
    EXPECT_TRUE(HVPreviewWatermark::image()) << "a PNG with trailing bytes within the cap still reads";

    // A picture wider than the watermark's largest is refused from its header.
    fixture.writeWatermark(HVPreviewWatermark::maximumImageSize.width + 1, 1);
    reload();
    EXPECT_FALSE(HVPreviewWatermark::image());
    fixture.writeWatermark(HVPreviewWatermark::maximumImageSize.width, 1);
    reload();
    EXPECT_TRUE(HVPreviewWatermark::image());
}

} // namespace HVPreviewWatermarkTests
