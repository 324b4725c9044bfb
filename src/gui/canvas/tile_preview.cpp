/*
 * Draws a tiled print layout scaled to fit the canvas and centred. Pages that grid.printed rejects
 * are drawn light first, then each tile in grid.tiles is drawn dark with consecutive page numbers
 * from first_page, and the outline is drawn last over them. Columns and rows count from 1, and
 * outline y runs downward, unlike the sheet preview.
 */
#include "gui/canvas/tile_preview.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr double kPad = 8.0;
constexpr const char *kPrintedPage = "#4b5563";
constexpr const char *kEmptyPage = "#d1d5db";
constexpr const char *kOutline = "#111827";
constexpr const char *kPageNumber = "#374151";

} // namespace

DisplayList draw_tile_preview(const TiledVariant &grid, std::size_t first_page, double width, double height) {
    DisplayList list;
    // Besides an empty grid, this also keeps columns − 1 and rows − 1 from wrapping around below
    // zero.
    if (grid.columns == 0 || grid.rows == 0) {
        return list;
    }
    // Pages overlap by stepping less than their printable size, so the grid spans the steps plus
    // one full page. For example, 3 columns with a 180 mm step and 190 mm pages span 550 mm.
    const double grid_width =
        static_cast<double>(grid.columns - 1) * grid.step_x_mm + grid.printable_width_mm;
    const double grid_height = static_cast<double>(grid.rows - 1) * grid.step_y_mm + grid.printable_height_mm;
    const double scale = std::min((width - 2.0 * kPad) / grid_width, (height - 2.0 * kPad) / grid_height);
    if (!(scale > 0.0)) {
        return list;
    }
    // The grid is centred along whichever axis did not set the scale.
    const double left = (width - grid_width * scale) / 2.0;
    const double top = (height - grid_height * scale) / 2.0;
    const auto page_rectangle = [&](std::size_t column, std::size_t row, const char *colour, double line) {
        const double x = left + static_cast<double>(column - 1) * grid.step_x_mm * scale;
        const double y = top + static_cast<double>(row - 1) * grid.step_y_mm * scale;
        return RectanglePrimitive{
            x, y, x + grid.printable_width_mm * scale, y + grid.printable_height_mm * scale, colour, line};
    };
    // Pages left out first, so that the printed pages' edges lie over them.
    for (std::size_t row = 1; row <= grid.rows; ++row) {
        for (std::size_t column = 1; column <= grid.columns; ++column) {
            if (!grid.printed(column, row)) {
                list.push_back(page_rectangle(column, row, kEmptyPage, 1.0));
            }
        }
    }
    // Numbers follow the order of grid.tiles, not the grid's rows and columns.
    std::size_t page = first_page;
    for (const Tile &tile : grid.tiles) {
        const RectanglePrimitive rectangle = page_rectangle(tile.column, tile.row, kPrintedPage, 1.5);
        list.push_back(rectangle);
        list.push_back(TextPrimitive{rectangle.x1 + 4.0, rectangle.y1 + 3.0, std::to_string(page++),
                                     kPageNumber, TextAnchor::TopLeft});
    }
    PolylinePrimitive outline{{}, kOutline, 1.5};
    outline.points.reserve(grid.outline_mm.size() + 1);
    for (const Point &p : grid.outline_mm) {
        // Outline millimetres map straight down from the grid's top-left, with no flip.
        outline.points.emplace_back(left + p.x * scale, top + p.y * scale);
    }
    if (!outline.points.empty()) {
        // The first point is repeated to close the outline. An empty outline still adds an empty
        // polyline.
        outline.points.push_back(outline.points.front());
    }
    list.push_back(std::move(outline));
    return list;
}

} // namespace velmora
