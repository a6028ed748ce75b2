#pragma once

#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/UI/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Label;
class PopUpButton;
} // namespace platform

namespace hv {

// Lays views out top to bottom in a container, as a leading-aligned vertical
// stack with padding and spacing: each row is placed by its height, then
// finish() sizes the container and turns the rows into y-up frames, leading
// to trailing by the container's reading direction. The container's owner
// keeps the column and places it again when that direction changes.
// [main thread]
class HVSettingsColumn {
public:
    HVSettingsColumn(platform::View& container, double width, double padding, double spacing);

    double contentWidth() const { return m_width - 2 * m_padding; }
    // A view across the content width, `height` high.
    void add(std::shared_ptr<platform::View> view, double height);
    // A view across the content width at its own height.
    void add(std::shared_ptr<platform::View> view) { const double height = view->frame().height(); add(std::move(view), height); }
    // Views side by side from the leading edge, each at its own width, with
    // `trailing` (if any) against the trailing edge; all centred vertically.
    void addRow(const std::vector<std::shared_ptr<platform::View>>& leading, std::shared_ptr<platform::View> trailing = nullptr);
    // A hairline across the content width.
    void addDivider();
    // Sizes the container to its rows (at least `minimumHeight`) and places
    // them from its top; the height.
    double finish(double minimumHeight = 0);
    // Places the rows for the container's reading direction now: in right
    // to left the leading views stand at the right and a row's trailing
    // view at the left.
    void place() const;
    // Widens a pop-up button to its widest item, with room to spare, so no
    // title is ever cut by the arrows.
    static void fitPopUp(platform::PopUpButton& popUp);

    // A text in a font and the secondary label colour of its environment,
    // wrapped in the content width.
    static std::shared_ptr<platform::Label> note(const std::string& text, std::optional<platform::Font> font, double width);

private:
    struct Placed {
        std::shared_ptr<platform::View> view;
        double x;
        double top;
        double width;
        double height;
    };

    platform::View& m_container; // non-owning: the container owns the rows
    double m_width;
    double m_padding;
    double m_spacing;
    double m_top;
    double m_height = 0;
    std::vector<Placed> m_placed;
};

} // namespace hv
