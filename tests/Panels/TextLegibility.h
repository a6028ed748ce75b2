#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/RecordedOperation.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
}

namespace hv::panels::test {

// One run of text as it reached the screen: what it says, where it shows
// (in the drawing's points, y up, cut to the clip it was drawn in), its
// glyphs' outlines there (empty when the drawing filled none), the colour
// it was laid down with (its alpha times the opacity of the drawing and of
// every layer around it), and the part of its ink that something drawn
// later hides, if any.
struct DrawnText {
    std::string text;
    platform::Rect bounds;
    platform::Path glyphs;
    platform::Color color;
    std::optional<platform::Rect> covered;
};

// The runs of text among `operations` that show inside `area`: those with
// a character to see and at least a point square of them left by the clip.
// A run is covered where a later fill or picture of at least a third of
// full opacity, other than text and other than a mark in the text's own
// colour (an underline), lands on its glyphs' box.
std::vector<DrawnText> drawnTexts(const std::vector<platform::RecordedOperation>& operations, const platform::Rect& area);

// How well a run stands out from the picture behind it, `behind` being the
// drawing without its text (pixels it leaves see-through show `backdrop`):
// the run's colour is laid over each pixel its glyphs cover (within its
// bounds; all of them when it has no glyphs) and its contrast ratio with
// that pixel taken, and the worst tenth decides, so a busy background is
// judged by its parts closest to the text's colour.
double legibility(const DrawnText& text, const platform::Image& behind, const platform::Color& backdrop);

} // namespace hv::panels::test
