#pragma once

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/CompositingOperation.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/MeshGradient.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/StrokeStyle.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One drawing operation as a recording context saw it, with the state it was
// drawn in. Geometry is in user space (before `transform`).
struct RecordedOperation {
    enum class Kind {
        fillRect,
        strokeRect,
        fillEllipse,
        strokeEllipse,
        fillPath,
        strokePath,
        linearGradient,
        radialGradient,
        meshGradient,
        drawImage,
        text,
        clip,
        beginTransparencyLayer,
        endTransparencyLayer,
    };

    Kind kind = Kind::fillRect;
    // The rectangle, ellipse box, path bounding box, image destination, text
    // bounds, mesh rectangle or clip bounding box. Empty for the other
    // gradients and for layers.
    Rect rect;
    // Paths of fills, strokes and clips (a rectangle as a path for rect kinds).
    Path path;
    FillRule fillRule = FillRule::nonZero;
    // Gradient start and end centres; the end points of a single-line stroke.
    std::vector<Point> points;
    std::vector<double> radii; // radial gradients: start and end radius
    Gradient gradient;
    GradientOptions gradientOptions;
    MeshGradient meshGradient;

    Color fillColor;
    Color strokeColor;
    StrokeStyle strokeStyle;
    double alpha = 1;
    CompositingOperation compositingOperation = CompositingOperation::sourceOver;
    AffineTransform transform;
    // The bounding box of the clip in force, in the context's own space
    // (after every transform): where the operation can show at most. None
    // while nothing clips.
    std::optional<Rect> clipBounds;
    bool antialias = true;

    // drawImage
    Size imagePixelSize;
    Rect sourceRect; // in image points; the whole image when none was given
    std::optional<ImageCutout> cutout; // what the image was cut out of, when drawn as that

    // text
    std::string text;
    std::string fontName;
    double pointSize = 0;
    Color textColor;

    // beginTransparencyLayer
    double layerAlpha = 1;

    double lineWidth() const { return strokeStyle.lineWidth; }
    // `rect` mapped by `transform`: where the operation lands in the context.
    Rect transformedRect() const { return transform.apply(rect); }
};

std::string_view recordedOperationKindName(RecordedOperation::Kind kind);

} // namespace platform
