/*
 * Turns drawing calls into RecordedOperation entries on one list, in call order, and produces no
 * pixels. Each record starts in makeRecord, which snapshots the graphics state; the calling method
 * then adds its geometry, sometimes by editing the record it has just appended. Clip calls are
 * logged like shapes and then narrow a running bounding box that later records carry. The save and
 * restore hooks keep a stack of those boxes, so the box follows the graphics state.
 */
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include "Platform/Graphics/Image.h"

#include <algorithm>

namespace platform {

using Kind = RecordedOperation::Kind;

RecordedOperation RecordingGraphicsContext::makeRecord(Kind kind) const
{
    RecordedOperation op;
    op.kind = kind;
    op.fillColor = fillColor();
    op.strokeColor = strokeColor();
    op.strokeStyle = strokeStyle();
    op.alpha = alpha();
    op.compositingOperation = compositingOperation();
    op.transform = currentTransform();
    // Still empty if nothing has clipped yet, which is different from a clip that leaves no area.
    op.clipBounds = m_clipBounds;
    op.antialias = shouldAntialias();
    return op;
}

// Appends exactly one record, so a caller can add further fields through m_operations.back()
// straight afterwards.
void RecordingGraphicsContext::recordShape(Kind kind, const Rect& rect, Path path)
{
    RecordedOperation op = makeRecord(kind);
    op.rect = rect;
    op.path = std::move(path);
    m_operations.push_back(std::move(op));
}

std::size_t RecordingGraphicsContext::count(Kind kind) const
{
    return static_cast<std::size_t>(std::count_if(m_operations.begin(), m_operations.end(), [kind](const RecordedOperation& op) { return op.kind == kind; }));
}

std::vector<RecordedOperation> RecordingGraphicsContext::operations(Kind kind) const
{
    std::vector<RecordedOperation> out;
    // Keeps drawing order. The result is a copy, so it outlives clear() and later drawing, unlike
    // the reference the overload without a kind returns.
    std::copy_if(m_operations.begin(), m_operations.end(), std::back_inserter(out), [kind](const RecordedOperation& op) { return op.kind == kind; });
    return out;
}

void RecordingGraphicsContext::fillRect(const Rect& r)
{
    recordShape(Kind::fillRect, r, Path::rect(r));
}

void RecordingGraphicsContext::strokeRect(const Rect& r)
{
    recordShape(Kind::strokeRect, r, Path::rect(r));
}

void RecordingGraphicsContext::fillEllipse(const Rect& in)
{
    recordShape(Kind::fillEllipse, in, Path::oval(in));
}

void RecordingGraphicsContext::strokeEllipse(const Rect& in)
{
    recordShape(Kind::strokeEllipse, in, Path::oval(in));
}

void RecordingGraphicsContext::fillPath(const Path& path, FillRule rule)
{
    recordShape(Kind::fillPath, path.boundingBox(), path);
    m_operations.back().fillRule = rule;
}

void RecordingGraphicsContext::strokePath(const Path& path)
{
    recordShape(Kind::strokePath, path.boundingBox(), path);
    // A single straight line keeps its end points, the usual question about it.
    const auto& elements = path.elements();
    // The element count must be exactly two: a line followed by a close has three elements and
    // leaves points unset.
    if (elements.size() == 2 && elements[0].kind == PathElement::Kind::moveTo && elements[1].kind == PathElement::Kind::lineTo)
        m_operations.back().points = { elements[0].points[0], elements[1].points[0] };
}

void RecordingGraphicsContext::drawLinearGradient(const Gradient& g, Point start, Point end, GradientOptions options)
{
    RecordedOperation op = makeRecord(Kind::linearGradient);
    op.gradient = g;
    op.gradientOptions = options;
    op.points = { start, end };
    m_operations.push_back(std::move(op));
}

void RecordingGraphicsContext::drawMeshGradient(const MeshGradient& mesh, const Rect& in)
{
    RecordedOperation op = makeRecord(Kind::meshGradient);
    op.rect = in;
    op.meshGradient = mesh;
    m_operations.push_back(std::move(op));
}

void RecordingGraphicsContext::drawRadialGradient(const Gradient& g, Point startCenter, double startRadius, Point endCenter, double endRadius, GradientOptions options)
{
    RecordedOperation op = makeRecord(Kind::radialGradient);
    op.gradient = g;
    op.gradientOptions = options;
    op.points = { startCenter, endCenter };
    // Same order as points: the first radius belongs to startCenter, the second to endCenter.
    op.radii = { startRadius, endRadius };
    m_operations.push_back(std::move(op));
}

void RecordingGraphicsContext::drawImage(const Image& image, const Rect& dest)
{
    // The source rectangle is in points, so the whole image is its point size: 200 by 100 pixels
    // shown at 100 by 50 points gives a source of 100 by 50.
    drawImage(image, dest, Rect { { 0, 0 }, image.pointSize() });
}

void RecordingGraphicsContext::drawImage(const Image& image, const Rect& dest, const Rect& sourceRectInPoints)
{
    RecordedOperation op = makeRecord(Kind::drawImage);
    op.rect = dest;
    op.imagePixelSize = { double(image.pixelWidth()), double(image.pixelHeight()) };
    op.sourceRect = sourceRectInPoints;
    m_operations.push_back(std::move(op));
}

void RecordingGraphicsContext::drawCutout(const Image& image, const Rect& dest, const ImageCutout& cutout)
{
    drawImage(image, dest, Rect { { 0, 0 }, image.pointSize() });
    // A cutout is logged as Kind::drawImage, so count(Kind::drawImage) includes it; the cutout
    // field is what tells it apart.
    m_operations.back().cutout = cutout;
}

void RecordingGraphicsContext::clipToRect(const Rect& r)
{
    recordShape(Kind::clip, r, Path::rect(r));
    // Narrowing comes after recording, so the clip's own record carries the bounds in force before
    // it and the next record is the first to show the new ones.
    narrowClip(r);
}

void RecordingGraphicsContext::clipToPath(const Path& path, FillRule rule)
{
    recordShape(Kind::clip, path.boundingBox(), path);
    m_operations.back().fillRule = rule;
    narrowClip(path.boundingBox());
}

void RecordingGraphicsContext::clipToStrokedPath(const Path& path, const StrokeStyle& style)
{
    recordShape(Kind::clip, path.boundingBox(), path);
    // Replaces the style makeRecord took from the context, because this clip is shaped by the
    // style passed in.
    m_operations.back().strokeStyle = style;
    const double half = style.lineWidth / 2;
    // Negative insets grow the box: a line width of 4 adds 2 on each side, as a stroke covers half
    // its width on either side of the path.
    narrowClip(path.boundingBox().insetBy(-half, -half));
}

void RecordingGraphicsContext::narrowClip(const Rect& area)
{
    // Mapped with the transform of this moment, so later transform changes do not move a clip
    // already made.
    const Rect mapped = currentTransform().apply(area);
    // The first clip is taken whole, as there is nothing to intersect. After that the box can only
    // shrink: a clip spanning 0 to 100 followed by one spanning 50 to 150 leaves 50 to 100.
    m_clipBounds = m_clipBounds ? m_clipBounds->intersection(mapped) : mapped;
}

void RecordingGraphicsContext::didSave()
{
    // Pushes the optional itself, so restoring can also go back to having no clip at all.
    m_savedClipBounds.push_back(m_clipBounds);
}

void RecordingGraphicsContext::didRestore()
{
    // With no saved box left, the current clip stays as it is.
    if (m_savedClipBounds.empty())
        return;
    m_clipBounds = m_savedClipBounds.back();
    m_savedClipBounds.pop_back();
}

void RecordingGraphicsContext::beginTransparencyLayer(double layerAlpha)
{
    // Made before pushLayerState, so the record holds the state the layer was opened in.
    RecordedOperation op = makeRecord(Kind::beginTransparencyLayer);
    op.layerAlpha = layerAlpha;
    m_operations.push_back(std::move(op));
    pushLayerState();
}

void RecordingGraphicsContext::endTransparencyLayer()
{
    // An end without an open layer logs nothing. Otherwise the record is made after the pop and
    // shows the state that follows the layer.
    if (!popLayerState())
        return;
    m_operations.push_back(makeRecord(Kind::endTransparencyLayer));
}

void RecordingGraphicsContext::recordText(const std::string& text, const std::string& fontName, double pointSize, Rect bounds, const Color& color)
{
    RecordedOperation op = makeRecord(Kind::text);
    op.rect = bounds;
    op.text = text;
    op.fontName = fontName;
    op.pointSize = pointSize;
    // Kept apart from fillColor, which makeRecord takes from the context and which may differ from
    // the colour of the text.
    op.textColor = color;
    m_operations.push_back(std::move(op));
}

} // namespace platform
