#pragma once

#include "Beamfan/RainbowBeamfan.h"
#include "Beamfan/RainbowBeamfanMetal.h"
#include "HVCoreScreenSaver/Drawing/HVReachedPixels.h"
#include "Platform/Graphics/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform {
class BitmapContext;
class GraphicsContext;
} // namespace platform

namespace hv {

// Paints the rainbow rays straight into device pixels for the cairo drawing
// of the rainbow look. Cairo scan-converts every wedge as a path, and a long
// thin wedge costs it a span call on each of the hundreds of rows it crosses:
// several times what the few pixels it covers cost. Here each wedge is filled
// with its exact area coverage, source-over in the order given, over opaque
// black: straight into the context's pixels where the context hands them out
// for the whole rectangle (a frame then goes through memory once, not through
// a layer of its own as well), else into pixels of our own, which go into the
// context as a bitmap over the rectangle's black. Either way it gives what
// filling each wedge in turn as a path gives, up to the rounding of edge
// coverage and but for the faintest wedges (the trails' glows), which
// cover the pixels whose centres they hold, at no cost of edge coverage,
// and their rows narrower than a few pixels by the width at the row's
// middle. Our own pixels are kept for the next frame of the same size, so
// a live view allocates nothing per frame, and only what the last frame
// painted is cleared. [main thread]
class RainbowBeamfanRaster {
public:
    // The registers the fill runs on: the machine's widest where it has
    // them, else (or when asked) plain ones. Both give the same pixels.
    enum class Registers { widest, plain };
    // Wedges of the faintest colours (the trails' glows) are painted
    // without antialiasing, unless `antialiasFaintWedges`: every pixel
    // then takes a wedge's exact area coverage.
    explicit RainbowBeamfanRaster(bool antialiasFaintWedges = false, Registers registers = Registers::widest);
    ~RainbowBeamfanRaster();
    RainbowBeamfanRaster(const RainbowBeamfanRaster&) = delete;
    RainbowBeamfanRaster& operator=(const RainbowBeamfanRaster&) = delete;

    // Clips to `in`, fills it black and draws the rays into `context`, as
    // the path drawing does. False, with nothing drawn, when the context
    // cannot take the pixels: it is not a bitmap, it rotates or shears, it
    // draws with another operation than source-over or below full alpha, or
    // the pixels under `in` are outside the sizes the GPU surface takes
    // (and, with the rectangle filled black, when no pixels of our own can
    // be made for a context that does not hand out its own).
    bool draw(platform::GraphicsContext& context, platform::Rect in, const std::vector<RainbowBeamfanRay>& rays);
    // Frees the pixels; the next frame makes them again.
    void release();

    // The size of the pixels last painted; 0 after a release.
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }

private:
    // Paints the rays straight into the context's pixels under the
    // rectangle; false, with nothing painted, when it does not hand them
    // out so (mirrored, or clipped within the rectangle).
    bool drawDirectly(platform::BitmapContext& bitmap, const RainbowBeamfanMetal::Raster& raster, const std::vector<RainbowBeamfanRay>& rays);
    // This frame's triangles from the rays, in pixels under `bounds`.
    void addTriangles(const platform::Rect& bounds, const std::vector<RainbowBeamfanRay>& rays);
    // Opaque black pixels of the size, cleared where the last frame painted.
    bool begin(int width, int height);
    // The row buffers for pixels of the size.
    void beginRows(int width, int height);
    std::uint32_t* row(int y) const { return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(m_rows) + y * m_bytesPerRow); }
    // Sets every pixel in the painted rectangle to opaque black.
    void clearPainted();
    // Notes nothing as painted, leaving the pixels as they are.
    void forgetPainted();
    // Adds the triangle (pixels, y down) to fill with `colour` (premultiplied) over what is there.
    void addTriangle(const std::array<platform::Point, 3>& points, std::uint32_t colour);
    // Fills the added triangles in order, with the registers chosen at
    // construction (the same fill compiled twice).
    void paintTriangles();
    void paintTrianglesWide();
    void paintTrianglesPlain();
    template<bool wide>
    [[gnu::always_inline]] inline void paintTrianglesIn();
    // A triangle's edge from its top (smallest y) down, and whether it runs down (1) or up (−1).
    struct Edge {
        double top = 0;
        double bottom = 0;
        double x = 0; // at the top
        double slope = 0; // x per row
        double direction = 1;
    };
    // Rows from…to−1, which edges `first` and `second` cross whole and the
    // third does not touch.
    struct RowPair {
        int from = 0;
        int to = 0;
        std::uint8_t first = 0;
        std::uint8_t second = 0;
    };
    struct Triangle {
        std::array<Edge, 3> edges;
        std::size_t edgeCount = 0;
        std::array<RowPair, 2> pairs;
        std::size_t pairCount = 0;
        // Painted without antialiasing.
        bool faint = false;
        std::uint32_t colour = 0;
        int top = 0; // rows top…bottom−1
        int bottom = 0;
    };
    // Where an edge crosses a whole row: the first column it crosses, the
    // number of columns whose coverage changes, and the changes (0 past
    // the count).
    struct Crossing {
        int first = 0;
        int count = 0;
        std::array<float, 4> change {};
    };
    // Columns from…from+count−1 of a row, for `source` over them: what a
    // row's painting leaves to its caller, which lays a long run fastest
    // with the registers it was compiled for.
    struct Run {
        int from = 0;
        int count = 0;
        std::uint32_t source = 0;
    };
    // Paints rows first…last−1 of the triangle.
    template<bool wide>
    [[gnu::always_inline]] inline void paintTriangleRows(const Triangle& triangle, int first, int last);
    // Paints rows first…last−1 of the triangle, which `pair` crosses, their
    // crossings worked out four rows at a time with the wider registers.
    void paintPairRows(const Triangle& triangle, const RowPair& pair, int first, int last);
    // The same for a faint triangle.
    void paintFaintPairRows(const Triangle& triangle, const RowPair& pair, int first, int last);
    // Paints rows row…row+count−1 (count at most four) of the triangle,
    // which `pair` crosses, for paintPairRows().
    void paintCrossedRows(const Triangle& triangle, const RowPair& pair, int row, int count);
    // Paints a row of the triangle with the plain registers.
    void paintRow(int row, const Triangle& triangle);
    // Lays the run over the row's pixels with the plain registers.
    void layRun(int row, const Run& run);
    // Paints a row of the triangle that two steep edges cross in one go;
    // false, with nothing painted, for any other row.
    bool paintSteepRow(int row, const Triangle& triangle);
    // Four rows whose two crossings are laid as eight pixels, four from
    // `first` and four from `second` (at least four columns on), at the
    // levels given as overFour() takes them, the first four's last level
    // holding between them; `last` is the last column either crossing
    // changes.
    struct LaidRows {
        std::array<int, 4> first;
        std::array<int, 4> second;
        std::array<int, 4> last;
        std::array<std::uint32_t, 4> firstLevels;
        std::array<std::uint32_t, 4> secondLevels;
    };
    // Paints row k of the four as paintPair() or paintShallowPair() would,
    // with the wider registers.
    void paintLaid(int row, const Triangle& triangle, const LaidRows& rows, std::size_t k, Run& between);
    // Paints a row between the two crossings (in either order) but for
    // the pixels wholly between them, left in `between`.
    void paintPair(int row, const Triangle& triangle, const Crossing& first, const Crossing& second, Run& between);
    // How a faint triangle's row is laid: `whole`, the pixels whose centres
    // it holds at its whole colour (`run`, noted as painted); `narrow`, a
    // row too narrow for that which two edges cross whole, by
    // layNarrowFaintRow(); `other`, the rest of the rows too narrow, as
    // any other wedge's. `low` and `high` are where the two edges cross the
    // row's middle.
    enum class FaintRow { whole, narrow, other };
    FaintRow faintRun(int row, const Triangle& triangle, Run& run, double& low, double& high);
    // Lays a faint wedge's row narrower than a few pixels that runs from
    // `low` to `high` at its middle: each pixel at the share of that span
    // its column holds. That is the row's area (its width at the middle)
    // spread as the middle crosses the pixels rather than as the edges
    // lean, at a fraction of the cost of the exact coverage, and near a
    // trail's tip, where its wedges meet, their rows add up to as much
    // light as the exact coverage gives.
    void layNarrowFaintRow(int row, double low, double high, std::uint32_t colour);
    // The columns whose coverage an edge's crossing of a whole row changes,
    // and the changes, for an edge within the pixels across few columns.
    struct Ramp {
        int first = 0;
        int count = 0;
        std::array<float, 64> change;
    };
    bool rampOf(const Edge& edge, int row, Ramp& ramp) const;
    // Lays the ramp's columns at the coverage summed into `sum`.
    void layRamp(std::uint32_t* pixels, const Ramp& ramp, float& sum, std::uint32_t colour) const;
    // Paints a row the two edges cross whole, as paintGeneralRow() does,
    // but for the pixels wholly between them, left in `between`; false,
    // with nothing painted, when either leaves the pixels or crosses too
    // many columns, or the two share a column.
    bool paintShallowPair(int row, const Triangle& triangle, const Edge& first, const Edge& second, Run& between);
    // Paints a row of the triangle through the row's coverage.
    void paintGeneralRow(int row, const Triangle& triangle);
    // The crossing of an edge across the row, when it stays within the
    // pixels and changes the coverage of at most three columns.
    static bool steepCrossing(const Edge& edge, double from, double to, double width, Crossing& crossing);
    // The crossing of an edge from x = low to x = high (low <= high, at
    // most three columns apart) across `rise` of a row, negative going up,
    // written into `crossing`.
    static void shortCrossing(double low, double high, double rise, Crossing& crossing);
    // Adds the part of the edge inside pixel row `row` to the row's coverage.
    void addEdge(int row, const Edge& edge);
    // Adds the row's coverage of an edge running from x0 to x1 across `rise` of the row.
    void addCrossing(double x0, double x1, double rise);
    // Notes that the row's coverage changes in columns first…last.
    void touch(int first, int last);
    void composite(int row, std::uint32_t colour);
    // Notes columns left…right of the row as painted.
    void notePaintedColumns(int row, int left, int right);
    // Adds what the triangles painted in rows top…bottom−1 to the painted rectangle.
    void notePainted(int top, int bottom);

    bool m_antialiasFaintWedges = false;
    bool m_wide = false;
    std::unique_ptr<platform::BitmapContext> m_layer;
    // The layer's rows while the rays are painted.
    std::uint32_t* m_rows = nullptr;
    std::ptrdiff_t m_bytesPerRow = 0;
    int m_width = 0;
    int m_height = 0;
    // One row's signed coverage deltas (width + 2 entries), all zero between
    // rows, and the columns the current row touched.
    std::vector<float> m_accumulation;
    int m_rowLeft = 0;
    int m_rowRight = -1;
    // The runs of columns where the current row's coverage changes.
    struct Cells {
        int first = 0;
        int last = 0;
    };
    std::array<Cells, 8> m_cells;
    std::size_t m_cellCount = 0;
    // The pixels painted since the last clear: rows top…bottom−1, columns left…right.
    struct Painted {
        int top = 0;
        int bottom = 0;
        int left = 0;
        int right = -1;
    } m_painted;
    // The columns painted in each row since the last clear (first, last).
    std::vector<std::pair<int, int>> m_paintedColumns;
    // Where a frame painted straight into the context's pixels reached.
    HVReachedPixels m_reached;
    // This frame's triangles, their indices by first row, and those crossing the current row in order.
    std::vector<Triangle> m_triangles;
    std::vector<std::uint32_t> m_starts;
    std::vector<std::uint32_t> m_active;
};

} // namespace hv
