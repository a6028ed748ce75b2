/*
 * Collects captioned pictures and draws them into one PNG, row by row from the top left. Nothing
 * is drawn until write, which makes every cell as large as the widest and the tallest picture
 * need, so that the grid stays even. It can fail when the bitmap is made or when the file is
 * written, and hands either error to the caller.
 */
#include "tests/Panels/ContactSheet.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/Text/AttributedString.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/Graphics/Text/TextLayout.h"

#include <algorithm>

namespace hv::panels::test {

namespace {

constexpr double gap = 12;
constexpr double captionHeight = 20;

} // namespace

void ContactSheet::add(std::string caption, platform::Image picture, platform::Color backdrop, std::vector<platform::Rect> marks)
{
    m_cells.push_back({ std::move(caption), std::move(picture), backdrop, std::move(marks) });
}

platform::ErrorOrSuccess ContactSheet::write(const std::filesystem::path& path) const
{
    platform::Size cell;
    for (const auto& c : m_cells)
        cell = { std::max(cell.width, c.picture.pointSize().width), std::max(cell.height, c.picture.pointSize().height) };
    const int columns = std::max(1, m_columns);
    // Rounds up, so a part-filled row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (int(m_cells.size()) + columns - 1) / columns;
    const platform::Size pitch { cell.width + gap, cell.height + captionHeight + gap };
    // Each pitch already holds the gap after its cell; the extra one is the left or top margin.
    // Two columns of 100-point cells are 12 + 2 * 112 = 236 wide.
    const platform::Size size { gap + columns * pitch.width, gap + rows * pitch.height };
    auto sheet = platform::BitmapContext::make(int(size.width), int(size.height));
    if (!sheet)
        return platform::Error { "HVPanelTests", 1, "the contact sheet is too large" };
    sheet->setFillColor(platform::Color::grey(0.45));
    sheet->fillRect(sheet->bounds());
    const platform::TextStyle captionStyle(*platform::Font::boldSystemFont(12), platform::Color::white());
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const auto& c = m_cells[i];
        const double x = gap + double(i % std::size_t(columns)) * pitch.width;
        // Y runs up, so rows are counted down from the top edge. With 3 columns, cell 4 lands in
        // column 1 of row 1.
        const double top = size.height - gap - double(i / std::size_t(columns)) * pitch.height;
        platform::TextLayout(platform::AttributedString(c.caption, captionStyle)).draw(*sheet, platform::Point { x, top - captionHeight + 4 });
        const platform::Rect frame { x, top - captionHeight - c.picture.pointSize().height, c.picture.pointSize().width, c.picture.pointSize().height };
        // Undoes the translation below at the end of each turn; otherwise the offsets would add up
        // from cell to cell.
        platform::GraphicsStateSaver saver(*sheet);
        sheet->setFillColor(c.backdrop);
        sheet->fillRect(frame);
        sheet->drawImage(c.picture, frame);
        // The marks are in the picture's own points, so the origin moves to its lower left corner.
        sheet->translate(frame.minX(), frame.minY());
        sheet->setStrokeColor(platform::Color::rgb(1, 0, 0));
        sheet->setLineWidth(2);
        for (const auto& mark : c.marks)
            sheet->strokeRect(mark);
    }
    // With an error code the call does not throw; the write below reports whether the sheet could
    // be saved.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    return platform::ImageIO::writePNGFile(path.string(), *sheet);
}

} // namespace hv::panels::test
