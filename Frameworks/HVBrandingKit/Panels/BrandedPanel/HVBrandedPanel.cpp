/*
 * Stacks up to eight layers into the branded panel and builds them again when the appearance, the
 * artwork or the style of the product wordmark changes. Such changes arrive through
 * setEnvironment, the loader's onImageChange or rainbowCollectionIcon, and end in rebuild, which
 * empties the view and fills it anew. Velvet and artwork go through StillLayer, which paints them
 * from a bitmap, while the footer, the caller's slots and, as long as it is shown, the water are
 * carried over from one rebuild to the next. Artwork is not requested at construction but on
 * entering a window and after an environment change.
 */
#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanel.h"

#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanelFooter.h"
#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanelResources.h"
#include "Frameworks/HVBrandingKit/Shared/HVBrandingLogger.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetBackdrop.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetCloth.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterSurface.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Collection/HVCollectionWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmark.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/AutoresizingMask.h"
#include "Platform/UI/DirtyRects.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowNotification.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

constexpr platform::Size panelSize = HVBrandedPanelConfiguration::panelSize;

// A frame given as the Part's layout gives it (centre from the panel's
// top-left corner, y downward) in the panel's own y-up space.
platform::Rect frameCentredAt(double centreX, double centreYFromTop, double width, double height)
{
    // The content slot, centred at (280, 227.5) with 512 x 225, gets x = 280 - 256 = 24 and y =
    // 440 - 227.5 - 112.5 = 100.
    return { { centreX - width / 2, panelSize.height - centreYFromTop - height / 2 }, { width, height } };
}

void hideOrnament(platform::View& view)
{
    view.setHitTestingDisabled(true);
    view.setAccessibilityElement(false);
}

// The light velvet's inner border: 1 point of black at 23 % inside the edge.
class PanelBorder : public platform::View {
public:
    using View::View;
    void drawRect(platform::Rect) override
    {
        auto* context = platform::GraphicsContext::current();
        if (!context)
            return;
        context->save();
        context->setStrokeStyle({ .lineWidth = 1, .cap = platform::LineCap::butt, .join = platform::LineJoin::miter, .miterLimit = 10, .dashes = {}, .dashPhase = 0 });
        context->setStrokeColor(platform::Color::black(0.23));
        const auto b = bounds();
        // A stroke straddles its path, so the path is inset by half the line width to keep the
        // whole point inside the bounds: 560 x 440 gives a 559 x 439 rectangle at (0.5, 0.5).
        context->strokeRect({ { b.origin.x + 0.5, b.origin.y + 0.5 }, { b.size.width - 1, b.size.height - 1 } });
        context->restore();
    }
};

// Colours turned to their negatives, alpha kept (premultiplied: a - c).
platform::Image inverted(const platform::Image& image)
{
    std::vector<std::uint8_t> pixels = image.pixels();
    // Pixels are four bytes with alpha last; the i + 3 bound leaves an incomplete last pixel
    // untouched. With alpha 128, a component of 32 becomes 96. The min caps a component at alpha,
    // so one larger than alpha gives 0 instead of wrapping around.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const std::uint8_t alpha = pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            pixels[i + c] = std::uint8_t(alpha - std::min(pixels[i + c], alpha));
    }
    auto made = platform::Image::make(image.pixelWidth(), image.pixelHeight(), std::move(pixels), image.pointSize());
    // If no image can be made from the new pixels, the original is shown uninverted.
    return made ? *made : image;
}

// The logo artwork, scaled to fit its frame with its aspect kept, centred.
class PanelArtwork : public platform::View {
public:
    PanelArtwork(platform::Image image, platform::Rect frame)
        : View(frame)
        , m_image(std::move(image))
    {
    }
    const platform::Image& image() const { return m_image; }
    void drawRect(platform::Rect) override
    {
        if (auto* context = platform::GraphicsContext::current())
            context->drawImage(m_image, HVRainbowWordmark::fittedRect(m_image.pointSize(), bounds()));
    }

private:
    platform::Image m_image;
};

// The translucent shade behind the controls.
class PanelShade : public platform::View {
public:
    PanelShade(platform::Color color, platform::Rect frame)
        : View(frame)
        , m_color(color)
    {
    }
    void drawRect(platform::Rect) override
    {
        auto* context = platform::GraphicsContext::current();
        if (!context)
            return;
        platform::Path path;
        path.addRoundedRect(bounds(), HVBrandedPanel::cornerRadius, HVBrandedPanel::cornerRadius);
        // Save and restore keep the fill colour from leaking into whatever is drawn next in the
        // same context.
        context->save();
        context->setFillColor(m_color);
        context->fillPath(path);
        context->restore();
    }

private:
    platform::Color m_color;
};

// A still layer drawn once and kept as pixels: the water animates above the
// velvet and the artwork 30 times a second, and the window draws again what
// each ripple covers, so these layers are painted from their snapshot instead
// of being drawn again. A new look rebuilds the layer, and with it the
// snapshot; a new pixel density takes a new one.
class StillLayer : public platform::View {
public:
    // The snapshot covers the part of the content's frame inside `visible`
    // (the panel: most of the artwork lies below it), widened to whole
    // points, so it is painted pixel for pixel, without resampling; the
    // content's opacity is baked into it. It stays a bitmap of the device's
    // own format, so painting it converts nothing.
    StillLayer(std::shared_ptr<platform::View> content, const platform::Rect& visible)
        : View(wholePoints(intersectRects(content->frame(), visible)))
        , m_content(std::move(content))
    {
        // Moves the content from panel coordinates into this view's own, so that it still lands on
        // the same spot of the panel. Artwork at (105, 22.5) inside a layer at (105, 22) gets the
        // origin (0, 0.5).
        const auto outer = frame();
        const auto inner = m_content->frame();
        m_content->setFrameOrigin({ inner.origin.x - outer.origin.x, inner.origin.y - outer.origin.y });
    }
    static platform::Rect wholePoints(const platform::Rect& r)
    {
        // Both edges are rounded outward, not the origin and size separately. For y = 22.5 and
        // height 395 the edges 22.5 and 417.5 become 22 and 418, a height of 396; rounding the
        // size alone would end at 417 and cut off half a point.
        const double x = std::floor(r.origin.x), y = std::floor(r.origin.y);
        return { { x, y }, { std::ceil(r.origin.x + r.size.width) - x, std::ceil(r.origin.y + r.size.height) - y } };
    }
    const std::shared_ptr<platform::View>& content() const { return m_content; }
    void drawRect(platform::Rect) override
    {
        auto* context = platform::GraphicsContext::current();
        if (!context)
            return;
        const double scale = context->backingScale();
        // The bitmap is taken on the first draw and again only when the backing scale differs. If
        // making it fails, m_snapshot stays null, nothing is painted, and the next draw tries
        // again.
        if (!m_snapshot || m_scale != scale) {
            m_scale = scale;
            const auto size = bounds().size;
            // The clamp keeps an empty layer, such as artwork moved wholly outside the panel, at
            // one pixel at least and a huge one within Image::maxSide. A layer 350 points wide at
            // scale 2 takes 700 pixels.
            const double pixelWidth = std::ceil(std::clamp(size.width * scale, 1.0, double(platform::Image::maxSide)));
            const double pixelHeight = std::ceil(std::clamp(size.height * scale, 1.0, double(platform::Image::maxSide)));
            m_snapshot = platform::BitmapContext::make(int(pixelWidth), int(pixelHeight), scale);
            if (m_snapshot) {
                // Drawn as the content's superview would: moved to its frame, with its opacity.
                platform::View holder(bounds());
                holder.addSubview(m_content);
                platform::CurrentGraphicsContext current(m_snapshot.get());
                holder.display(*m_snapshot);
                // The holder is a local, so the content is detached before it is destroyed; this
                // also leaves the content free to be put in a new holder for the next snapshot.
                m_content->removeFromSuperview();
            }
        }
        if (m_snapshot)
            context->drawBitmap(*m_snapshot, bounds());
    }

private:
    std::shared_ptr<platform::View> m_content; // drawn into the snapshot, never in the tree
    std::unique_ptr<platform::BitmapContext> m_snapshot;
    double m_scale = 0;
};

std::shared_ptr<platform::View> still(std::shared_ptr<platform::View> view)
{
    // Null passes through, so that a layer without a view, such as artwork not loaded yet, stays
    // absent instead of becoming an empty snapshot.
    return view ? std::make_shared<StillLayer>(std::move(view), platform::Rect { {}, panelSize }) : nullptr;
}

// A fixed-size place for one of the caller's views, which it centres.
std::shared_ptr<platform::View> makeSlot(const std::shared_ptr<platform::View>& view, platform::Rect frame)
{
    // A null view still yields an empty slot, so the content and actions layers are present in
    // every rebuild.
    auto slot = std::make_shared<platform::View>(frame);
    if (view) {
        const auto size = view->frame().size;
        // Centring uses the size the view has now and is not repeated on rebuild. A 400 x 200 view
        // in the 512 x 225 slot gets the origin (56, 12.5).
        view->setFrameOrigin({ (frame.size.width - size.width) / 2, (frame.size.height - size.height) / 2 });
        slot->addSubview(view);
    }
    return slot;
}

// Only the ripple opacity comes from the panel's configuration; the other values are fixed here.
// makeWater calls this just when it creates a surface, so a surface that is kept across rebuilds
// keeps its settings.
HVWaterConfiguration panelWater(double opacity)
{
    HVWaterConfiguration water;
    water.framesPerSecond = 30;
    water.simulationScale = 0.75;
    water.damping = 0.96875f;
    water.dropStrength = 450;
    water.mouseDropRadius = 9;
    water.randomDropRadius = 6;
    water.minMouseMovement = 30;
    water.maxMouseEventsDropped = 15;
    water.minimumMouseDropInterval = 0;
    water.maximumMouseDropInterval = 0;
    water.dropFrequency = HVWaterDropFrequency::randomInterval(1.2, 2.8);
    water.rippleThreshold = 0.02f;
    water.rippleOpacity = float(opacity);
    water.colorRamp = HVWaterColorRamp::vividRainbow();
    return water;
}

} // namespace

HVBrandedPanel::Environment HVBrandedPanel::Environment::current(const platform::Window* window)
{
    using Options = platform::AccessibilityDisplayOptions;
    return {
        .dark = Options::colorScheme() == platform::ColorScheme::dark,
        .increasedContrast = Options::increaseContrast(),
        .reduceMotion = Options::reduceMotion(),
        .reduceTransparency = Options::reduceTransparency(),
        .displayScale = window ? window->backingScale() : 1,
    };
}

HVBrandedPanel::HVBrandedPanel(std::string productName, HVRainbowGlassFinish productFinish, HVBrandedPanelConfiguration configuration,
    HVSkinMotion motion, std::optional<HVBrandLinkConfiguration> footerLink, HVBrandedPanelDiagnosticHandler diagnosticHandler,
    std::shared_ptr<platform::View> content, std::shared_ptr<platform::View> actions, std::optional<Environment> environment,
    std::unique_ptr<HVBrandedPanelArtworkLoader> artwork)
    : View({ {}, panelSize })
    , m_productName(std::move(productName))
    , m_productFinish(productFinish)
    , m_configuration(std::move(configuration))
    , m_motion(motion)
    , m_footerLink(std::move(footerLink))
    , m_diagnosticHandler(std::move(diagnosticHandler))
    , m_environment(environment.value_or(Environment::current()))
    , m_followsDesktop(!environment)
    , m_artwork(artwork ? std::move(artwork) : std::make_unique<HVBrandedPanelArtworkLoader>())
    , m_contentSlot(makeSlot(content, frameCentredAt(280, 227.5, 512, 225)))
    , m_actionsSlot(makeSlot(actions, frameCentredAt(280, 365, 512, 32)))
{
    // The hook is set before any load, so each image the loader publishes leads to a rebuild. The
    // first rebuild below relies on both slots having been made in the initializer list, because
    // it places them among the layers.
    m_artwork->onImageChange = [this] { rebuild(); };
    setClipCornerRadius(cornerRadius);
    setClipCornersContinuous(true);
    rebuild();
}

HVBrandedPanel::~HVBrandedPanel()
{
    // The hook and the water's handler capture this. They are cleared while the panel is still
    // whole; the water surface is shared, so another owner could keep it beyond the panel's life.
    m_artwork->onImageChange = nullptr;
    if (m_water)
        m_water->setDiagnosticHandler(nullptr);
}

void HVBrandedPanel::rainbowCollectionIcon(bool shows)
{
    if (shows == m_showsCollectionIcon)
        return;
    m_showsCollectionIcon = shows;
    // The icon does not affect which artwork is used, so a rebuild is enough and nothing is
    // loaded.
    rebuild();
}

void HVBrandedPanel::setEnvironment(const Environment& environment)
{
    if (environment == m_environment)
        return;
    m_environment = environment;
    // The explicit rebuild is needed even though a load can cause one: when the new environment
    // uses the same artwork source, the loader returns early and publishes nothing. When the
    // source differs, the layers are rebuilt a second time with the new image.
    rebuild();
    loadArtwork();
}

std::optional<HVBrandingImageSource> HVBrandedPanel::source() const
{
    return light() ? m_configuration.lightArtwork() : m_configuration.darkArtwork();
}

bool HVBrandedPanel::waterShown() const
{
    return m_configuration.waterEnabled() && m_motion.allowsAnimation(m_environment.reduceMotion);
}

void HVBrandedPanel::viewWillMoveToWindow(platform::Window* newWindow)
{
    View::viewWillMoveToWindow(newWindow);
    // The backing observation is tied to the window being left, so the observations are dropped
    // before the move and made anew in viewDidMoveToWindow.
    m_desktopObservations.clear();
}

void HVBrandedPanel::viewDidMoveToWindow()
{
    View::viewDidMoveToWindow();
    if (!window())
        return;
    if (m_followsDesktop) {
        auto& workspace = platform::NotificationCenter::workspaceCenter();
        m_desktopObservations.emplace_back(workspace,
            workspace.addObserver(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr, [this](const platform::Notification&) { followDesktop(); }));
        auto& center = platform::NotificationCenter::defaultCenter();
        m_desktopObservations.emplace_back(center,
            center.addObserver(platform::WindowNotification::didChangeBackingProperties, window(), [this](const platform::Notification&) { followDesktop(); }));
        // Catches up with settings that changed while nothing was observed, and replaces the
        // display scale of 1 assumed at construction with the window's own.
        followDesktop();
    }
    // followDesktop loads nothing when the environment is unchanged, and is not called for a panel
    // with a given environment, so the load is requested here as well. If it has just happened,
    // the loader recognises the source and returns.
    loadArtwork();
}

void HVBrandedPanel::followDesktop()
{
    setEnvironment(Environment::current(window()));
}

void HVBrandedPanel::loadArtwork()
{
    m_artwork->load(source(), [this](const HVBrandedPanelDiagnostic& diagnostic) { report(diagnostic); });
}

void HVBrandedPanel::report(const HVBrandedPanelDiagnostic& diagnostic) const
{
    // A caller's handler takes the place of the log: a diagnostic goes to one or the other, not
    // both.
    if (m_diagnosticHandler) {
        m_diagnosticHandler(diagnostic);
        return;
    }
    const auto logger = brandingLogger("BrandedPanel");
    if (const auto* water = diagnostic.as<HVBrandedPanelDiagnostic::WaterUnavailable>()) {
        logger.log(platform::LogLevel::Error, "Panel water unavailable; retaining static branding: %{public}s",
            { platform::LogArgument::publicText(water->failure.description()) });
        return;
    }
    logger.log(platform::LogLevel::Error, "Panel artwork unavailable; retaining Velvet and controls");
}

std::shared_ptr<platform::View> HVBrandedPanel::makeVelvet() const
{
    const platform::Rect area { {}, panelSize };
    if (!light()) {
        auto backdrop = std::make_shared<HVVelvetBackdrop>(HVVelvetBackdropMaterial::black, 0.0f, true, false, area);
        backdrop->setEnvironment({ m_environment.displayScale, m_environment.increasedContrast, m_environment.reduceMotion });
        return backdrop;
    }
    // Cloth and border share one container so that they form a single layer with a single
    // snapshot; the border is added second to lie above the cloth.
    auto velvet = std::make_shared<platform::View>(area);
    velvet->addSubview(std::make_shared<HVVelvetCloth>(HVRainbowGlassFinish::ice, 0.0f, m_environment.displayScale,
        m_environment.increasedContrast, HVBrandedPanelResources::hasMetal(), area));
    velvet->addSubview(std::make_shared<PanelBorder>(area));
    return velvet;
}

std::shared_ptr<platform::View> HVBrandedPanel::makeArtwork() const
{
    // No image, whether not loaded yet, not configured or unreadable, means no artwork layer; the
    // rest of the panel is built as usual.
    if (!m_artwork->image())
        return nullptr;
    const double scale = m_configuration.artworkScale();
    const auto offset = m_configuration.artworkOffset();
    const bool invert = light() && m_configuration.invertLightArtwork();
    // The centre starts at the panel's middle (280, 220). The offset is added before the y axis is
    // flipped, so a positive height moves the artwork down. At scale 1 without an offset the frame
    // is 350 x 395 at (105, 22.5).
    auto view = std::make_shared<PanelArtwork>(invert ? inverted(*m_artwork->image()) : *m_artwork->image(),
        frameCentredAt(280 + offset.width, 220 + offset.height, 350 * scale, 395 * scale));
    // Transparency is the complement of opacity: 0.25 gives an alpha of 0.75, which StillLayer
    // then bakes into its snapshot.
    view->setAlphaValue(1 - m_configuration.artworkTransparency());
    return view;
}

std::shared_ptr<platform::View> HVBrandedPanel::makeWater()
{
    if (!waterShown()) {
        // Dropping the surface ends its ripples; when water is shown again, a new surface is made
        // with the configured opacity.
        m_water.reset();
        return nullptr;
    }
    if (!m_water) {
        m_water = std::make_shared<HVWaterSurface>(panelWater(m_configuration.waterOpacity()), false, platform::Rect { {}, panelSize });
        // The panel owns the surface and takes the handler back when it goes.
        m_water->setDiagnosticHandler([this](const HVWaterRendererFailure& failure) { report(HVBrandedPanelDiagnostic::waterUnavailable(failure)); });
    }
    return m_water;
}

std::shared_ptr<platform::View> HVBrandedPanel::makeProductWordmark() const
{
    // The centre moves with the scale so that the top edge stays 32.5 points below the panel's top
    // and the wordmark grows downward: at p = 1 it spans 32.5 to 87.5 from the top, at p = 2 it
    // spans 32.5 to 142.5. The collection wordmark keeps its width of 512, while the plain one
    // scales its width too.
    const double p = m_configuration.productWordmarkScale();
    const HVWordmarkAppearance appearance { !light(), m_environment.increasedContrast, m_environment.reduceTransparency };
    const bool enhances = m_configuration.enhancesLightGlass();
    std::shared_ptr<platform::View> view;
    if (m_showsCollectionIcon) {
        auto wordmark = std::make_shared<HVCollectionWordmark>(m_productName, m_productFinish, enhances, frameCentredAt(280, 32.5 + 27.5 * p, 512, 55 * p));
        wordmark->setAppearance(appearance);
        view = wordmark;
    } else {
        auto wordmark = std::make_shared<HVRainbowWordmark>(m_productName, m_productFinish, enhances, frameCentredAt(280, 32.5 + 27.5 * p, 520 * p, 55 * p));
        wordmark->setAppearance(appearance);
        view = wordmark;
    }
    auto traits = view->accessibilityTraits();
    // The trait is appended to those the wordmark already has. Unlike the ornaments, the wordmark
    // stays an accessibility element and only gives up hit testing.
    traits.push_back("header");
    view->setAccessibilityTraits(std::move(traits));
    view->setHitTestingDisabled(true);
    return view;
}

std::shared_ptr<platform::View> HVBrandedPanel::makeShade() const
{
    // Reduced transparency overrides the configured shade with a fully opaque one. The frame
    // reaches 12 points beyond the content slot at the sides and 6 above and below, ending at y =
    // 94, just above the actions slot, whose top is at 91.
    const double opacity = m_environment.reduceTransparency ? 1 : m_configuration.controlsShade();
    return std::make_shared<PanelShade>(light() ? platform::Color::white(opacity) : platform::Color::black(opacity),
        frameCentredAt(280, 227.5, 536, 237));
}

std::shared_ptr<platform::View> HVBrandedPanel::makeFooter()
{
    const double b = m_configuration.brandWordmarkScale();
    // The aurora moves only if both the panel's motion and the configuration enable it; the host
    // and static flags are passed on unchanged.
    const HVSkinMotion footerMotion(m_motion.enabled && m_configuration.auroraAnimated(), m_motion.hostIsEligible, m_motion.forceStatic);
    const HVRainbowAuroraGlassConfiguration aurora(m_configuration.auroraCycleSeconds(),
        light() ? m_configuration.lightAuroraColorPercent() : m_configuration.darkAuroraColorPercent());
    const HVLinkedWordmarkEnvironment environment { light() ? platform::ColorScheme::light : platform::ColorScheme::dark, m_environment.displayScale,
        true, m_environment.increasedContrast, m_environment.reduceTransparency, m_environment.reduceMotion };
    if (!m_footer)
        m_footer = std::make_shared<HVBrandedPanelFooter>(m_footerLink);
    // A kept footer receives its current look and frame here, on every rebuild. The centre offset
    // of 22 * b is half the height, so the bottom edge stays 7 points above the panel's bottom at
    // any scale, and the footer grows upward.
    m_footer->update({ aurora, footerMotion, m_configuration.enhancesLightGlass(), environment }, frameCentredAt(280, 433 - 22 * b, 416 * b, 44 * b));
    return m_footer;
}

void HVBrandedPanel::rebuild()
{
    // What others float over the panel (an open popover's bubble) stays
    // above the new layers.
    std::vector<std::shared_ptr<platform::View>> floating;
    // Iterates over a copy because removeFromSuperview changes the list of subviews. This must run
    // before m_layers is assigned: views are told apart by comparing them with the old layers,
    // which would otherwise be taken for floating views and added again.
    for (const auto& view : std::vector<std::shared_ptr<platform::View>>(subviews())) {
        if (view != m_accessory && std::find(m_layers.begin(), m_layers.end(), view) == m_layers.end())
            floating.push_back(view);
        view->removeFromSuperview();
    }
    // The order must match the Layer enum, whose values index this array in layer, layerOrder and
    // zIndex.
    m_layers = {
        still(makeVelvet()),
        still(makeArtwork()),
        makeWater(),
        makeProductWordmark(),
        makeShade(),
        m_contentSlot,
        m_actionsSlot,
        makeFooter(),
    };
    // Velvet, artwork, water and controls shade; the wordmark at index 3 is left out because it
    // must stay accessible.
    for (std::size_t index : { 0u, 1u, 2u, 4u }) {
        if (m_layers[index])
            hideOrnament(*m_layers[index]);
    }
    // Layers of a higher z-index are stacked above the others, keeping order.
    for (int z : { 0, 1 }) {
        // Two passes over the same order give the stacking. With a footer link, content and
        // actions wait for the second pass and end up above the footer; without one, all layers
        // are added in the first pass and the footer is the topmost of them.
        for (const auto layer : layerOrder()) {
            if (zIndex(layer) == z)
                addSubview(m_layers[std::size_t(layer)]);
        }
    }
    // The accessory goes above the layers, and floating views, in their earlier order, above the
    // accessory.
    if (m_accessory)
        addSubview(m_accessory);
    for (const auto& view : floating)
        addSubview(view);
    setNeedsDisplay(true);
}

void HVBrandedPanel::setAccessory(std::shared_ptr<platform::View> accessory)
{
    // The old accessory must leave the tree before the pointer changes; otherwise the next rebuild
    // would no longer recognise it and would keep it as a floating view.
    if (m_accessory)
        m_accessory->removeFromSuperview();
    m_accessory = std::move(accessory);
    if (m_accessory)
        addSubview(m_accessory);
}

platform::View* HVBrandedPanel::layer(Layer which) const { return m_layers[std::size_t(which)].get(); }

platform::View* HVBrandedPanel::layerDrawing(Layer which) const
{
    auto* view = layer(which);
    // The cast yields null for an absent layer as well, so null is then returned below.
    if (auto* still = dynamic_cast<StillLayer*>(view))
        return still->content().get();
    return view;
}

std::vector<HVBrandedPanel::Layer> HVBrandedPanel::layerOrder() const
{
    std::vector<Layer> order;
    for (std::size_t index = 0; index < m_layers.size(); ++index) {
        // Absent layers are skipped, so rebuild can add what this lists without a null check. The
        // order is that of the enum; zIndex is applied by rebuild.
        if (m_layers[index])
            order.push_back(Layer(index));
    }
    return order;
}

int HVBrandedPanel::zIndex(Layer which) const
{
    return (which == Layer::content || which == Layer::actions) && m_footerLink ? 1 : 0;
}

// The panel paints nothing itself; what it shows comes from its subviews.
void HVBrandedPanel::drawRect(platform::Rect) { }

} // namespace hv
