#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/MeshGradient.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace MeshGradientTests {

using namespace platform;

namespace {

// Three columns of points, black, white, black, two rows high: a ridge of
// white down the middle.
MeshGradient ridge(bool smooth)
{
    MeshGradient mesh;
    mesh.width = 3;
    mesh.height = 2;
    mesh.points = { { 0, 0 }, { 0.5, 0 }, { 1, 0 }, { 0, 1 }, { 0.5, 1 }, { 1, 1 } };
    mesh.colors = { Color::black(), Color::white(), Color::black(), Color::black(), Color::white(), Color::black() };
    mesh.smoothsColors = smooth;
    return mesh;
}

std::unique_ptr<BitmapContext> drawn(const MeshGradient& mesh, int width, int height)
{
    auto bitmap = BitmapContext::make(width, height);
    bitmap->drawMeshGradient(mesh, bitmap->bounds());
    return bitmap;
}

// The bend of the red channel at column x of the middle row: v(x − d) − 2v(x) + v(x + d).
int bend(const BitmapContext& bitmap, int x, int d)
{
    const int y = bitmap.pixelHeight() / 2;
    return int(bitmap.pixelAt(x - d, y).r) - 2 * int(bitmap.pixelAt(x, y).r) + int(bitmap.pixelAt(x + d, y).r);
}

TEST(MeshGradient, SmoothedColoursHaveNoSeamWhereCellsMeet)
{
    // Across the ridge a bilinear mesh has a corner (a bend of about
    // 2 × 0.1 × 255 over a tenth of a cell either side); the smoothed one
    // turns softly over the top, and still reaches white there.
    const auto bilinear = drawn(ridge(false), 200, 20);
    const auto smooth = drawn(ridge(true), 200, 20);
    EXPECT_LT(bend(*bilinear, 100, 10), -40);
    EXPECT_GT(bend(*smooth, 100, 10), -18);
    EXPECT_GE(smooth->pixelAt(100, 10).r, 250);
    EXPECT_LE(smooth->pixelAt(1, 10).r, 5);
    // Nowhere along the row does the smoothed mesh bend as sharply as the
    // bilinear one does at its seam.
    for (int x = 12; x < 188; x += 4)
        EXPECT_GT(bend(*smooth, x, 10), -20) << x;
}

TEST(MeshGradient, PatchesFollowTheMeshAndItsRectangle)
{
    const auto mesh = ridge(true);
    const Rect in { 10, 20, 200, 100 };
    const auto patches = mesh.patches(in, 2);
    ASSERT_EQ(patches.size(), 2u * 4u);
    // The first patch starts at the mesh's top-left point, placed y-up.
    EXPECT_EQ(patches[0].corners[0], (Point { 10, 120 }));
    EXPECT_EQ(patches[0].colors[0], Color::black());
    // Neighbouring patches share corners and corner colours.
    EXPECT_EQ(patches[0].corners[1], patches[1].corners[0]);
    EXPECT_EQ(patches[0].colors[1], patches[1].colors[0]);
    // Bilinear: one straight patch per cell.
    auto plain = ridge(false).patches(in);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[1].corners[2], (Point { 210, 20 }));

    MeshGradient broken = mesh;
    broken.points[3].x = std::nan("");
    EXPECT_FALSE(broken.isValid());
    EXPECT_TRUE(broken.patches(in).empty());
    broken = mesh;
    broken.colors.pop_back();
    EXPECT_FALSE(broken.isValid());
}

TEST(MeshGradient, TheRecordingContextKeepsTheMeshAndItsRectangle)
{
    RecordingGraphicsContext recording({ 50, 40 });
    recording.setAlpha(0.5);
    recording.drawMeshGradient(ridge(true), { 0, 0, 50, 40 });
    const auto meshes = recording.operations(RecordedOperation::Kind::meshGradient);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].meshGradient, ridge(true));
    EXPECT_EQ(meshes[0].rect, (Rect { 0, 0, 50, 40 }));
    EXPECT_EQ(meshes[0].alpha, 0.5);
}

} // namespace

} // namespace MeshGradientTests
