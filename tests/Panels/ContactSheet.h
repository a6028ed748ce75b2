#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <filesystem>
#include <string>
#include <vector>

namespace hv::panels::test {

// Pictures of one panel in several states side by side, each under its
// name, with the places a check found wrong outlined in red: for a person
// to look at.
class ContactSheet {
public:
    explicit ContactSheet(int columns)
        : m_columns(columns)
    {
    }

    // The picture is laid over `backdrop`, what shows where it is see-through;
    // `marks` are in its points, y up.
    void add(std::string caption, platform::Image picture, platform::Color backdrop, std::vector<platform::Rect> marks);
    [[nodiscard]] platform::ErrorOrSuccess write(const std::filesystem::path& path) const;

private:
    struct Cell {
        std::string caption;
        platform::Image picture;
        platform::Color backdrop;
        std::vector<platform::Rect> marks;
    };

    int m_columns;
    std::vector<Cell> m_cells;
};

} // namespace hv::panels::test
