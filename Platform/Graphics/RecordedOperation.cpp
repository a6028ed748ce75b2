/*
 * Maps each kind of recorded operation to a fixed name spelled like its enumerator; the views
 * refer to string literals, so they stay valid for the whole run.
 */
#include "Platform/Graphics/RecordedOperation.h"

namespace platform {

std::string_view recordedOperationKindName(RecordedOperation::Kind kind)
{
    using Kind = RecordedOperation::Kind;
    // Without a default case, compilers can warn about a kind that has no name here.
    switch (kind) {
    case Kind::fillRect: return "fillRect";
    case Kind::strokeRect: return "strokeRect";
    case Kind::fillEllipse: return "fillEllipse";
    case Kind::strokeEllipse: return "strokeEllipse";
    case Kind::fillPath: return "fillPath";
    case Kind::strokePath: return "strokePath";
    case Kind::linearGradient: return "linearGradient";
    case Kind::radialGradient: return "radialGradient";
    case Kind::meshGradient: return "meshGradient";
    case Kind::drawImage: return "drawImage";
    case Kind::text: return "text";
    case Kind::clip: return "clip";
    case Kind::beginTransparencyLayer: return "beginTransparencyLayer";
    case Kind::endTransparencyLayer: return "endTransparencyLayer";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

} // namespace platform
