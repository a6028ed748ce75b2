/*
 * Checks Path and AffineTransform against shapes whose answers can be worked out by hand: tight
 * bounding boxes, arc direction, fill rules, and the order in which transforms combine. Results of
 * curve and rotation arithmetic are compared within a tolerance, while points with whole-number
 * answers are compared exactly.
 */
#include "Platform/Graphics/Path.h"

#include <gtest/gtest.h>

#include <numbers>

namespace PathTests {

using namespace platform;

namespace {

void expectRectNear(const Rect& r, double x, double y, double w, double h, double tolerance = 1e-9)
{
    EXPECT_NEAR(r.minX(), x, tolerance);
    EXPECT_NEAR(r.minY(), y, tolerance);
    EXPECT_NEAR(r.width(), w, tolerance);
    EXPECT_NEAR(r.height(), h, tolerance);
}

TEST(Path, BoundingBoxFollowsCurvesNotControlPoints)
{
    Path cubic;
    cubic.moveTo({ 0, 0 });
    cubic.curveTo({ 0, 10 }, { 10, 10 }, { 10, 0 });
    // At t = 0.5 each control point has weight 3/8, so the top is 2 × 3/8 × 10 = 7.5, short of the
    // control points' 10.
    expectRectNear(cubic.boundingBox(), 0, 0, 10, 7.5);

    Path quad;
    quad.moveTo({ 0, 0 });
    quad.quadCurveTo({ 5, 10 }, { 10, 0 });
    // The single control point has weight 1/2 at the middle, giving 5.
    expectRectNear(quad.boundingBox(), 0, 0, 10, 5);

    // An S-curve bulges past both end points sideways.
    Path s;
    s.moveTo({ 0, 0 });
    // Here x = 30t(1 − t)(1 − 2t): about 2.8 at t = 0.25 and −2.8 at t = 0.75, well inside the
    // control points' ±10.
    s.curveTo({ 10, 0 }, { -10, 10 }, { 0, 10 });
    const Rect box = s.boundingBox();
    EXPECT_GT(box.maxX(), 0.5);
    EXPECT_LT(box.minX(), -0.5);
    EXPECT_LT(box.maxX(), 10);
}

TEST(Path, ArcsRunCounterClockwiseUnlessAskedOtherwise)
{
    const double r = 10;
    Path ccw;
    ccw.addArc({ 0, 0 }, r, 0, std::numbers::pi / 2, false);
    expectRectNear(ccw.boundingBox(), 0, 0, 10, 10, 1e-6);
    EXPECT_NEAR(ccw.currentPoint()->x, 0, 1e-9);
    EXPECT_NEAR(ccw.currentPoint()->y, 10, 1e-9);

    Path cw; // the long way round: three quarters of the circle
    cw.addArc({ 0, 0 }, r, 0, std::numbers::pi / 2, true);
    // Going clockwise from angle 0 to a quarter turn passes the bottom, left and top of the
    // circle, so the box is that of the full circle.
    expectRectNear(cw.boundingBox(), -10, -10, 20, 20, 1e-6);

    Path full;
    full.addArc({ 5, 5 }, 2, 0, 2 * std::numbers::pi, false);
    expectRectNear(full.boundingBox(), 3, 3, 4, 4, 1e-6);
}

TEST(Path, ContainsFollowsTheFillRule)
{
    // Two squares wound the same way: non-zero fills the hole, even-odd does not.
    Path same;
    same.addRect({ 0, 0, 10, 10 });
    same.addRect({ 3, 3, 4, 4 });
    // The point (5, 5) lies in both squares, so its winding number is 2: not zero, but even.
    EXPECT_TRUE(same.contains({ 5, 5 }, FillRule::nonZero));
    EXPECT_FALSE(same.contains({ 5, 5 }, FillRule::evenOdd));
    EXPECT_TRUE(same.contains({ 1, 1 }, FillRule::evenOdd));
    EXPECT_FALSE(same.contains({ 11, 5 }, FillRule::nonZero));

    // Wound opposite ways the hole is empty for both rules.
    Path opposite;
    opposite.addRect({ 0, 0, 10, 10 });
    // Up, right, then down runs clockwise with y upwards, so the windings at (5, 5) cancel: 1 − 1
    // = 0.
    opposite.moveTo({ 3, 3 });
    opposite.lineTo({ 3, 7 });
    opposite.lineTo({ 7, 7 });
    opposite.lineTo({ 7, 3 });
    opposite.closePath();
    EXPECT_FALSE(opposite.contains({ 5, 5 }, FillRule::nonZero));

    const Path oval = Path::oval({ 0, 0, 10, 10 });
    EXPECT_TRUE(oval.contains({ 5, 5 }));
    EXPECT_FALSE(oval.contains({ 0.5, 0.5 })); // a corner of the box is outside the circle
}

TEST(Path, TransformsEveryPoint)
{
    Path p = Path::rect({ 0, 0, 2, 1 });
    // The scale reaches the points first: the corner (2, 1) becomes (4, 2), then (9, 2). In the
    // other order the box would start at x = 10.
    const Path moved = p.transformed(AffineTransform::makeTranslation(5, 0).scaled(2, 2));
    expectRectNear(moved.boundingBox(), 5, 0, 4, 2);
    EXPECT_TRUE(Path().isEmpty());
    EXPECT_FALSE(p.isEmpty());
    EXPECT_EQ(Path().boundingBox(), Rect());
}

TEST(AffineTransform, ConcatenatesInOrderAndInverts)
{
    const auto t = AffineTransform::makeTranslation(3, 4).concatenated(AffineTransform::makeScale(2, 2));
    // (1 + 3) × 2 = 8 and (1 + 4) × 2 = 10; scaling first would give (5, 6).
    EXPECT_EQ(t.apply(Point { 1, 1 }), (Point { 8, 10 })); // translated first, then scaled
    const auto rotated = AffineTransform::makeRotation(std::numbers::pi / 2).apply(Point { 1, 0 });
    EXPECT_NEAR(rotated.x, 0, 1e-12);
    EXPECT_NEAR(rotated.y, 1, 1e-12);
    const auto back = t.inverted()->apply(Point { 8, 10 });
    EXPECT_NEAR(back.x, 1, 1e-12);
    EXPECT_NEAR(back.y, 1, 1e-12);
    // A zero x scale flattens the plane onto a line, so no inverse exists and the result is empty.
    EXPECT_FALSE(AffineTransform::makeScale(0, 1).inverted());
}

} // namespace

} // namespace PathTests
