#include "tiled_pdf_export.h"

#include "file_io.h"
#include "geometry/segment.h"
#include "pdf_document.h"
#include "text/numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace velmora {

namespace {

// Label and ruler share a baseline in the top margin: the ruler's text reaches about 3.1 mm above
// it (4.4 mm from the paper's edge), the ruler's ticks 0.7 mm below it (1.8 mm above the
// printable area).
constexpr double kLabelBaselineBelowTopMm = 7.5;
// The tolerance of the polyline that decides whether a tile holds part of the outline.
constexpr double kOccupancyToleranceMm = 0.01;
// Lengths that differ by less than this are the same (a drawing exactly as long as n tiles).
constexpr double kLengthTolerance = 1e-9;
// The outline's stroke is 1 pt wide: the cut at the printable area leaves room for its half, so
// that a leading edge on the area's edge keeps its whole line.
constexpr double kClipAllowancePt = 0.5;

constexpr double kCrossArmMm = 1.5;
constexpr double kCrossWidth = 0.25;
constexpr double kCrossGrey = 0.2;
constexpr double kDashWidth = 0.3;
constexpr double kDashGrey = 0.45;
constexpr unsigned kDashOnPt = 3;
constexpr unsigned kDashOffPt = 2;

// The drawing's frame: millimetres from its top left corner, y downwards.
struct Segment {
    Point from;
    Point to;
};

// How many tiles of `printable` length, `step` apart, cover `length`.
std::size_t tiles_along(double length, double printable, double step) {
    if (length <= printable + kLengthTolerance) {
        return 1;
    }
    return 1 + static_cast<std::size_t>(std::ceil((length - printable) / step - kLengthTolerance));
}

// Page points (lower left corner of the drawing at 0, 0) in the drawing's frame.
std::vector<Point> to_frame(const std::vector<Point> &page_points, double drawing_height_pt) {
    std::vector<Point> frame;
    frame.reserve(page_points.size());
    for (const Point &p : page_points) {
        frame.push_back({p.x / kPointsPerMm, (drawing_height_pt - p.y) / kPointsPerMm});
    }
    return frame;
}

void append_path(std::vector<Segment> &segments, const std::vector<Point> &points, bool closed) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        segments.push_back({points[i - 1], points[i]});
    }
    if (closed && points.size() > 2) {
        segments.push_back({points.back(), points.front()});
    }
}

// Everything a tile may hold: the outline as drawn (closed by a straight edge where it is open)
// and the rib's contour.
struct DrawnLines {
    std::vector<Point> outline_mm;
    std::vector<Segment> segments;
};

DrawnLines drawn_lines(const ProfileDrawing &drawing) {
    DrawnLines lines;
    const std::vector<Point> page = _outline_on_page(drawing, 0.0, 0.0);
    lines.outline_mm =
        to_frame(_smooth_curve_polyline(page, mm_to_pt(kOccupancyToleranceMm)), drawing.height);
    append_path(lines.segments, lines.outline_mm, true);
    if (drawing.has_rib) {
        append_path(lines.segments, to_frame(_rib_on_page(drawing, 0.0, 0.0), drawing.height), true);
    }
    return lines;
}

std::string too_many_pages_message() {
    return "Szablon zajalby ponad " + std::to_string(kMaxTiledPages) +
           " stron. Wybierz wiekszy papier, mniejsza cieciwe lub mniej profili.";
}

// The grid of one variant on one orientation of the paper, with the tiles that hold a line.
// Nothing when it would need more pages than a document may have.
std::optional<TiledVariant> grid_on(const PaperSize &paper, bool landscape, double overlap_mm,
                                    const ProfileDrawing &drawing, const DrawnLines &lines) {
    TiledVariant grid;
    grid.landscape = landscape;
    grid.page = landscape ? PaperSize{paper.name, paper.height_mm, paper.width_mm} : paper;
    grid.printable_width_mm = grid.page.width_mm - 2.0 * kTiledPageMarginMm;
    grid.printable_height_mm = grid.page.height_mm - 2.0 * kTiledPageMarginMm;
    grid.step_x_mm = grid.printable_width_mm - overlap_mm;
    grid.step_y_mm = grid.printable_height_mm - overlap_mm;
    grid.drawing_width_mm = drawing.width / kPointsPerMm;
    grid.drawing_height_mm = drawing.height / kPointsPerMm;
    grid.columns = tiles_along(grid.drawing_width_mm, grid.printable_width_mm, grid.step_x_mm);
    grid.rows = tiles_along(grid.drawing_height_mm, grid.printable_height_mm, grid.step_y_mm);
    // The outline runs unbroken across the whole width and height, so every column and every
    // row holds part of it: either count alone bounds the pages from below.
    if (grid.columns > kMaxTiledPages || grid.rows > kMaxTiledPages) {
        return std::nullopt;
    }
    std::vector<bool> holds(grid.columns * grid.rows, false);
    const auto first_tile = [](double low, double printable, double step) {
        return static_cast<std::ptrdiff_t>(std::ceil((low - printable) / step));
    };
    for (const Segment &s : lines.segments) {
        const auto [x_low, x_high] = std::minmax(s.from.x, s.to.x);
        const auto [y_low, y_high] = std::minmax(s.from.y, s.to.y);
        const std::ptrdiff_t c0 =
            std::max<std::ptrdiff_t>(0, first_tile(x_low, grid.printable_width_mm, grid.step_x_mm));
        const std::ptrdiff_t c1 =
            std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(grid.columns) - 1,
                                     static_cast<std::ptrdiff_t>(std::floor(x_high / grid.step_x_mm)));
        const std::ptrdiff_t r0 =
            std::max<std::ptrdiff_t>(0, first_tile(y_low, grid.printable_height_mm, grid.step_y_mm));
        const std::ptrdiff_t r1 =
            std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(grid.rows) - 1,
                                     static_cast<std::ptrdiff_t>(std::floor(y_high / grid.step_y_mm)));
        for (std::ptrdiff_t r = r0; r <= r1; ++r) {
            for (std::ptrdiff_t c = c0; c <= c1; ++c) {
                const std::size_t at =
                    static_cast<std::size_t>(r) * grid.columns + static_cast<std::size_t>(c);
                if (holds[at]) {
                    continue;
                }
                const double left = static_cast<double>(c) * grid.step_x_mm;
                const double top = static_cast<double>(r) * grid.step_y_mm;
                // The frame's y runs downwards, so the tile's top is its smaller y.
                holds[at] = segment_touches_box(s.from, s.to, left, top, left + grid.printable_width_mm,
                                                top + grid.printable_height_mm);
            }
        }
    }
    for (std::size_t r = 0; r < grid.rows; ++r) {
        for (std::size_t c = 0; c < grid.columns; ++c) {
            if (holds[r * grid.columns + c]) {
                grid.tiles.push_back({c + 1, r + 1});
            }
        }
    }
    return grid;
}

// The orientation that prints fewer pages; landscape on a tie.
TiledVariant lay_out_variant(const PaperSize &paper, double overlap_mm, ProfileDrawing drawing) {
    const DrawnLines lines = drawn_lines(drawing);
    std::optional<TiledVariant> portrait = grid_on(paper, false, overlap_mm, drawing, lines);
    std::optional<TiledVariant> landscape = grid_on(paper, true, overlap_mm, drawing, lines);
    if (!portrait && !landscape) {
        throw PdfGenerationError(too_many_pages_message());
    }
    TiledVariant chosen =
        std::move(!portrait || (landscape && landscape->tiles.size() <= portrait->tiles.size()) ? *landscape
                                                                                                : *portrait);
    chosen.outline_mm = lines.outline_mm;
    chosen.drawing = std::move(drawing);
    return chosen;
}

void validate(const std::vector<TemplateVariant> &variants, const TiledPdfOptions &options,
              const std::optional<std::vector<double>> &display_chords_mm) {
    if (!find_paper_size(options.paper)) {
        throw PdfGenerationError("Nieznany format papieru: " + options.paper + ".");
    }
    if (!(options.overlap_mm >= 0.0 && options.overlap_mm <= kMaxTileOverlapMm)) {
        throw PdfGenerationError("Zakladka miedzy stronami musi miec od 0 do " +
                                 format_trimmed(kMaxTileOverlapMm, 0) + " mm.");
    }
    if (variants.empty()) {
        throw PdfGenerationError("Brak profili do wygenerowania.");
    }
    for (const TemplateVariant &variant : variants) {
        if (!(std::isfinite(variant.chord_mm) && variant.chord_mm > 0.0)) {
            throw PdfGenerationError("Kazda cieciwa musi byc wieksza od 0.");
        }
    }
    if (display_chords_mm && display_chords_mm->size() != variants.size()) {
        throw PdfGenerationError("Liczba cieciw opisowych musi odpowiadac liczbie profili.");
    }
}

void set_stroke(PdfDocument &doc, double grey, double width) {
    doc.set_stroke_rgb(grey, grey, grey);
    doc.set_line_width(width);
}

// The page's printable area in points.
struct PrintableArea {
    double left, bottom, right, top;
};

// Where a neighbour's sheet overlaps this one: a dashed line where its printed area begins, and
// registration crosses at the band's four corners, which lie on both sheets.
void draw_overlap_marks(PdfDocument &doc, const TiledVariant &grid, const Tile &tile,
                        const PrintableArea &area, double overlap_pt) {
    struct Band {
        bool vertical; // a band along the left or right edge
        double inner;  // the dashed line: where the neighbour's printed area begins
        double outer;  // this sheet's printable edge
    };
    std::vector<Band> bands;
    if (tile.column > 1 && grid.printed(tile.column - 1, tile.row)) {
        bands.push_back({true, area.left + overlap_pt, area.left});
    }
    if (grid.printed(tile.column + 1, tile.row)) {
        bands.push_back({true, area.right - overlap_pt, area.right});
    }
    if (tile.row > 1 && grid.printed(tile.column, tile.row - 1)) {
        bands.push_back({false, area.top - overlap_pt, area.top});
    }
    if (grid.printed(tile.column, tile.row + 1)) {
        bands.push_back({false, area.bottom + overlap_pt, area.bottom});
    }
    if (bands.empty()) {
        return;
    }
    set_stroke(doc, kDashGrey, kDashWidth);
    doc.set_dash(kDashOnPt, kDashOffPt);
    std::vector<Point> crosses;
    for (const Band &band : bands) {
        if (band.vertical) {
            doc.stroke_segment({band.inner, area.bottom}, {band.inner, area.top});
        } else {
            doc.stroke_segment({area.left, band.inner}, {area.right, band.inner});
        }
        const std::array<double, 2> ends =
            band.vertical ? std::array{area.bottom, area.top} : std::array{area.left, area.right};
        for (double across : {band.inner, band.outer}) {
            for (double along : ends) {
                const Point corner = band.vertical ? Point{across, along} : Point{along, across};
                if (std::none_of(crosses.begin(), crosses.end(), [&](const Point &p) {
                        return std::fabs(p.x - corner.x) < 1e-6 && std::fabs(p.y - corner.y) < 1e-6;
                    })) {
                    crosses.push_back(corner);
                }
            }
        }
    }
    doc.set_solid_line();
    set_stroke(doc, kCrossGrey, kCrossWidth);
    const double arm = mm_to_pt(kCrossArmMm);
    for (const Point &c : crosses) {
        doc.stroke_segment({c.x - arm, c.y}, {c.x + arm, c.y});
        doc.stroke_segment({c.x, c.y - arm}, {c.x, c.y + arm});
    }
}

void draw_tile_page(PdfDocument &doc, const TemplateVariant &variant, const TiledVariant &grid,
                    const Tile &tile, std::size_t page, std::size_t pages, double overlap_mm) {
    const double page_width = mm_to_pt(grid.page.width_mm);
    const double page_height = mm_to_pt(grid.page.height_mm);
    const double margin = mm_to_pt(kTiledPageMarginMm);
    const PrintableArea area{margin, margin, margin + mm_to_pt(grid.printable_width_mm),
                             margin + mm_to_pt(grid.printable_height_mm)};
    doc.add_page(page_width, page_height);

    const SlotLabelParts label{"", variant.name, " | " + format_fixed(grid.display_chord_mm, 2) + " mm",
                               " | strona " + std::to_string(page) + "/" + std::to_string(pages) +
                                   " (kolumna " + std::to_string(tile.column) + ", wiersz " +
                                   std::to_string(tile.row) + ")"};
    _draw_label_and_ruler(doc, label, variant.chord_mm, grid.display_chord_mm, area.left,
                          area.right - area.left, page_height - mm_to_pt(kLabelBaselineBelowTopMm));

    // Tile (1, 1) has the drawing's top left corner at the printable area's; every other tile
    // draws the same drawing moved by its offset in the grid.
    const double offset_x = mm_to_pt(static_cast<double>(tile.column - 1) * grid.step_x_mm);
    const double offset_y = mm_to_pt(static_cast<double>(tile.row - 1) * grid.step_y_mm);
    const double origin_x = area.left - offset_x;
    const double origin_y = (area.top - grid.drawing.height) + offset_y;
    doc.begin_clip(area.left - kClipAllowancePt, area.bottom - kClipAllowancePt,
                   area.right - area.left + 2.0 * kClipAllowancePt,
                   area.top - area.bottom + 2.0 * kClipAllowancePt);
    _stroke_profile_drawing(doc, grid.drawing, origin_x, origin_y);
    doc.end_clip();

    draw_overlap_marks(doc, grid, tile, area, mm_to_pt(overlap_mm));
}

} // namespace

bool TiledVariant::printed(std::size_t column, std::size_t row) const {
    return std::any_of(tiles.begin(), tiles.end(),
                       [&](const Tile &tile) { return tile.column == column && tile.row == row; });
}

TiledLayout lay_out_tiled_pages(const std::vector<TemplateVariant> &variants, const TiledPdfOptions &options,
                                const std::optional<std::vector<double>> &display_chords_mm) {
    validate(variants, options, display_chords_mm);
    const PaperSize paper = *find_paper_size(options.paper);
    TiledLayout layout;
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const TemplateVariant &variant = variants[i];
        const double display_chord = display_chords_mm ? (*display_chords_mm)[i] : variant.chord_mm;
        const std::optional<std::size_t> member =
            variants.size() > 1 ? std::optional<std::size_t>(i + 1) : std::nullopt;
        ProfileDrawing drawing = _prepare_profile_drawing(variant.upper, variant.lower, variant.chord_mm,
                                                          display_chord, member, options.rib_features);
        TiledVariant grid = lay_out_variant(paper, options.overlap_mm, std::move(drawing));
        grid.variant_index = i;
        grid.display_chord_mm = display_chord;
        layout.page_count += grid.tiles.size();
        // Every variant prints at least one page, so a long series stops here early.
        if (layout.page_count > kMaxTiledPages) {
            throw PdfGenerationError(too_many_pages_message());
        }
        layout.variants.push_back(std::move(grid));
    }
    return layout;
}

std::size_t generate_tiled_pdf(const std::filesystem::path &pdf_path,
                               const std::vector<TemplateVariant> &variants, const std::string &title,
                               const std::optional<std::vector<double>> &display_chords_mm,
                               const TiledPdfOptions &options) {
    const TiledLayout layout = lay_out_tiled_pages(variants, options, display_chords_mm);
    PdfDocument doc(title);
    std::size_t page = 0;
    for (const TiledVariant &grid : layout.variants) {
        for (const Tile &tile : grid.tiles) {
            draw_tile_page(doc, variants[grid.variant_index], grid, tile, ++page, layout.page_count,
                           options.overlap_mm);
        }
    }
    write_file_atomically(pdf_path, doc.to_bytes());
    return layout.page_count;
}

} // namespace velmora
