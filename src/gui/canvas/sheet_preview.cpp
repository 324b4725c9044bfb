/*
 * Draws a sheet layout as a grid of sheet rectangles scaled from millimetres to pixels, with at
 * most kMaxPreviewSheets sheets shown. best_grid tries every column count and keeps the one giving
 * the largest uniform scale. draw_sheet_preview then lays the sheets out row by row, each with its
 * number in a band above it and its ribs as closed polylines. When sheets are left out, a final
 * text line under the grid gives how many.
 */
#include "gui/canvas/sheet_preview.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kPad = 8.0;
// best_grid and the cell height must agree on this band, or the rows overrun the canvas.
constexpr double kNumberHeight = 14.0; // room for a sheet's number above it

struct Colours {
    const char *sheet;
    const char *cut;
    const char *airfoil;
};

constexpr Colours kMaterial{"#16a34a", "#dc2626", "#dc2626"};
constexpr Colours kPaper{"#9ca3af", "#111827", "#c4c4c4"};

struct Grid {
    std::size_t columns = 1;
    double scale = 0.0; // pixels per millimetre
};

// The number of columns that makes the sheets largest.
Grid best_grid(std::size_t sheets, double length_mm, double width_mm, double width, double height) {
    Grid best;
    for (std::size_t columns = 1; columns <= sheets; ++columns) {
        // Rows are rounded up. Padding runs around and between every cell, and each row also holds
        // a number band.
        const std::size_t rows = (sheets + columns - 1) / columns;
        const double across =
            (width - kPad * static_cast<double>(columns + 1)) / (static_cast<double>(columns) * length_mm);
        const double down =
            (height - kPad * static_cast<double>(rows + 1) - kNumberHeight * static_cast<double>(rows)) /
            (static_cast<double>(rows) * width_mm);
        // For example, 3 sheets of 200 × 100 mm on a 600 × 400 canvas give scales of 1.09, 1.44
        // and 0.95 for 1, 2 and 3 columns, so 2 columns win. The strict comparison keeps the fewer
        // columns on a tie.
        const double scale = std::min(across, down);
        if (scale > best.scale) {
            best = {columns, scale};
        }
    }
    // When no column count gives a positive scale, scale stays 0, which the caller treats as
    // nothing to draw.
    return best;
}

PolylinePrimitive closed_polyline(const std::vector<Point> &outline, double left, double bottom, double scale,
                                  const char *colour) {
    PolylinePrimitive line{{}, colour, 1.0};
    line.points.reserve(outline.size() + 1);
    for (const Point &p : outline) {
        // Sheet y runs up from the sheet's bottom edge, so it is subtracted.
        line.points.emplace_back(left + p.x * scale, bottom - p.y * scale);
    }
    if (!outline.empty()) {
        // Repeating the first point closes the outline.
        line.points.push_back(line.points.front());
    }
    return line;
}

} // namespace

DisplayList draw_sheet_preview(const SheetLayout &layout, SheetPreviewKind kind, double width,
                               double height) {
    DisplayList list;
    const std::size_t total = layout.sheets.size();
    const std::size_t shown = std::min(total, kMaxPreviewSheets);
    // Non-positive sheet dimensions would give a zero or negative divisor in best_grid.
    if (shown == 0 || layout.length_mm <= 0.0 || layout.width_mm <= 0.0) {
        return list;
    }
    const Colours &colours = kind == SheetPreviewKind::Paper ? kPaper : kMaterial;
    // The band for the count of hidden sheets is taken from the height only when sheets are left
    // out.
    const double reserved = shown < total ? kNumberHeight : 0.0;
    const Grid grid = best_grid(shown, layout.length_mm, layout.width_mm, width, height - reserved);
    // The negation also catches a NaN scale.
    if (!(grid.scale > 0.0)) {
        return list;
    }
    const double cell_width = layout.length_mm * grid.scale + kPad;
    const double cell_height = layout.width_mm * grid.scale + kNumberHeight + kPad;
    for (std::size_t sheet = 0; sheet < shown; ++sheet) {
        // Row-major placement. For example, at scale 1.44 the cell is 296 px wide, so index 1
        // starts at x = 304.
        const double left = kPad + static_cast<double>(sheet % grid.columns) * cell_width;
        const double top = kPad + static_cast<double>(sheet / grid.columns) * cell_height + kNumberHeight;
        const double bottom = top + layout.width_mm * grid.scale;
        list.push_back(TextPrimitive{left, top - kNumberHeight, std::to_string(sheet + 1), "#374151",
                                     TextAnchor::TopLeft});
        list.push_back(
            RectanglePrimitive{left, top, left + layout.length_mm * grid.scale, bottom, colours.sheet, 1.0});
        for (const SheetRib &rib : layout.sheets[sheet]) {
            if (!rib.airfoil_outline.empty()) {
                // The airfoil outline is pushed before the cut outline, so the cut line lies over
                // it.
                list.push_back(
                    closed_polyline(rib.airfoil_outline, left, bottom, grid.scale, colours.airfoil));
            }
            list.push_back(closed_polyline(rib.outline, left, bottom, grid.scale, colours.cut));
        }
    }
    if (shown < total) {
        const std::size_t rows = (shown + grid.columns - 1) / grid.columns;
        // Placed just below the last drawn row, in the band reserved for it.
        list.push_back(TextPrimitive{kPad, kPad + static_cast<double>(rows) * cell_height,
                                     "... i jeszcze " + std::to_string(total - shown), "#374151",
                                     TextAnchor::TopLeft});
    }
    return list;
}

} // namespace velmora
