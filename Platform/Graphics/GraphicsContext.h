#pragma once

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/CompositingOperation.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/MeshGradient.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/StrokeStyle.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class BitmapContext;
class Image;
// Opaque to everyone but the cairo backend and the text module; see
// Platform/Graphics/CairoBackend.h.
struct CairoSurfaceAccess;

enum class InterpolationQuality { automatic, none, low, medium, high };

// Where an image cut out of a larger picture lies in it, for drawing that
// picture from the cut-out alone: the picture's pixel and point size, and
// the pixel (rows from the top) the cut-out's top-left pixel was. Every
// pixel of the picture outside the cut-out is clear, and the cut-out keeps
// a clear row or column along every side where it was cut; with its edges
// repeated it is then, pixel for pixel, the picture, past its edge as well
// (see InkedImage).
struct ImageCutout {
    int left = 0;
    int top = 0;
    int wholePixelWidth = 0;
    int wholePixelHeight = 0;
    Size wholePointSize;

    friend bool operator==(const ImageCutout&, const ImageCutout&) = default;
};

// Everything save()/restore() keeps, apart from the clip (which belongs to the
// implementation).
struct GraphicsState {
    Color fillColor = Color::black();
    Color strokeColor = Color::black();
    StrokeStyle strokeStyle;
    CompositingOperation compositingOperation = CompositingOperation::sourceOver;
    double alpha = 1;
    bool shouldAntialias = true;
    InterpolationQuality interpolationQuality = InterpolationQuality::automatic;
    // User space to the context's own y-up point space (origin bottom-left).
    AffineTransform transform;

    friend bool operator==(const GraphicsState&, const GraphicsState&) = default;
};

// A 2D drawing surface in y-up coordinates (origin at the bottom left).
// The state stack and its queries live here; implementations draw.
// [main thread] A context is used by one thread at a time: the drawing thread,
// normally the main thread. The current-context stack is per thread.
class GraphicsContext {
public:
    virtual ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // --- The current context of this thread (may be absent). ---
    static GraphicsContext* current();
    static void pushCurrent(GraphicsContext* context); // null pushes "no context"
    static void popCurrent();                          // no effect on an empty stack
    static std::size_t currentDepth();
    static void resetCurrentStack(); // for tests: forget every pushed context of this thread

    // --- State. ---
    void save();
    // Brings back the state of the matching save(); an unbalanced restore is ignored.
    void restore();
    std::size_t saveDepth() const { return m_stack.size(); }
    const GraphicsState& state() const { return m_state; }

    void setFillColor(const Color& c) { m_state.fillColor = c; }
    void setStrokeColor(const Color& c) { m_state.strokeColor = c; }
    void setLineWidth(double width) { m_state.strokeStyle.lineWidth = width; }
    void setStrokeStyle(const StrokeStyle& style) { m_state.strokeStyle = style; }
    void setCompositingOperation(CompositingOperation op) { m_state.compositingOperation = op; }
    void setAlpha(double alpha); // limited to 0...1; not-a-number counts as 1
    void setShouldAntialias(bool on) { m_state.shouldAntialias = on; }
    void setInterpolationQuality(InterpolationQuality q) { m_state.interpolationQuality = q; }

    const Color& fillColor() const { return m_state.fillColor; }
    const Color& strokeColor() const { return m_state.strokeColor; }
    double lineWidth() const { return m_state.strokeStyle.lineWidth; }
    const StrokeStyle& strokeStyle() const { return m_state.strokeStyle; }
    CompositingOperation compositingOperation() const { return m_state.compositingOperation; }
    double alpha() const { return m_state.alpha; }
    bool shouldAntialias() const { return m_state.shouldAntialias; }
    InterpolationQuality interpolationQuality() const { return m_state.interpolationQuality; }

    // The new step applies before the current transform (to user coordinates).
    void concatTransform(const AffineTransform& t);
    void translate(double tx, double ty);
    void scale(double sx, double sy);
    void rotate(double radians);
    const AffineTransform& currentTransform() const { return m_state.transform; }

    // --- Drawing, with the current colours, stroke style, alpha, operation,
    // transform and clip. ---
    virtual void fillRect(const Rect& r);
    virtual void strokeRect(const Rect& r);
    virtual void fillEllipse(const Rect& in);
    virtual void strokeEllipse(const Rect& in);
    virtual void fillPath(const Path& path, FillRule rule = FillRule::nonZero) = 0;
    // Strokes with the state's stroke style.
    virtual void strokePath(const Path& path) = 0;
    void strokeLine(Point from, Point to) { strokePath(Path::line(from, to)); }

    // Fills the clip with the gradient along start→end (linear) or between two
    // circles (radial), with the current alpha, operation and transform.
    virtual void drawLinearGradient(const Gradient& g, Point start, Point end, GradientOptions options = {}) = 0;
    virtual void drawRadialGradient(const Gradient& g, Point startCenter, double startRadius, Point endCenter, double endRadius, GradientOptions options = {}) = 0;

    // Fills `in` (within the clip) with the mesh's background and then the
    // mesh, with the current alpha, operation and transform. An invalid mesh
    // draws nothing.
    virtual void drawMeshGradient(const MeshGradient& mesh, const Rect& in) = 0;

    // Draws the image upright into dest (user space). The source rectangle is in
    // the image's own y-up point space (origin at its bottom-left corner).
    virtual void drawImage(const Image& image, const Rect& dest) = 0;
    virtual void drawImage(const Image& image, const Rect& dest, const Rect& sourceRectInPoints) = 0;
    // Draws the whole picture `image` was cut out of into dest as
    // drawImage(picture, dest) would: the same pixels on the same device
    // pixels with the same filter. With the nearest and bilinear filters
    // (InterpolationQuality none and low) the bytes are the same; the wider
    // ones shrink through a placement the drawing system rounds from where
    // the image lies, so a pixel may come out a shade apart. Nothing for a
    // cut-out that does not fit in the picture.
    virtual void drawCutout(const Image& image, const Rect& dest, const ImageCutout& cutout) = 0;
    // Draws the whole of another context's bitmap upright into dest, as
    // drawImage(source.makeImage(), dest) would, or the picture it was cut
    // out of as drawCutout(source.makeImage(), dest, cutout) would. A
    // context that can read the bitmap in place does so without the copy.
    virtual void drawBitmap(const BitmapContext& source, const Rect& dest);
    virtual void drawCutout(const BitmapContext& source, const Rect& dest, const ImageCutout& cutout);

    // --- Clipping: intersects the clip; only restore() widens it again. ---
    virtual void clipToRect(const Rect& r);
    virtual void clipToPath(const Path& path, FillRule rule = FillRule::nonZero) = 0;
    virtual void clipToStrokedPath(const Path& path, const StrokeStyle& style) = 0;

    // --- Transparency layers: drawing between begin and end goes to a layer
    // that is composited as a whole with the given alpha (times the state's
    // alpha) and the state's compositing operation when it ends. Inside the
    // layer alpha is 1 and the operation sourceOver; end restores the state. ---
    virtual void beginTransparencyLayer(double alpha = 1) = 0;
    virtual void endTransparencyLayer() = 0;
    int transparencyLayerDepth() const { return m_layerDepth; }

    // Device pixels per point of the context's own space: 1 unless the
    // context draws into pixels of its own.
    virtual double backingScale() const { return 1; }

    // --- Hooks for the text module. ---
    // The cairo backend behind this context, ready for drawing in the current
    // state, or null when there is none (a recording context). `reach` is the
    // user-space rectangle the drawing stays in, give or take a pixel (ink
    // boxes of glyphs); without it the context counts its whole clip as drawn.
    virtual CairoSurfaceAccess* backend([[maybe_unused]] std::optional<Rect> reach = std::nullopt) { return nullptr; }
    // Tells the context that text was drawn; only a recording context keeps it.
    virtual void recordText(const std::string& text, const std::string& fontName, double pointSize, Rect bounds, const Color& color) { }
    // Whether text is drawn at all; on by default. A picture drawn with it
    // off shows what lies behind each run of text (where a test measures
    // how well the text stands out from it). Not part of the saved state.
    bool drawsText() const { return m_drawsText; }
    void setDrawsText(bool on) { m_drawsText = on; }

protected:
    GraphicsContext() = default;
    // Called after the state was pushed / popped, for implementations that keep
    // state of their own (clips).
    virtual void didSave() { }
    virtual void didRestore() { }
    // begin/endTransparencyLayer use these so layers nest with save/restore.
    // pushLayerState keeps the state (without didSave) and resets alpha and
    // operation for the layer. popLayerState first restores any save made inside
    // the layer (with didRestore), then brings back the state of the layer's
    // start (without didRestore); false when no layer is open.
    void pushLayerState();
    bool popLayerState();

private:
    GraphicsState m_state;
    std::vector<GraphicsState> m_stack;
    std::vector<std::size_t> m_layerMarks; // stack index of each open layer's entry
    int m_layerDepth = 0;
    bool m_drawsText = true;
};

// Saves the state now and restores it when it goes out of scope.
class GraphicsStateSaver {
public:
    explicit GraphicsStateSaver(GraphicsContext& context) : m_context(context) { m_context.save(); }
    ~GraphicsStateSaver() { m_context.restore(); }
    GraphicsStateSaver(const GraphicsStateSaver&) = delete;
    GraphicsStateSaver& operator=(const GraphicsStateSaver&) = delete;

private:
    GraphicsContext& m_context;
};

// Makes a context the current one of this thread for a scope.
class CurrentGraphicsContext {
public:
    explicit CurrentGraphicsContext(GraphicsContext* context) { GraphicsContext::pushCurrent(context); }
    ~CurrentGraphicsContext() { GraphicsContext::popCurrent(); }
    CurrentGraphicsContext(const CurrentGraphicsContext&) = delete;
    CurrentGraphicsContext& operator=(const CurrentGraphicsContext&) = delete;
};

} // namespace platform
