#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Process.h"
#include "Platform/Graphics/ColorContrast.h"
#include "Platform/Graphics/DamageRegion.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/ImageDifference.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"
#include "tests/Platform/ScopedEnvironment.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Pictures of panels as a person sees them: the desktop's look changed as a
// person changes it, the pixels of a view's place in its window, and how
// far a run of text stands out from what lies under it.
namespace hv::test {

// A look of the desktop, as its settings give it.
struct DesktopLook {
    const char* name;
    platform::ColorScheme scheme;
    bool increaseContrast;

    // Changes the desktop's settings as a person does: the new values, then
    // the workspace's notice, which open windows follow.
    void apply() const
    {
        platform::AccessibilityDisplayOptions::setColorSchemeOverride(scheme);
        platform::AccessibilityDisplayOptions::setIncreaseContrastOverride(increaseContrast);
        platform::NotificationCenter::workspaceCenter().post(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr);
    }
};

inline constexpr DesktopLook lightLook { "light", platform::ColorScheme::light, false };
inline constexpr DesktopLook darkLook { "dark", platform::ColorScheme::dark, false };
inline constexpr DesktopLook firmLightLook { "light with more contrast", platform::ColorScheme::light, true };
inline constexpr DesktopLook firmDarkLook { "dark with more contrast", platform::ColorScheme::dark, true };
inline constexpr DesktopLook everyLook[] { lightLook, darkLook, firmLightLook, firmDarkLook };

// The system random source restarted from one seed, so two builds of a panel
// that picks something at random pick the same. Restarted again (from the
// environment's seed, if any) when it goes.
class RepeatableRandom {
public:
    RepeatableRandom()
        : m_seed("HV_RANDOM_SEED", "7")
    {
        platform::resetSystemRandomForTesting();
    }
    ~RepeatableRandom() { platform::resetSystemRandomForTesting(); }
    RepeatableRandom(const RepeatableRandom&) = delete;
    RepeatableRandom& operator=(const RepeatableRandom&) = delete;

    // Starts the sequence again from the seed.
    void restart() { platform::resetSystemRandomForTesting(); }

private:
    ScopedEnvironment m_seed;
};

// Pixels per point of a picture of a window.
inline double scaleOf(const platform::Image& picture)
{
    const double height = picture.pointSize().height;
    return height > 0 ? picture.pixelHeight() / height : 1;
}

// A view's bounds in its window's content area (y up).
inline platform::Rect rectInWindow(const platform::View& view)
{
    const platform::Rect bounds = view.bounds();
    const platform::Point low = view.convertPointToWindow({ bounds.minX(), bounds.minY() });
    const platform::Point high = view.convertPointToWindow({ bounds.maxX(), bounds.maxY() });
    return { std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y) };
}

// The pixels of the part of `view` its superviews let show (a view scrolled
// out of sight has none), in a picture of its window: top row first, at the
// picture's scale.
inline platform::PixelRect pixelsOf(const platform::View& view, const platform::Image& picture)
{
    double left = 0, bottom = 0, right = 0, top = 0;
    bool first = true;
    for (const platform::View* shown = &view; shown; shown = shown->superview()) {
        const platform::Rect rect = rectInWindow(*shown);
        left = first ? rect.minX() : std::max(left, rect.minX());
        bottom = first ? rect.minY() : std::max(bottom, rect.minY());
        right = first ? rect.maxX() : std::min(right, rect.maxX());
        top = first ? rect.maxY() : std::min(top, rect.maxY());
        first = false;
    }
    if (right <= left || top <= bottom)
        return {};
    const double height = picture.pointSize().height;
    const double scale = scaleOf(picture);
    const auto clamp = [](double value, int limit) { return int(std::clamp(std::round(value), 0.0, double(limit))); };
    return { clamp(left * scale, picture.pixelWidth()), clamp((height - top) * scale, picture.pixelHeight()), clamp(right * scale, picture.pixelWidth()),
        clamp((height - bottom) * scale, picture.pixelHeight()) };
}

inline platform::Color colourOf(platform::PixelRGBA8 pixel)
{
    if (pixel.a == 0)
        return platform::Color::rgb(0, 0, 0);
    const double alpha = pixel.a / 255.0;
    return platform::Color::rgb(pixel.r / 255.0 / alpha, pixel.g / 255.0 / alpha, pixel.b / 255.0 / alpha);
}

// How far text drawn in `area` stands out from what lies under it: the
// strongest contrast between a pixel of `withText` and the same pixel of
// `withoutText` (the same picture with the text left out). The cores of a
// run's glyphs reach its full colour, so this is the text's own contrast
// against its background; 1 when nothing in the area differs.
inline double textContrast(const platform::Image& withText, const platform::Image& withoutText, const platform::PixelRect& area)
{
    double strongest = 1;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const auto drawn = withText.pixelAt(x, y);
            const auto under = withoutText.pixelAt(x, y);
            if (drawn != under)
                strongest = std::max(strongest, platform::contrastRatio(colourOf(drawn), colourOf(under)));
        }
    }
    return strongest;
}

// The box around the pixels of `area` that differ between two pictures of
// the same size; empty when none do.
inline platform::PixelRect changedBox(const platform::Image& a, const platform::Image& b, const platform::PixelRect& area)
{
    platform::PixelRect box { area.right, area.bottom, area.left, area.top };
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (a.pixelAt(x, y) != b.pixelAt(x, y))
                box = { std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1) };
        }
    }
    return box.isEmpty() ? platform::PixelRect {} : box;
}

// A run of text a window shows, and how far it stands out from what lies
// under it (textContrast).
struct TextContrast {
    std::string text;
    double ratio;
};

// The title of every shown, enabled button, the text of every shown label
// and every block of text in `window` (disabled text is faint by design),
// or only those inside `within`, each measured against a picture of the
// window drawn without it.
inline std::vector<TextContrast> textContrasts(platform::Window& window, platform::View* within = nullptr)
{
    // Each run of text, and how to take it out of the picture and back.
    struct Run {
        platform::View* view;
        std::string text;
        std::function<void(bool shown)> show;
    };
    std::vector<Run> runs;
    const auto collect = [&](const auto& self, platform::View& view) -> void {
        if (view.isHidden())
            return;
        if (auto* button = dynamic_cast<platform::Button*>(&view); button && button->isEnabled() && !button->title().empty()) {
            runs.push_back({ button, button->title(), [button, title = button->title()](bool shown) { button->setTitle(shown ? title : std::string()); } });
        } else if (auto* label = dynamic_cast<platform::Label*>(&view); label && !label->stringValue().empty()) {
            runs.push_back({ label, label->stringValue(),
                [label, text = label->stringValue()](bool shown) { label->setStringValue(shown ? text : std::string()); } });
        } else if (auto* block = dynamic_cast<platform::TextView*>(&view); block && !block->attributedString().text().empty()) {
            runs.push_back({ block, block->attributedString().text(), [block](bool shown) { block->setHidden(!shown); } });
        }
        for (const auto& subview : view.subviews())
            self(self, *subview);
    };
    if (platform::View* root = within ? within : window.contentView().get())
        collect(collect, *root);
    std::vector<TextContrast> found;
    const auto drawn = window.renderToImage();
    if (!drawn)
        return found;
    for (const Run& run : runs) {
        const auto shown = pixelsOf(*run.view, *drawn);
        if (shown.isEmpty())
            continue; // out of sight
        run.show(false);
        const auto bare = window.renderToImage();
        run.show(true);
        if (!bare)
            continue;
        // A view partly scrolled out of sight may show none of its text.
        const bool whole = shown.area() >= std::int64_t(std::floor(run.view->bounds().width() * scaleOf(*drawn)))
                * std::int64_t(std::floor(run.view->bounds().height() * scaleOf(*drawn)));
        if (!whole && changedBox(*drawn, *bare, shown).isEmpty())
            continue;
        found.push_back({ run.text, textContrast(*drawn, *bare, shown) });
    }
    return found;
}

// The pixels of `area` that differ between two pictures of the same size;
// every pixel of the area when the sizes differ.
inline std::int64_t differingPixels(const platform::Image& a, const platform::Image& b, const platform::PixelRect& area)
{
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
        return area.area();
    std::int64_t count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x)
            count += a.pixelAt(x, y) != b.pixelAt(x, y);
    }
    return count;
}

// The whole of a picture.
inline platform::PixelRect wholePicture(const platform::Image& picture) { return { 0, 0, picture.pixelWidth(), picture.pixelHeight() }; }

// How many pixels a window opened in one look and switched to another
// draws unlike one opened in the new look: `open` makes and shows the
// window, `close` takes it down again.
inline std::int64_t unlikeOneOpenedInTheNewLook(const DesktopLook& from, const DesktopLook& to,
    const std::function<std::shared_ptr<platform::Window>()>& open, const std::function<void()>& close)
{
    from.apply();
    auto window = open();
    if (!window || !window->renderToImage())
        return -1;
    to.apply();
    const auto switched = window->renderToImage();
    close();
    window = open();
    const auto opened = window ? window->renderToImage() : std::nullopt;
    close();
    if (!switched || !opened)
        return -1;
    return differingPixels(*switched, *opened, wholePicture(*opened));
}


// Whether the pixels that change inside `area` lie against its right edge
// (true) or its left edge (false); none when nothing changes.
inline std::optional<bool> changesAtTheRight(const platform::Image& before, const platform::Image& after, const platform::PixelRect& area)
{
    const auto box = changedBox(before, after, area);
    if (box.isEmpty())
        return std::nullopt;
    return area.right - box.right < box.left - area.left;
}

// The vertical scroller of the first scroll view in `view`'s tree.
inline platform::View* verticalScroller(platform::View& view)
{
    if (auto* scroll = dynamic_cast<platform::ScrollView*>(&view)) {
        for (const auto& subview : scroll->subviews()) {
            if (subview.get() != &scroll->contentView())
                return subview.get();
        }
    }
    for (const auto& subview : view.subviews()) {
        if (auto* found = verticalScroller(*subview))
            return found;
    }
    return nullptr;
}

// How far the scroll bar of the first scroll view in `window` stands out
// from what lies under it (1 without one), and whether it lies at the right.
inline std::pair<double, std::optional<bool>> scrollBar(platform::Window& window)
{
    auto* scroller = window.contentView() ? verticalScroller(*window.contentView()) : nullptr;
    const auto shown = window.renderToImage();
    if (!scroller || !shown)
        return { 1, std::nullopt };
    scroller->setHidden(true);
    const auto hidden = window.renderToImage();
    scroller->setHidden(false);
    if (!hidden)
        return { 1, std::nullopt };
    const auto content = pixelsOf(*scroller->superview(), *shown);
    return { textContrast(*shown, *hidden, content), changesAtTheRight(*shown, *hidden, content) };
}

// Where two pictures differ: nothing when they are the same pixel for
// pixel, else the box of what differs (in pixels, row 0 on top).
inline std::optional<std::string> pictureDifference(const platform::Image& a, const platform::Image& b)
{
    const auto changed = platform::changedPixels(a, b);
    if (!changed)
        return "pictures of different sizes";
    if (changed->isEmpty())
        return std::nullopt;
    std::ostringstream where;
    where << "pixels differ within x " << changed->left << "…" << changed->right << ", rows " << changed->top << "…" << changed->bottom
          << " from the top";
    return where.str();
}

} // namespace hv::test
