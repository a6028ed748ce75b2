/*
 * Draws the ice wordmark, passing it through the colour shader while the effect is on. A changed
 * configuration or motion record is copied to the clock, which is then refreshed; the phases it
 * publishes mark the view for redraw, and the next draw reads the current phase back. Reduce
 * motion and the look take another route, as environment overrides, and reduce motion reaches the
 * clock from viewEnvironmentDidChange(). The constructor leaves the clock unconfigured: it gets
 * its settings on entering a window or at the first change.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassWordmark.h"

#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassClock.h"
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassProbe.h"
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassResources.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace hv {

namespace {

// Stores `value` in `field`; whether that changed it.
template<typename T>
bool replace(T& field, const T& value)
{
    // An equal value reports false, which lets the setters skip the clock refresh and the redraw.
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

// Members are initialized in the order the header declares them, and the probe needs the finished
// clock, so `m_clock` must stay declared before `m_probe`.
HVRainbowAuroraGlassWordmark::HVRainbowAuroraGlassWordmark(std::string text, HVRainbowAuroraGlassConfiguration configuration, HVSkinMotion motion,
    bool enhancesLightContrast, platform::Rect frame)
    : View(frame)
    , m_configuration(configuration)
    , m_motion(motion)
    , m_base(std::make_unique<HVRainbowWordmark>(std::move(text), HVRainbowGlassFinish::ice, enhancesLightContrast, platform::Rect { {}, frame.size }))
    , m_clock(HVRainbowAuroraGlassClock::make())
    , m_probe(std::make_shared<HVRainbowAuroraGlassProbe>(m_clock))
{
    setAccessibilityElement(true);
    setAccessibilityRole("image");
    // Read from the base because `text` has been moved into it.
    setAccessibilityLabel(m_base->text());
    m_probe->setFrame({ {}, frame.size });
    addSubview(m_probe);
    // Every phase the clock publishes is a new colour to show.
    m_clock->setPhaseObserver([this](double) { setNeedsDisplay(true); });
}

HVRainbowAuroraGlassWordmark::~HVRainbowAuroraGlassWordmark()
{
    // Cleared first, since the observer captures this view and disconnecting refreshes the clock,
    // which may publish a phase while the view is being destroyed.
    m_clock->setPhaseObserver(nullptr);
    m_probe->disconnect();
}

void HVRainbowAuroraGlassWordmark::setConfiguration(const HVRainbowAuroraGlassConfiguration& configuration)
{
    if (replace(m_configuration, configuration))
        reconfigure();
}

void HVRainbowAuroraGlassWordmark::setMotion(const HVSkinMotion& motion)
{
    if (replace(m_motion, motion))
        reconfigure();
}

void HVRainbowAuroraGlassWordmark::setReduceMotion(bool reduceMotion)
{
    // Starts from the overrides already in force, so a look forced earlier is kept.
    auto overrides = environmentOverrides();
    overrides.reduceMotion = reduceMotion;
    setEnvironmentOverrides(overrides);
}

void HVRainbowAuroraGlassWordmark::setAppearance(const HVWordmarkAppearance& appearance)
{
    setEnvironmentOverrides(appearance.forcedIn(environmentOverrides()));
}

void HVRainbowAuroraGlassWordmark::setEnhancesLightContrast(bool enhances)
{
    if (enhances == m_base->enhancesLightContrast())
        return;
    m_base->setEnhancesLightContrast(enhances);
    setNeedsDisplay(true);
}

void HVRainbowAuroraGlassWordmark::update(const HVRainbowAuroraGlassConfiguration& configuration, const HVSkinMotion& motion,
    bool enhancesLightContrast, bool reduceMotion, const HVWordmarkAppearance& appearance)
{
    setEnhancesLightContrast(enhancesLightContrast);
    setConfiguration(configuration);
    setMotion(motion);
    auto overrides = appearance.forcedIn(environmentOverrides());
    // Written after the look is applied, so the argument decides reduce motion; both then go out
    // as one environment change instead of two.
    overrides.reduceMotion = reduceMotion;
    setEnvironmentOverrides(overrides);
}

bool HVRainbowAuroraGlassWordmark::effectOn() const
{
    // The shader check comes last because its first call may load the library and log; a
    // colourless or static wordmark never triggers it.
    return m_configuration.colorPercent > 0 && !m_motion.forceStatic && HVRainbowAuroraGlassResources::available();
}

std::vector<float> HVRainbowAuroraGlassWordmark::shaderArguments(platform::Size size) const
{
    const auto& environment = this->environment();
    // Tested here as well as in the clock, so a draw under reduce motion uses 0 even if the clock
    // still holds an older phase.
    const double phase = environment.reduceMotion ? 0 : m_clock->phase();
    // 85 percent gives 0.85, and 0.595 under increased contrast.
    const double amount = m_configuration.colorPercent / 100 * (environment.increaseContrast ? increasedContrastAmount : 1);
    const bool lightContrast = m_base->enhancesLightContrast() && environment.colorScheme != platform::ColorScheme::dark;
    return HVRainbowAuroraGlassResources::shaderArguments({ {}, size }, phase, amount, lightContrast);
}

void HVRainbowAuroraGlassWordmark::configureClock()
{
    m_clock->setConfiguration(m_configuration);
    // Motion that is disabled or whose host is not eligible stops only the animation; effectOn()
    // ignores both, so the tint stays at its last phase.
    m_clock->setAnimationEnabled(effectOn() && m_motion.enabled && m_motion.hostIsEligible);
    m_clock->setReduceMotion(reduceMotion());
    // Must come last: the setters above only store their values, and this is where the clock acts
    // on them.
    m_clock->refresh();
}

void HVRainbowAuroraGlassWordmark::reconfigure()
{
    configureClock();
    setNeedsDisplay(true);
}

void HVRainbowAuroraGlassWordmark::setPresented(bool presented)
{
    m_clock->setPresented(presented);
    // On appearance the clock gets all settings, since it may never have had them; on leaving, the
    // presented flag alone is enough for it to decide.
    if (presented)
        configureClock();
    else
        m_clock->refresh();
}

// Entering a window is the wordmark's appearance, leaving it its
// disappearance.
void HVRainbowAuroraGlassWordmark::viewDidMoveToWindow()
{
    View::viewDidMoveToWindow();
    setPresented(window() != nullptr);
}

void HVRainbowAuroraGlassWordmark::viewEnvironmentDidChange()
{
    View::viewEnvironmentDidChange();
    // Compared with the clock's own copy, so a change of colour scheme or contrast alone does not
    // disturb the timer.
    if (reduceMotion() != m_clock->reduceMotion())
        configureClock();
}

void HVRainbowAuroraGlassWordmark::resizeSubviewsWithOldSize(platform::Size oldSize)
{
    View::resizeSubviewsWithOldSize(oldSize);
    // The probe lies behind the letters, centred and of their size.
    m_probe->setFrame(bounds());
    m_base->setFrame(bounds());
}

void HVRainbowAuroraGlassWordmark::draw(platform::GraphicsContext& context, const platform::Rect& rect) const
{
    const double scale = HVRainbowWordmark::displayScale(context);
    // The ice wordmark sits outside the tree: it is drawn in this view's look.
    const auto look = appearance();
    if (effectOn()) {
        // The effect draws the base into a layer of its own, so the base starts at the origin
        // there and `rect` serves only as the destination.
        const platform::Rect own { {}, rect.size };
        const auto drawn = [&](platform::GraphicsContext& layer) { m_base->draw(layer, own, look); };
        if (HVRainbowAuroraGlassResources::drawEffect(shaderArguments(rect.size), rect.size, scale, drawn, context, rect))
            return;
    }
    // Reached with the effect off or after drawEffect() returned false.
    m_base->draw(context, rect, look);
}

void HVRainbowAuroraGlassWordmark::drawRect(platform::Rect)
{
    // Without a current graphics context there is nothing to draw into, and the call does nothing.
    if (auto* context = platform::GraphicsContext::current())
        draw(*context, bounds());
}

} // namespace hv
