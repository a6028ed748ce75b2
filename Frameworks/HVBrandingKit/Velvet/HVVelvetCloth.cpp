/*
 * Draws one piece of velvet as a 4 by 4 mesh gradient in the shades of a finish, with a colour
 * shader over it when effects are on. The phase bends the mesh and is also passed to the shader.
 * The static draw() does the work from a set of values, so the view and HVVelvetBackdrop share it.
 * If the effect can't be drawn, the bare mesh is used.
 */
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetCloth.h"

#include "Frameworks/HVBrandingKit/Velvet/HVVelvetBundle.h"
#include "Frameworks/HVBrandingKit/Velvet/VelvetPigment.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hv {

namespace {

// The shader gets this value normally and the smaller one below with increased contrast; pile is
// the same for both.
constexpr float strength = 0.13f;
constexpr float strongerContrastStrength = 0.055f;
constexpr float pile = 0.18f;
// The mesh is smooth at any size: drawn at half a pixel a point, the filtered
// sampling of the shader's pass loses nothing of it, and drawing it costs a
// sixteenth of drawing it at scale 2.
constexpr double meshLayerScale = 0.5;

// What the shader's layer shows besides what its arguments say: the mesh of
// the finish (its phase is an argument).
std::string pictureContent(std::optional<HVRainbowGlassFinish> finish)
{
    // No finish means black. Contrast needs no mention here, as it reaches the shader as the
    // strength argument.
    return "cloth " + (finish ? rawValue(*finish) : std::string("black"));
}

} // namespace

HVVelvetCloth::HVVelvetCloth(std::optional<HVRainbowGlassFinish> finish, float phase, double displayScale, bool increaseContrast,
    bool effectsEnabled, platform::Rect frame)
    : View(frame)
    , m_values { finish, phase, displayScale, increaseContrast, effectsEnabled }
{
    setHitTestingDisabled(true);
}

void HVVelvetCloth::setEffectsEnabled(bool on)
{
    // Setting the same value again asks for no redraw.
    if (m_values.effectsEnabled == on)
        return;
    m_values.effectsEnabled = on;
    setNeedsDisplay(true);
}

// Gives the points row by row from the top left. The twelve on the border stay on the edges of the
// unit square, so the cloth fills its rectangle at any phase; only the four inner ones sway. At a
// quarter turn s1 is 1 and s2 about 0, which moves the first inner point from (0.24, 0.37) to
// (0.285, 0.37).
std::array<platform::Point, 16> HVVelvetCloth::meshPoints(float phase)
{
    // Single precision, as the mesh's points are.
    const float s1 = std::sin(phase);
    const float s2 = std::sin(2 * phase);
    const auto p = [](float x, float y) { return platform::Point { double(x), double(y) }; };
    return {
        p(0, 0), p(0.31f, 0), p(0.69f, 0), p(1, 0),
        p(0, 0.3f), p(0.24f + 0.045f * s1, 0.37f + 0.035f * s2), p(0.67f - 0.035f * s2, 0.26f + 0.045f * s1), p(1, 0.36f),
        p(0, 0.71f), p(0.37f - 0.04f * s1, 0.64f - 0.03f * s2), p(0.73f + 0.035f * s2, 0.76f - 0.04f * s1), p(1, 0.68f),
        p(0, 1), p(0.33f, 1), p(0.68f, 1), p(1, 1),
    };
}

platform::MeshGradient HVVelvetCloth::mesh(std::optional<HVRainbowGlassFinish> finish, float phase)
{
    const VelvetPigment pigment(finish);
    const auto& S = pigment.shade;
    const auto& B = pigment.base;
    const auto& H = pigment.sheen;
    const auto points = meshPoints(phase);
    platform::MeshGradient mesh;
    mesh.width = 4;
    mesh.height = 4;
    mesh.points.assign(points.begin(), points.end());
    // Colours pair with the points by position, row * 4 + column. The first inner point, row 1 and
    // column 1, is entry 5 and takes the sheen.
    mesh.colors = {
        S, B, H, B,
        B, H, B, S,
        H, B, S, B,
        B, S, B, H,
    };
    mesh.background = platform::Color::clear();
    mesh.smoothsColors = true;
    return mesh;
}

std::vector<float> HVVelvetCloth::shaderArguments(platform::Rect bounds, double displayScale, bool increaseContrast, float phase)
{
    // The order is the one the shader function reads, so it can't change on one side alone. The
    // phase here also tells apart kept pictures of the same finish, since the content name leaves
    // it out.
    return {
        float(bounds.origin.x), float(bounds.origin.y), float(bounds.size.width), float(bounds.size.height),
        float(displayScale),
        increaseContrast ? strongerContrastStrength : strength,
        pile,
        phase,
    };
}

void HVVelvetCloth::draw(platform::GraphicsContext& context, const platform::Rect& rect, const Values& values)
{
    const auto cloth = mesh(values.finish, values.phase);
    if (values.effectsEnabled) {
        // The mesh is drawn in a layer that starts at 0, 0, and rect places the finished result.
        const platform::Rect own { { 0, 0 }, rect.size };
        // The empty offset fits a colour effect, which works on each pixel by itself. The layer
        // scale is the smaller of the two: 0.5 on a display of scale 2, but 0.25 if the display
        // scale is 0.25.
        if (HVVelvetBundle::drawEffect("hvVelvet", platform::GPUShaderEffect::Kind::color,
                shaderArguments(own, values.displayScale, values.increaseContrast, values.phase), {}, rect.size, values.displayScale,
                [&](platform::GraphicsContext& layer) { layer.drawMeshGradient(cloth, own); }, context, rect,
                std::min(meshLayerScale, values.displayScale), pictureContent(values.finish)))
            return;
    }
    // Reached with effects off or after drawEffect() returned false; the mesh then goes straight
    // into the caller's context.
    context.drawMeshGradient(cloth, rect);
}

void HVVelvetCloth::drawRect(platform::Rect)
{
    if (auto* context = platform::GraphicsContext::current())
        draw(*context, bounds(), m_values);
}

} // namespace hv
