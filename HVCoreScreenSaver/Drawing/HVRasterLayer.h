#pragma once

#include "HVCoreScreenSaver/Drawing/HVReachedPixels.h"
#include "HVCoreScreenSaver/Drawing/HVStrokePiece.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class BitmapContext;
class GraphicsContext;
class Path;
}

namespace hv {

// A layer of antialiased shapes painted straight into pixels, for effects
// that fill hundreds of small circles or stroke dozens of thin curves a
// frame: the drawing system scan-converts every shape as a path at a cost
// several times that of the few pixels a small disc or a thin line covers.
// The layer spans an area of the frame at the context's pixel density,
// starts transparent, takes shapes source-over in the order they are given,
// and is then drawn into the frame with the context's state as square tiles
// of pixels: only the tiles some shape touched are kept, cleared and drawn.
// Composited over the frame it gives what drawing each shape in turn as a
// path gives, up to the rounding of edge coverage and the joins of a curve's
// flattened segments. [main thread]
class HV_EXPORT HVRasterLayer {
public:
    // No side of a layer exceeds this many pixels; a larger area is refused.
    static constexpr double largestSide = 8192;
    // Curves are stroked through a layer of at most this many pixels.
    static constexpr double largestStrokeArea = 4096.0 * 4096.0;
    // Pixels on each side of a tile.
    static constexpr int tileSide = 64;

    // The registers stroke lines and polygons' insides are laid with: the
    // widest the machine has, or the narrower kind every machine of its
    // family has (the same bytes either way; tests compare the two).
    enum class Registers { widest, narrower };

    HVRasterLayer() = default;
    explicit HVRasterLayer(Registers registers)
        : m_registers(registers)
    {
    }

    // One filled circle.
    struct Disc {
        platform::Point centre;
        double diameter = 0;
        platform::Color color;
    };

    // A cubic Bezier curve from points[0] to points[3], points[1] and
    // points[2] its control points, and the colour it is stroked with.
    struct Curve {
        std::array<platform::Point, 4> points;
        platform::Color color;
    };

    // A run of straight segments through `points`, closed back to the
    // first point or open, and the colour it is stroked with.
    struct Polyline {
        std::vector<platform::Point> points;
        platform::Color color;
        bool closed = false;
    };

    // Fills `discs` in order into the current frame of `context`: straight
    // into the pixels of a bitmap context under the conditions
    // strokePolylines names; otherwise through a layer over their bounds at
    // the context's pixel density, or one path each when the bounds are too
    // large for a layer.
    void fillDiscs(platform::GraphicsContext& context, const std::vector<Disc>& discs);
    // Strokes `curves` in order, `width` wide with butt caps: straight into
    // the pixels of a bitmap context under the conditions strokePolylines
    // names, else through a layer as discs are (no larger than the largest
    // stroke area), else each as a path.
    void strokeCurves(platform::GraphicsContext& context, const std::vector<Curve>& curves, double width);

    // Strokes `polylines` in order, `width` wide, with butt ends and round
    // joins: straight into the pixels of a bitmap context whose clip is a
    // rectangle of whole pixels, with a transform that keeps the axes and
    // scales both alike, source-over and antialiasing on; otherwise each as
    // a path of its own with the drawing system's caps and joins.
    void strokePolylines(platform::GraphicsContext& context, const std::vector<Polyline>& polylines, double width);
    // The path the drawing system strokes for `line`.
    static platform::Path path(const Polyline& line);
    // Counts all of `area` (user space) as changed at once in a bitmap
    // context that allows drawing of one's own (otherwise nothing happens),
    // so that the shapes drawn within it next add nothing to what the frame
    // changed: dozens of overlapping shapes then cost one rectangle to show,
    // not one each, overlaps copied and sent again and again.
    static void changeAtOnce(platform::GraphicsContext& context, platform::Rect area);

    // A polygon through `points`, closed, filled with `fill` by the non-zero
    // winding rule (not at all without one), then its edge stroked with
    // `outline` (none when clear).
    struct Polygon {
        std::vector<platform::Point> points;
        std::optional<platform::Color> fill;
        platform::Color outline;
    };

    // Fills `polygons` in order, each outlined `outlineWidth` wide with round
    // joins right after its own fill: straight into the pixels of a bitmap
    // context under the conditions strokePolylines names, a pixel covered by
    // the share of its area inside the polygon (where areas of opposite
    // winding meet within one pixel, by their difference); otherwise each
    // filled and stroked as a path of its own.
    void fillPolygons(platform::GraphicsContext& context, const std::vector<Polygon>& polygons, double outlineWidth);
    // The premultiplied word a fill of `color` at `alpha` more lays where a
    // shape covers a pixel whole: two colours with the same word fill alike.
    static std::uint32_t fillWord(const platform::Color& color, double alpha = 1);

    // Starts an empty layer over `area` (user space) with `scale` pixels per
    // point (limited to 1...4). False, with no layer, when the area is not
    // finite and positive or would exceed the largest side: the caller then
    // draws its shapes as paths.
    bool begin(platform::Rect area, double scale);
    bool active() const { return m_width > 0; }

    // Fills the disc of `diameter` centred on `centre` (user space) with
    // `color`, over what the layer holds. Parts outside the layer are lost.
    void fillDisc(platform::Point centre, double diameter, const platform::Color& color);

    // Strokes `curve` `width` wide with butt caps, over what the layer holds.
    // Parts outside the layer are lost.
    void strokeCurve(const Curve& curve, double width);

    // Draws the touched tiles into `context` over the layer's area and ends the layer.
    void drawInto(platform::GraphicsContext& context);

    // Pixel size of the current layer (0 when there is none).
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }

private:
    // Forgets the layer and its tiles.
    void end();
    // Fills discs straight into the pixels of `context` when it hands them
    // out; false when it does not (nothing is drawn then).
    bool fillDiscsIntoPixels(platform::GraphicsContext& context, const std::vector<Disc>& discs);
    std::uint8_t* pixelAt(int row, int column);
    // Layer pixels: x rightward from the left edge, y downward from the top row.
    platform::Point toPixels(platform::Point p) const;
    // Raises the stroke coverage of the pixels near the segment a→b (layer
    // pixels) to how much a line `half` on each side of it covers them; at
    // a butt end the line stops square.
    void coverSegment(platform::Point a, platform::Point b, double half, bool buttStart, bool buttEnd);
    // Strokes through the pixels of `context` when it hands them out; false
    // when it does not (nothing is drawn then).
    bool strokeIntoPixels(platform::GraphicsContext& context, const std::vector<Polyline>& polylines, double width);
    // Strokes the lines `trace(shape, target, points)` gives for `shapes`
    // (device points, and whether the line is closed) straight into the
    // pixels of `context` when it hands them out; false when it does not.
    template <typename Shape, typename Trace>
    bool linesIntoPixels(platform::GraphicsContext& context, const std::vector<Shape>& shapes, double width, const Trace& trace);
    // Strokes curves likewise, each flattened into a line with butt ends.
    bool curvesIntoPixels(platform::GraphicsContext& context, const std::vector<Curve>& curves, double width);
    // The points of a line within a tenth of a pixel of the cubic curve
    // through `p` (pixels), from its start to its end, into `points`.
    static void flatten(const std::array<platform::Point, 4>& p, std::vector<platform::Point>& points);
    // Gathers the pieces of a line through `points` (device pixels), closed
    // or open, `half` on each side, within `limit`, to be laid as `source`
    // (a premultiplied word; a clear one adds nothing).
    void addStrokeLine(const std::vector<platform::Point>& points, bool closed, std::uint32_t source, double half, const std::array<int, 4>& limit);
    // Lays the stroke lines gathered (their pieces within `limit`) over the
    // pixels in rows `bytesPerRow` apart from `rows`, a row at a time: each
    // line over those before it, each pixel of a line as much as the piece
    // of it that covers the pixel most. Forgets the lines.
    void layStrokes(std::uint32_t* rows, int bytesPerRow, const std::array<int, 4>& limit);
    // The row sweep of laying them, from `firstRow` (where the first piece
    // starts) to before `lastRow`, pixels short of column `right`, compiled
    // for the machine at hand (wider registers where it has them, unless
    // told otherwise).
    void sweepStrokes(std::uint32_t* rows, int bytesPerRow, int firstRow, int lastRow, int right);
    void sweepStrokesWide(std::uint32_t* rows, int bytesPerRow, int firstRow, int lastRow, int right);
    void sweepStrokeRows(std::uint32_t* rows, int bytesPerRow, int firstRow, int lastRow, int right);
    // Fills and outlines likewise.
    bool fillIntoPixels(platform::GraphicsContext& context, const std::vector<Polygon>& polygons, double outlineWidth);
    // Readies the layer for a bitmap of `width` × `height` pixels of which
    // those within `limit` (left, top, right, bottom) may change.
    void beginPixels(int width, int height, std::array<int, 4> limit);
    // Lays `source` over the pixels of the polygon through `points` (device
    // pixels) within the limit, as much as the polygon covers each: the same
    // value for a pixel whatever the limit.
    void layPolygon(std::uint32_t* rows, int bytesPerRow, const std::vector<platform::Point>& points, std::uint32_t source);
    // Whether lines and insides are laid with the widest registers: asked
    // for, and the machine has them.
    bool widestRegisters() const;
    // Makes the tiles under the pixel rows and columns given, clear, where there are none yet.
    void touch(int top, int bottom, int left, int right);

    // Tiles of premultiplied native-endian 0xAARRGGBB words, the drawing
    // system's own layout, top row first, across then down; empty where
    // untouched.
    std::vector<std::vector<std::uint8_t>> m_tiles;
    // Bitmaps the touched tiles are copied into and drawn from, kept from
    // frame to frame: a tile then reaches the frame without conversion.
    std::vector<std::shared_ptr<platform::BitmapContext>> m_tileBitmaps;
    int m_tilesAcross = 0;
    std::vector<float> m_coverage;      // one disc's coverage, scratch
    // One curve's coverage in 255ths over the whole layer (in squares of
    // pixels, a page of memory each), all zero between curves, and the
    // pixels it covers.
    struct Covered {
        std::uint16_t row = 0;
        std::uint16_t column = 0;
    };
    std::vector<std::uint8_t> m_strokeCoverage;
    std::vector<Covered> m_covered;
    // Lines stroked straight into pixels: their pieces, in order, and for
    // each line its premultiplied source word and where its pieces start.
    struct StrokeLine {
        std::uint32_t source = 0;
        std::size_t firstPiece = 0;
    };
    std::vector<HVStrokePiece> m_pieces;
    std::vector<StrokeLine> m_strokeLines;
    // Where drawing straight into pixels laid any, to count only that as changed.
    HVReachedPixels m_reached;
    // Scratch of laying them, kept so that a call for a single line costs
    // no allocation: the line of each piece, the pieces by their first row,
    // those crossing the row at hand, each line's source at every level of
    // coverage (where it covers enough pixels to pay), the runs of columns
    // of the pieces crossing a row, and the coverage of a row's columns.
    struct StrokeRun {
        HVStrokePiece::Row at;
        std::uint32_t piece = 0;
    };
    std::vector<std::uint32_t> m_pieceLines;
    std::vector<std::uint32_t> m_piecesByTop;
    // Where the pieces starting at each row (from the first piece's) begin
    // among them, and a slot for each row while they are counted in.
    std::vector<std::uint32_t> m_piecesStartingAt;
    std::vector<std::uint32_t> m_pieceSlots;
    std::vector<std::uint32_t> m_activePieces;
    std::vector<std::uint32_t> m_mergedPieces;
    std::vector<std::uint32_t> m_laidLevels;
    std::vector<std::size_t> m_laidLevelsAt;
    std::vector<StrokeRun> m_runs;
    std::vector<std::uint8_t> m_rowLevels;
    std::vector<std::uint8_t> m_runLevels;
    // One row of a polygon's signed area per pixel of its bounds (and two
    // columns more), accumulated along its edges, then summed across.
    std::vector<float> m_polygonArea;
    // The levels of coverage along a polygon's side in one row, scratch.
    std::vector<std::uint8_t> m_polygonLevels;
    // An edge of a polygon (layer pixels, from its top end to its bottom
    // end), ready to be added to a row of signed area one row at a time,
    // rows 0...`rows` of pixels 0...`columns` across (two more columns take
    // what an edge adds past the last). Parts left of the columns are laid
    // along their left side, where they cover the pixels as they would from
    // further out, and parts right of them along the right side, where they
    // cover none.
    struct PolygonEdge {
        platform::Point a, b;
        double direction = 1; // 1 going down, -1 going up
        double slope = 0;
        double yTop = 0, yBottom = 0;
        int firstRow = 0, endRow = 0; // no rows when flat or outside them

        static PolygonEdge make(platform::Point from, platform::Point to, int rows);
        // Adds the edge's piece in `row` to `line`, the buffer of that row;
        // `span` widens to the entries changed.
        void accumulateRow(float* line, double columns, int row, std::array<int, 2>& span) const;
    };
    // The polygon's edges, and the entries of the row each changed, scratch.
    std::vector<PolygonEdge> m_edges;
    std::vector<std::array<int, 2>> m_rowSpans;
    // One polygon in device pixels, scratch.
    std::vector<platform::Point> m_devicePoints;
    // The pixels strokes may cover: the whole layer, or the part of a
    // bitmap that may be drawn into (left, top, right, bottom).
    std::array<int, 4> m_limit {};
    platform::Rect m_area;
    double m_scale = 1;
    Registers m_registers = Registers::widest;
    int m_width = 0;
    int m_height = 0;
};

} // namespace hv
