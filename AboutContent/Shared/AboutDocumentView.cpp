#include "AboutContent/Shared/AboutDocumentView.h"

#include "AboutContent/Shared/AboutSettings.h"
#include "Platform/Foundation/InlineMarkdown.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/Graphics/Text/TextLayout.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/TextView.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace hv {

namespace {

    using platform::AttributedString;
    using platform::Font;
    using platform::FontWeight;
    using platform::TextStyle;
    using platform::TextView;

    // The platform's text styles, in points.
    struct TextKind {
        double size;
        FontWeight weight;
        bool secondary;
    };
    constexpr TextKind body { 13, FontWeight::regular, false };
    constexpr TextKind title2 { 17, FontWeight::bold, false };
    constexpr TextKind headline { 13, FontWeight::semibold, false };
    constexpr TextKind callout { 12, FontWeight::regular, false };
    constexpr TextKind calloutSecondary { 12, FontWeight::regular, true };
    constexpr TextKind bodySecondary { 13, FontWeight::regular, true };

    constexpr const char* bulletSign = "\u2022";
    constexpr double bulletSpacing = 10;
    constexpr double settingSpacing = 6;

    Font font(const TextKind& kind)
    {
        // The system font exists whenever any font is installed; the text
        // layer cannot draw without one, so this is an invariant of a session.
        return *Font::systemFont(kind.size, kind.weight);
    }

    TextStyle style(const TextKind& kind, bool rightToLeft)
    {
        TextStyle result(font(kind));
        result.paragraph.baseWritingDirection = rightToLeft ? platform::WritingDirection::rightToLeft : platform::WritingDirection::leftToRight;
        return result;
    }

    // A run's look: weight for strong emphasis, the monospaced design for
    // code, the family's slanted face for emphasis (whether the family calls
    // it italic or oblique) and a line through struck text; links take the
    // view's link colour.
    TextStyle runStyle(const TextStyle& base, const TextKind& kind, const platform::InlineMarkdown::Run& run)
    {
        using Intent = platform::InlineMarkdown::Intent;
        TextStyle result = base;
        const FontWeight weight = (run.intent & Intent::stronglyEmphasized) ? FontWeight::bold : kind.weight;
        result.font = *Font::systemFont(kind.size, weight);
        if (run.intent & Intent::code) {
            if (auto monospaced = result.font.withDesign(platform::FontDesign::monospaced))
                result.font = *monospaced;
        }
        if (run.intent & Intent::emphasized) {
            if (auto slanted = result.font.italic())
                result.font = *slanted;
        }
        result.strikethrough = (run.intent & Intent::strikethrough) != 0;
        return result;
    }

    // A text view in the label colour of its kind (links in the link colour).
    std::shared_ptr<TextView> coloured(std::shared_ptr<TextView> view, const TextKind& kind)
    {
        view->setTextColor(kind.secondary ? platform::NamedColor::secondaryLabel : platform::NamedColor::label);
        return view;
    }

    // One inline Markdown text as a text view; text the reader refuses is
    // shown as written, markup included.
    std::shared_ptr<TextView> inlineView(std::string_view source, const TextKind& kind, bool rightToLeft)
    {
        const TextStyle base = style(kind, rightToLeft);
        const auto runs = platform::InlineMarkdown::parse(source);
        if (!runs)
            return coloured(std::make_shared<TextView>(AttributedString(std::string(source), base)), kind);
        AttributedString text("", base);
        std::vector<TextView::Link> links;
        for (const auto& run : *runs) {
            const std::size_t start = text.text().size();
            text.append(run.text, runStyle(base, kind, run));
            if (run.link)
                links.push_back({ start, run.text.size(), *run.link });
        }
        return coloured(std::make_shared<TextView>(std::move(text), std::move(links)), kind);
    }

    std::shared_ptr<TextView> plainView(const std::string& text, const TextKind& kind, bool rightToLeft)
    {
        return coloured(std::make_shared<TextView>(AttributedString(text, style(kind, rightToLeft))), kind);
    }

    double fitText(platform::View& view, double width)
    {
        auto& text = static_cast<TextView&>(view);
        text.sizeToFitWidth(width);
        return text.frame().height();
    }

    // A bullet sign's size, the same for every bullet: as wide as its
    // advance in whole points and as high as its line.
    platform::Size signSize(const TextView& sign)
    {
        const double width = std::ceil(sign.attributedString().size().width);
        return { width, sign.heightForWidth(width) };
    }

    // What every bullet of a document is laid out with.
    struct BulletLayout {
        platform::Size signSize;
        bool sheetRightToLeft = false;
        bool textRunsTheOtherWay = false; // than the sheet
    };

    // A bullet row: the sign at the leading edge in the sheet's direction and
    // the text beside it, `bulletSpacing` away. A text that runs the other
    // way (an English fallback in an Arabic sheet) starts at the far side of
    // its frame, so that frame is made as narrow as its lines: the text then
    // ends by the sign.
    double layOutBullet(platform::View& row, double width, const BulletLayout& bullet)
    {
        auto& sign = *row.subviews()[0];
        auto& text = static_cast<TextView&>(*row.subviews()[1]);
        const double signWidth = bullet.signSize.width;
        sign.setFrameSize(bullet.signSize);
        const double available = std::max(1.0, width - signWidth - bulletSpacing);
        const double textHeight = fitText(text, available);
        // Rounded up to whole points, as the sign's width is: the frame then
        // starts on a whole point.
        const double textWidth = bullet.textRunsTheOtherWay
            ? std::clamp(std::ceil(platform::TextLayout(text.attributedString(), available).size().width), 1.0, available)
            : available;
        text.setFrameSize({ textWidth, textHeight });
        const double height = std::max(textHeight, sign.frame().height());
        // Both start on the first line, so the sign sits on its baseline.
        sign.setFrameOrigin({ bullet.sheetRightToLeft ? width - signWidth : 0, height - sign.frame().height() });
        text.setFrameOrigin({ bullet.sheetRightToLeft ? width - signWidth - bulletSpacing - textWidth : signWidth + bulletSpacing, height - textHeight });
        row.setFrameSize({ width, height });
        return height;
    }

    // Children stacked top down in a container of the width, `spacing` apart.
    double stack(platform::View& container, double width, double spacing, const std::function<double(platform::View&, double)>& fit)
    {
        double height = 0;
        for (const auto& child : container.subviews())
            height += fit(*child, width) + (height > 0 ? spacing : 0);
        double top = height;
        for (const auto& child : container.subviews()) {
            top -= child->frame().height();
            child->setFrameOrigin({ 0, top });
            top -= spacing;
        }
        container.setFrameSize({ width, height });
        return height;
    }

} // namespace

AboutDocumentView::AboutDocumentView(AboutLoadedDocument document, std::string resources, AboutStrings strings)
    : m_document(std::move(document))
    , m_resources(std::move(resources))
    , m_strings(std::move(strings))
{
    build();
}

std::vector<platform::View*> AboutDocumentView::rows() const
{
    std::vector<platform::View*> result;
    for (const Row& row : m_rows)
        result.push_back(row.view.get());
    return result;
}

void AboutDocumentView::build()
{
    // The document's text runs in its own language's direction; the notes,
    // signs and settings lines in the sheet's.
    const bool documentRightToLeft = platform::Locale(m_document.language).characterDirectionIsRightToLeft();
    const bool sheetRightToLeft = m_strings.locale().characterDirectionIsRightToLeft();
    const auto addText = [&](std::shared_ptr<TextView> view, std::string identifier) {
        view->setSelectable(true);
        view->setIdentifier(std::move(identifier));
        m_rows.push_back({ view, fitText });
    };

    std::optional<platform::Size> bulletSignSize;

    if (m_document.unavailable) {
        addText(plainView(m_strings.text("Content is unavailable."), bodySecondary, sheetRightToLeft), "about.unavailable");
    } else {
        if (m_document.fallback)
            addText(plainView(m_strings.text("Showing English content."), calloutSecondary, sheetRightToLeft), "about.fallback");
        for (const AboutBlock& block : m_document.blocks) {
            const std::string identifier = "about.block." + std::to_string(block.id);
            if (const auto* heading = std::get_if<AboutBlock::Heading>(&block.kind)) {
                auto view = inlineView(block.text, heading->level == 1 ? title2 : headline, documentRightToLeft);
                view->setAccessibilityTraits({ "header" });
                addText(view, identifier);
            } else if (std::holds_alternative<AboutBlock::Paragraph>(block.kind)) {
                addText(inlineView(block.text, body, documentRightToLeft), identifier);
            } else if (std::holds_alternative<AboutBlock::Bullet>(block.kind)) {
                auto row = std::make_shared<platform::View>();
                row->setIdentifier(identifier);
                auto sign = plainView(bulletSign, body, sheetRightToLeft);
                if (!bulletSignSize)
                    bulletSignSize = signSize(*sign);
                auto text = inlineView(block.text, body, documentRightToLeft);
                text->setSelectable(true);
                row->addSubview(sign);
                row->addSubview(text);
                const BulletLayout bullet { *bulletSignSize, sheetRightToLeft, documentRightToLeft != sheetRightToLeft };
                m_rows.push_back({ row, [bullet](platform::View& view, double width) { return layOutBullet(view, width, bullet); } });
            } else if (const auto* setting = std::get_if<AboutBlock::Setting>(&block.kind)) {
                const auto line = AboutSettings::fact(setting->id, m_document.saver, m_resources, m_strings);
                if (!line) {
                    addText(plainView(m_strings.text("Content is unavailable."), bodySecondary, sheetRightToLeft), identifier);
                    continue;
                }
                auto row = std::make_shared<platform::View>();
                row->setIdentifier(identifier);
                auto title = plainView(line->title, headline, sheetRightToLeft);
                title->setAccessibilityTraits({ "header" });
                title->setSelectable(true);
                auto value = plainView(line->value, calloutSecondary, sheetRightToLeft);
                value->setSelectable(true);
                row->addSubview(title);
                row->addSubview(value);
                m_rows.push_back({ row, [](platform::View& view, double width) { return stack(view, width, settingSpacing, fitText); } });
            }
        }
    }
    for (const Row& row : m_rows)
        addSubview(row.view);
}

void AboutDocumentView::layoutForWidth(double width)
{
    double height = 0;
    for (const Row& row : m_rows)
        height += row.layout(*row.view, width) + (height > 0 ? spacing : 0);
    double top = height;
    for (const Row& row : m_rows) {
        top -= row.view->frame().height();
        row.view->setFrameOrigin({ 0, top });
        top -= spacing;
    }
    setFrameSize({ width, height });
}

} // namespace hv
