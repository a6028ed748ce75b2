#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Text/AttributedString.h"
#include "Platform/UI/DynamicColor.h"
#include "Platform/UI/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class TextLayout;

// A read-only block of styled text wrapped to the view's width, with live
// links: each link is a byte range of the text and its destination.
// Activating one hands the destination to the link handler, or else to the
// URL rule (URLOpener). A selectable view gives its text to copy.
//
// The text takes its fonts and paragraph from the string and its colours
// from the view: the label colour, and the link colour for the links, both
// resolved from the environment when drawn, until a caller gives others.
// With none the string's own colours show. A string whose paragraph
// direction is natural is set in the environment's direction.
// [main thread]
class HV_EXPORT TextView : public View {
public:
    static constexpr const char* className = "NSTextView";

    struct Link {
        std::size_t start = 0;  // byte offset into the text
        std::size_t length = 0; // in bytes
        std::string destination;

        friend bool operator==(const Link&, const Link&) = default;
    };
    // Returns true when it handled the link.
    using LinkHandler = std::function<bool(const std::string& destination)>;

    TextView(AttributedString text, std::vector<Link> links = {});

    std::string runtimeClassName() const override { return className; }

    const AttributedString& attributedString() const { return m_text; }
    const std::vector<Link>& links() const { return m_links; }

    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool on) { m_selectable = on; }
    // The text a copy takes: all of it when selectable, else nothing.
    std::optional<std::string> copyText() const;

    const std::optional<DynamicColor>& textColor() const { return m_textColor; }
    void setTextColor(std::optional<DynamicColor> color);
    const std::optional<DynamicColor>& linkColor() const { return m_linkColor; }
    void setLinkColor(std::optional<DynamicColor> color);

    void setLinkHandler(LinkHandler handler) { m_linkHandler = std::move(handler); }
    // Opens link `index`: false for an index outside the links or a link
    // that neither the handler nor the URL rule accepts.
    bool activateLink(std::size_t index) const;

    // The height the text needs at a width (no less than one line).
    double heightForWidth(double width) const;
    // Keeps the width and takes the height the text needs there.
    void sizeToFitWidth(double width);

    void drawRect(Rect dirtyRect) override;

    struct DrawnLayout;

private:
    // The string in the colours and paragraph direction of `environment`.
    AttributedString displayedText(const ViewEnvironment& environment) const;
    // The layout last drawn, set again only when the width or a resolved
    // colour changed: a redraw in the same look costs no new layout.
    const TextLayout& layoutFor(double width) const;

    AttributedString m_text;
    std::vector<Link> m_links;
    bool m_selectable = false;
    std::optional<DynamicColor> m_textColor = DynamicColor(NamedColor::label);
    std::optional<DynamicColor> m_linkColor = DynamicColor(NamedColor::link);
    LinkHandler m_linkHandler;
    mutable std::shared_ptr<const DrawnLayout> m_drawn;
};

} // namespace platform
