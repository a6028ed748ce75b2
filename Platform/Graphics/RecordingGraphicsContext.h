#pragma once

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RecordedOperation.h"

#include <cstddef>
#include <vector>

namespace platform {

// A context that draws nothing and logs every operation with its geometry and
// the state it was drawn in, so tests can check what was drawn. Its state
// (colours, transform, operation, save/restore) behaves like a real context's.
// [main thread] Used by one thread at a time.
class RecordingGraphicsContext final : public GraphicsContext {
public:
    explicit RecordingGraphicsContext(Size size = { 0, 0 }) : m_size(size) { }

    Size size() const { return m_size; }
    const std::vector<RecordedOperation>& operations() const { return m_operations; }
    std::size_t count(RecordedOperation::Kind kind) const;
    std::vector<RecordedOperation> operations(RecordedOperation::Kind kind) const;
    void clear() { m_operations.clear(); }

    void fillRect(const Rect& r) override;
    void strokeRect(const Rect& r) override;
    void fillEllipse(const Rect& in) override;
    void strokeEllipse(const Rect& in) override;
    void fillPath(const Path& path, FillRule rule = FillRule::nonZero) override;
    void strokePath(const Path& path) override;
    void drawLinearGradient(const Gradient& g, Point start, Point end, GradientOptions options = {}) override;
    void drawRadialGradient(const Gradient& g, Point startCenter, double startRadius, Point endCenter, double endRadius, GradientOptions options = {}) override;
    void drawMeshGradient(const MeshGradient& mesh, const Rect& in) override;
    void drawImage(const Image& image, const Rect& dest) override;
    void drawImage(const Image& image, const Rect& dest, const Rect& sourceRectInPoints) override;
    using GraphicsContext::drawCutout;
    void drawCutout(const Image& image, const Rect& dest, const ImageCutout& cutout) override;
    void clipToRect(const Rect& r) override;
    void clipToPath(const Path& path, FillRule rule = FillRule::nonZero) override;
    void clipToStrokedPath(const Path& path, const StrokeStyle& style) override;
    void beginTransparencyLayer(double alpha = 1) override;
    void endTransparencyLayer() override;
    void recordText(const std::string& text, const std::string& fontName, double pointSize, Rect bounds, const Color& color) override;

protected:
    void didSave() override;
    void didRestore() override;

private:
    RecordedOperation makeRecord(RecordedOperation::Kind kind) const;
    void recordShape(RecordedOperation::Kind kind, const Rect& rect, Path path);
    // Narrows the clip to `area` (user space), after the clip was recorded.
    void narrowClip(const Rect& area);

    Size m_size;
    std::vector<RecordedOperation> m_operations;
    // The clip's bounding box in the context's space, kept with save/restore.
    std::optional<Rect> m_clipBounds;
    std::vector<std::optional<Rect>> m_savedClipBounds;
};

} // namespace platform
