#pragma once
// Templates larger than a page: each variant drawn at full size over a grid of pages (tiles) that
// the builder trims and glues together. Neighbouring tiles overlap by a chosen width, marked on
// both sheets by registration crosses at the corners of the shared band and a dashed line where
// the neighbour's printed area begins, so that the sheets line up exactly.
//
// Every tile draws the same drawing as the others (the smooth outline, the zero line and the rib
// when features are chosen), shifted by the tile's place in the grid and cut at the tile's
// printable area. The top margin holds the tile's label and a 100 mm ruler. The print
// calibration applies as in the other PDF templates: variants carry the corrected chords to draw,
// the labels and the ruler's text show the typed chords.

#include "models.h"
#include "paper_sizes.h"
#include "pdf_export.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

inline constexpr double kTiledPageMarginMm = 10.0;
inline constexpr double kDefaultTileOverlapMm = 10.0;
inline constexpr double kMaxTileOverlapMm = 50.0;
// A document of more pages is refused before anything is drawn.
inline constexpr std::size_t kMaxTiledPages = 500;

struct TiledPdfOptions {
    std::string paper = "A4";
    double overlap_mm = kDefaultTileOverlapMm; // from 0 to kMaxTileOverlapMm
    RibFeatures rib_features;
};

// One printed page of a variant: its column (1 at the leading edge) and row (1 at the top).
struct Tile {
    std::size_t column = 1;
    std::size_t row = 1;
};

// How one variant lies on its pages. Lengths in millimetres; the drawing's frame has its origin
// at the drawing's top left corner (the leading edge's x, the outline's highest y), x to the
// right and y downwards. Tile (c, r) covers x from (c - 1) * step_x_mm and y from
// (r - 1) * step_y_mm, printable_width_mm by printable_height_mm.
struct TiledVariant {
    std::size_t variant_index = 0;
    bool landscape = false;
    PaperSize page{"", 0.0, 0.0}; // as the page is turned: width and height of this variant's pages
    double printable_width_mm = 0.0;
    double printable_height_mm = 0.0;
    double step_x_mm = 0.0;
    double step_y_mm = 0.0;
    double drawing_width_mm = 0.0;  // the chord to draw
    double drawing_height_mm = 0.0; // the outline's height at that chord
    std::size_t columns = 0;
    std::size_t rows = 0;
    std::vector<Tile> tiles;       // the printed tiles, row by row from the top, each row from the left
    std::vector<Point> outline_mm; // the drawn outline in the drawing's frame, for a preview
    ProfileDrawing drawing;        // what each of its pages draws
    double display_chord_mm = 0.0; // the chord its labels show

    bool printed(std::size_t column, std::size_t row) const;
};

struct TiledLayout {
    std::vector<TiledVariant> variants;
    std::size_t page_count = 0;
};

// Lays every variant out on its pages: portrait or landscape, whichever prints fewer pages
// (landscape on a tie); a tile that would hold nothing of the outline (or of the rib) is not
// printed. PdfGenerationError, before any drawing, for an unknown paper, an overlap outside
// 0 to 50 mm, no variants, a chord that is not a positive number, display chords of another
// number than the variants, an outline of fewer than two points, a rib that cannot be cut, or
// more than kMaxTiledPages pages.
TiledLayout lay_out_tiled_pages(const std::vector<TemplateVariant> &variants, const TiledPdfOptions &options,
                                const std::optional<std::vector<double>> &display_chords_mm = std::nullopt);

// Writes the variants' tiles, one variant after the other, each starting on a new page, and
// returns the number of pages. Each page's label reads
// "{name} | {display chord:.2f} mm | strona {k}/{n} (kolumna {c}, wiersz {r})".
std::size_t generate_tiled_pdf(const std::filesystem::path &pdf_path,
                               const std::vector<TemplateVariant> &variants, const std::string &title,
                               const std::optional<std::vector<double>> &display_chords_mm = std::nullopt,
                               const TiledPdfOptions &options = {});

} // namespace velmora
