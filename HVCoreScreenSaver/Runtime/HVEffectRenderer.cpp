/*
 * Supplies the default behaviour of an effect's renderer: settings storage, a frame rate and
 * volume derived from those settings, and a silent, empty drawing. Derived answers go through the
 * virtual preferences(), so an override of it also changes rate and volume.
 */
#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>

namespace hv {

HVEffectRenderer::HVEffectRenderer(std::vector<HVControl> controls, std::string rateKey, const HVPreferences::Reader& read)
    : m_preferences(std::move(controls), read)
    , m_rateKey(std::move(rateKey))
{
}

HVEffectRenderer::~HVEffectRenderer() = default;

const HVPreferences& HVEffectRenderer::preferences() const
{
    return m_preferences;
}

void HVEffectRenderer::setPreferences(HVPreferences preferences)
{
    // The values are stored before reset(), so an override that rebuilds its state there sees the
    // new settings.
    m_preferences = std::move(preferences);
    reset();
}

void HVEffectRenderer::modifyPreferences(const std::function<void(HVPreferences&)>& change)
{
    // The change runs on a copy, which replaces the stored settings only once it has returned.
    HVPreferences changed = preferences();
    change(changed);
    m_preferences = std::move(changed);
    reset();
}

std::int64_t HVEffectRenderer::framesPerSecond() const
{
    return std::max<std::int64_t>(preferences()[m_rateKey], 1);
}

void HVEffectRenderer::render(platform::Rect, const HVFrame&) { }

void HVEffectRenderer::reset() { }

void HVEffectRenderer::fillBackground(platform::GraphicsContext& context, platform::Rect rect, const platform::Color& color)
{
    // Restores the graphics state at the end of the scope; otherwise the fill colour would carry
    // over into the effect's own drawing.
    platform::GraphicsStateSaver saved(context);
    context.setFillColor(color);
    context.fillRect(rect);
}

platform::GraphicsContext* HVEffectRenderer::beginFrame(platform::Rect rect, const platform::Color& background)
{
    if (!HVGeometry::valid(rect))
        return nullptr;
    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (context)
        fillBackground(*context, rect, background);
    return context;
}

void HVEffectRenderer::prepareForCapture() { }

std::vector<std::string> HVEffectRenderer::soundNames() const { return {}; }

bool HVEffectRenderer::soundEnabled() const { return false; }

float HVEffectRenderer::soundVolume() const
{
    return static_cast<float>(preferences()[HVSoundVolume::key]) / 100.0f;
}

std::optional<std::string> HVEffectRenderer::loopSound() const { return std::nullopt; }

std::int64_t HVEffectRenderer::soundCooldown() const
{
    // Integer division: 60 frames per second give 7 frames, while 5 would give 0 and is raised to
    // 1.
    return std::max<std::int64_t>(framesPerSecond() / 8, 1);
}

std::vector<std::string> HVEffectRenderer::sounds(platform::Rect, const HVFrame&) { return {}; }

} // namespace hv
