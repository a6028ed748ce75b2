/*
 * Drives a recording graphics context with ordinary drawing calls and reads back the list of
 * operations it kept, so no pixels are compared. Setters for colour, alpha, line width and
 * transform add no entry of their own; a drawing entry carries the values in force when it was
 * made. Clips and transparency layers do both: they get an entry and change the state for what
 * follows. Each test builds its own context, so counts start at zero.
 */
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

namespace RecordingGraphicsContextTests {

using namespace platform;
using Kind = RecordedOperation::Kind;

namespace {

TEST(RecordingGraphicsContext, RecordsGeometryWithTheStateItWasDrawnIn)
{
    RecordingGraphicsContext context({ 100, 50 });
    context.setFillColor(Color::rgb(1, 0, 0));
    context.setAlpha(0.5);
    context.setCompositingOperation(CompositingOperation::plusLighter);
    context.translate(10, 0);
    context.fillRect({ 1, 2, 3, 4 });

    ASSERT_EQ(context.count(Kind::fillRect), 1u);
    const RecordedOperation& op = context.operations().front();
    EXPECT_EQ(op.rect, (Rect { 1, 2, 3, 4 }));
    // The entry keeps the rectangle as passed, with the transform beside it. Only
    // transformedRect() applies the translation, so x goes from 1 to 1 + 10 = 11.
    EXPECT_EQ(op.transformedRect(), (Rect { 11, 2, 3, 4 }));
    EXPECT_EQ(op.fillColor, Color::rgb(1, 0, 0));
    EXPECT_EQ(op.alpha, 0.5);
    EXPECT_EQ(op.compositingOperation, CompositingOperation::plusLighter);
    EXPECT_EQ(recordedOperationKindName(op.kind), "fillRect");
}

TEST(RecordingGraphicsContext, RecordsADrawnBitmapAsAnImage)
{
    auto bitmap = BitmapContext::make(8, 6, 2);
    ASSERT_NE(bitmap, nullptr);
    RecordingGraphicsContext context;
    context.drawBitmap(*bitmap, { 1, 2, 40, 30 });
    ASSERT_EQ(context.count(Kind::drawImage), 1u);
    const RecordedOperation& op = context.operations().front();
    EXPECT_EQ(op.rect, (Rect { 1, 2, 40, 30 }));
    EXPECT_EQ(op.imagePixelSize, (Size { 8, 6 }));
    // The source rectangle is in points, not pixels: 8 by 6 pixels at scale 2 cover 4 by 3 points.
    EXPECT_EQ(op.sourceRect, (Rect { 0, 0, 4, 3 }));
}

TEST(RecordingGraphicsContext, RecordsEveryKindOfOperation)
{
    RecordingGraphicsContext context;
    context.setStrokeColor(Color::rgb(0, 1, 0));
    context.setLineWidth(3);
    context.strokeLine({ 0, 0 }, { 10, 5 });
    Path curve;
    curve.moveTo({ 0, 0 });
    curve.curveTo({ 0, 10 }, { 10, 10 }, { 10, 0 });
    context.fillPath(curve, FillRule::evenOdd);
    context.fillEllipse({ 0, 0, 4, 2 });
    context.clipToRect({ 0, 0, 5, 5 });
    context.drawLinearGradient(Gradient(Color::white(), Color::black()), { 0, 0 }, { 0, 10 });
    context.drawImage(*Image::make(2, 1, std::vector<std::uint8_t>(8, 255)), { 0, 0, 4, 2 });
    context.recordText("Hello", "Helvetica", 12, { 1, 1, 30, 14 }, Color::white());
    context.beginTransparencyLayer(0.25);
    context.endTransparencyLayer();

    const auto& ops = context.operations();
    // Fatal on a mismatch, because the checks below index up to ops[8]. The two setters at the
    // start are not among the nine.
    ASSERT_EQ(ops.size(), 9u);
    EXPECT_EQ(ops[0].kind, Kind::strokePath);
    EXPECT_EQ(ops[0].points, (std::vector<Point> { { 0, 0 }, { 10, 5 } }));
    EXPECT_EQ(ops[0].lineWidth(), 3);
    EXPECT_EQ(ops[0].strokeStyle.cap, LineCap::butt);
    EXPECT_EQ(ops[0].strokeColor, Color::rgb(0, 1, 0));
    EXPECT_EQ(ops[1].kind, Kind::fillPath);
    EXPECT_EQ(ops[1].fillRule, FillRule::evenOdd);
    // Halfway along, the curve reaches 3/8 · 10 + 3/8 · 10 = 7.5, so the box follows the curve
    // itself and not its control points, which would give 10.
    EXPECT_DOUBLE_EQ(ops[1].rect.height(), 7.5); // the curve's bounding box
    EXPECT_EQ(ops[2].kind, Kind::fillEllipse);
    EXPECT_EQ(ops[3].kind, Kind::clip);
    EXPECT_EQ(ops[4].kind, Kind::linearGradient);
    EXPECT_EQ(ops[4].points.back(), (Point { 0, 10 }));
    EXPECT_EQ(ops[5].kind, Kind::drawImage);
    EXPECT_EQ(ops[5].imagePixelSize, (Size { 2, 1 }));
    EXPECT_EQ(ops[6].kind, Kind::text);
    EXPECT_EQ(ops[6].text, "Hello");
    EXPECT_EQ(ops[6].pointSize, 12);
    EXPECT_EQ(ops[7].layerAlpha, 0.25);
    EXPECT_EQ(ops[8].kind, Kind::endTransparencyLayer);
    EXPECT_EQ(context.backend(), nullptr);

    context.clear();
    EXPECT_TRUE(context.operations().empty());
}

TEST(RecordingGraphicsContext, TracksStateLikeARealContext)
{
    RecordingGraphicsContext context;
    context.setFillColor(Color::rgb(0, 0, 1));
    context.save();
    context.setFillColor(Color::rgb(1, 0, 0));
    context.rotate(1);
    context.setCompositingOperation(CompositingOperation::copy);
    context.restore();
    context.fillRect({ 0, 0, 1, 1 });
    const RecordedOperation& op = context.operations().back();
    EXPECT_EQ(op.fillColor, Color::rgb(0, 0, 1));
    EXPECT_TRUE(op.transform.isIdentity());
    EXPECT_EQ(op.compositingOperation, CompositingOperation::sourceOver);

    // A layer resets alpha and operation inside, and a stray restore inside it
    // cannot undo the layer's start.
    context.setAlpha(0.5);
    context.setCompositingOperation(CompositingOperation::multiply);
    context.beginTransparencyLayer();
    EXPECT_EQ(context.alpha(), 1);
    EXPECT_EQ(context.compositingOperation(), CompositingOperation::sourceOver);
    context.save();
    context.restore();
    // The restore before this one pairs with the save inside the layer. This one has no save left
    // in the layer, so it is ignored and the depth stays 1.
    context.restore();
    EXPECT_EQ(context.transparencyLayerDepth(), 1);
    context.endTransparencyLayer();
    EXPECT_EQ(context.alpha(), 0.5);
    EXPECT_EQ(context.compositingOperation(), CompositingOperation::multiply);
    context.endTransparencyLayer(); // unbalanced: ignored, nothing recorded
    EXPECT_EQ(context.count(Kind::endTransparencyLayer), 1u);
}

TEST(RecordingGraphicsContext, KeepsWhereTheClipLetsDrawingShow)
{
    RecordingGraphicsContext context({ 200, 100 });
    context.fillRect({ 0, 0, 5, 5 });
    context.save();
    context.translate(100, 10);
    context.clipToRect({ 0, 0, 50, 40 });
    context.save();
    context.scale(2, 2);
    // Under translate(100, 10) and scale 2 the oval's box lands at x 120 to 200 and y 10 to 30.
    // The outer clip ends at x 150, so what is left is 30 wide and 20 high.
    context.clipToPath(Path::oval({ 10, 0, 40, 10 }));
    context.fillRect({ 0, 0, 5, 5 });
    context.restore();
    context.fillRect({ 0, 0, 5, 5 });
    context.restore();
    StrokeStyle wide;
    wide.lineWidth = 4;
    // Runs after the outer restore, so neither earlier clip narrows it. The box grows by 4 / 2 = 2
    // at the line's ends too, giving x from -2 to 102, and is not cut at the context's edge.
    context.clipToStrokedPath(Path::line({ 0, 50 }, { 100, 50 }), wide);
    context.fillRect({ 0, 0, 5, 5 });

    const auto fills = context.operations(Kind::fillRect);
    ASSERT_EQ(fills.size(), 4u);
    // Having no clip is recorded as nullopt, not as the context's 200 by 100 bounds.
    EXPECT_EQ(fills[0].clipBounds, std::nullopt);
    // Each clip in the context's own space, narrowed by the clips before it.
    EXPECT_EQ(fills[1].clipBounds, (Rect { 120, 10, 30, 20 }));
    EXPECT_EQ(fills[2].clipBounds, (Rect { 100, 10, 50, 40 }));
    EXPECT_EQ(fills[3].clipBounds, (Rect { -2, 48, 104, 4 })); // half the line width all round
}

} // namespace

} // namespace RecordingGraphicsContextTests
