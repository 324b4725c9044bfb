/*
 * Draws the compact PDF series. The rib variants are packed onto landscape pages by the sheet
 * packer, within an area left by the margins and a header band. Each page gets a header with a
 * label and a ruler, then each rib's airfoil, its contour, its zero axis and its own label. Packed
 * positions in millimetres are mapped to points through PageFrame, with the layout turned by 180
 * degrees so that packing starts under the header. All pages are built in memory and written with
 * one atomic file write.
 */
#include "compact_pdf_export.h"

#include "file_io.h"
#include "pdf_document.h"
#include "pdf_export.h"
#include "text/numbers.h"

#include <algorithm>

namespace velmora {

namespace {

// As the series pages: a 12 mm margin, and a 7 mm band at the top for the page's label and its
// ruler, the label's baseline 1 pt above the band's foot.
constexpr double kMarginMm = 12.0;
constexpr double kHeaderMm = 7.0;
constexpr double kLabelPadMm = 3.0;
constexpr double kLabelBaselineRise = 1.0;
constexpr double kPageLabelSize = 9.0;
// The ruler needs 100 mm plus a pad on each side, so 106 mm of the band is reserved for it.
const double kRulerRoom = mm_to_pt(100.0 + 2.0 * kLabelPadMm);

// Rib labels in Helvetica (real widths), 9 pt at most, 1.5 mm at least, clear of the 1 pt line.
const LabelStyle kPaperLabelStyle{9.0 / kPointsPerMm, 1.5, 0.6, 1.0, 0.75, 0.25};

struct Grey {
    double level;
};
constexpr Grey kTextGrey{0.15};
constexpr Grey kOutlineGrey{0.1};
constexpr Grey kAirfoilGrey{0.75};
constexpr Grey kZeroAxisGrey{0.75};
constexpr double kOutlineWidth = 1.0;
constexpr double kAirfoilWidth = 0.5;
constexpr double kZeroAxisWidth = 0.5;

void set_stroke(PdfDocument &doc, Grey grey, double width) {
    doc.set_stroke_rgb(grey.level, grey.level, grey.level);
    doc.set_line_width(width);
}

// Millimetres on the packing area to points on the page.
struct PageFrame {
    double width_pt;
    double height_pt;
    // The margin is added on both axes, so packed point (0, 0) lands 12 mm in from the page's
    // lower left corner.
    Point to_page(const Point &mm) const { return {mm_to_pt(kMarginMm + mm.x), mm_to_pt(kMarginMm + mm.y)}; }
};

std::vector<Point> to_page(const PageFrame &frame, const std::vector<Point> &points) {
    std::vector<Point> page;
    page.reserve(points.size());
    for (const Point &p : points) {
        page.push_back(frame.to_page(p));
    }
    return page;
}

// A closed polygon (a rib's contour) as one stroked path of straight segments.
void stroke_polygon(PdfDocument &doc, const std::vector<Point> &points) {
    if (points.size() < 2) {
        return;
    }
    std::vector<CubicSegment> segments;
    segments.reserve(points.size());
    // The loop runs one step past the last point, and i % size wraps that step back to the first
    // point, so the path closes.
    for (std::size_t i = 1; i <= points.size(); ++i) {
        const Point &from = points[i - 1];
        const Point &to = points[i % points.size()];
        segments.push_back({from, to, to});
    }
    doc.stroke_bezier_path(points.front(), segments);
}

// The page's label, cut with "..." so that it ends before the ruler.
std::string fitted_page_label(const std::string &text, double room_pt) {
    auto width = [](const std::string &t) { return helvetica_width_em(t) * kPageLabelSize; };
    if (width(text) <= room_pt) {
        return text;
    }
    std::string cut = text;
    // Trailing characters are removed until the cut text plus "..." fits. If nothing fits, the
    // result is "..." alone.
    while (!cut.empty() && width(cut + "...") > room_pt) {
        cut.pop_back();
        // UTF-8 continuation bytes (10xxxxxx) are dropped, and then the lead byte before them, so
        // a multi-byte letter is removed whole.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) {
            cut.pop_back(); // never half a letter
        }
        if (!cut.empty() && static_cast<unsigned char>(cut.back()) >= 0xC0) {
            cut.pop_back();
        }
    }
    return cut + "...";
}

void draw_page_header(PdfDocument &doc, const PageFrame &frame, const std::string &label,
                      const SheetRib &first, std::optional<double> display_chord) {
    const double band_x = mm_to_pt(kMarginMm);
    const double band_width = frame.width_pt - 2.0 * band_x;
    // The label sits 1 pt above the foot of the header band, which ends 19 mm below the page's top
    // edge.
    const double baseline = frame.height_pt - mm_to_pt(kMarginMm + kHeaderMm) + kLabelBaselineRise;
    doc.set_fill_rgb(kTextGrey.level, kTextGrey.level, kTextGrey.level);
    // The label's room is the band width minus the ruler's 106 mm and the label's left pad.
    const double room = band_width - kRulerRoom - mm_to_pt(kLabelPadMm);
    doc.draw_text(fitted_page_label(label, room), band_x + mm_to_pt(kLabelPadMm), baseline, kPageLabelSize,
                  TextAlign::Left);
    _draw_ruler(doc, first.chord_mm, display_chord, band_x, band_width, baseline);
}

void draw_rib(PdfDocument &doc, const PageFrame &frame, const SheetRib &rib) {
    // When no separate airfoil outline was kept, the rib's contour serves as the airfoil for the
    // zero axis.
    const std::vector<Point> &airfoil = rib.airfoil_outline.empty() ? rib.outline : rib.airfoil_outline;
    if (rib.chord_line_y) {
        // The zero axis spans from the airfoil's leftmost x to its rightmost x at the rib's chord
        // line height.
        const auto [left, right] = std::minmax_element(
            airfoil.begin(), airfoil.end(), [](const Point &a, const Point &b) { return a.x < b.x; });
        set_stroke(doc, kZeroAxisGrey, kZeroAxisWidth);
        doc.stroke_segment(frame.to_page({left->x, *rib.chord_line_y}),
                           frame.to_page({right->x, *rib.chord_line_y}));
    }
    if (rib.airfoil_outline.empty()) {
        set_stroke(doc, kOutlineGrey, kOutlineWidth);
        _draw_smooth_curve_through_points(doc, to_page(frame, rib.outline));
    } else {
        set_stroke(doc, kAirfoilGrey, kAirfoilWidth);
        _draw_smooth_curve_through_points(doc, to_page(frame, rib.airfoil_outline));
        set_stroke(doc, kOutlineGrey, kOutlineWidth);
        stroke_polygon(doc, to_page(frame, rib.outline));
    }
    const LabelPlacement label = rib_label(rib, kPaperLabelStyle);
    doc.set_fill_rgb(kTextGrey.level, kTextGrey.level, kTextGrey.level);
    const Point at = frame.to_page(label.baseline_centre);
    doc.draw_text(label.text, at.x, at.y, mm_to_pt(label.em_mm), TextAlign::Centre);
}

// The packer fills a sheet from its lower left corner; on paper the templates should start under
// the page's label. Turning the whole layout by 180 degrees does that without mirroring a rib.
SheetLayout starting_under_the_header(SheetLayout layout) {
    auto turn = [&layout](std::vector<Point> &points) {
        for (Point &p : points) {
            // A point (x, y) becomes (length - x, width - y). For an area of 273 x 179 mm, point
            // (5, 5) becomes (268, 174), just under the header band. The spar marks and the chord
            // line height are turned the same way, and rotated is flipped.
            p = {layout.length_mm - p.x, layout.width_mm - p.y};
        }
    };
    for (auto &sheet : layout.sheets) {
        for (SheetRib &rib : sheet) {
            turn(rib.outline);
            turn(rib.airfoil_outline);
            for (auto &[from, to] : rib.spar_marks) {
                from = {layout.length_mm - from.x, layout.width_mm - from.y};
                to = {layout.length_mm - to.x, layout.width_mm - to.y};
            }
            rib.rotated = !rib.rotated;
            if (rib.chord_line_y) {
                rib.chord_line_y = layout.width_mm - *rib.chord_line_y;
            }
        }
    }
    return layout;
}

} // namespace

SheetLayoutOptions compact_page_area(const PaperSize &paper, const CompactPdfOptions &options) {
    SheetLayoutOptions area;
    // The chord direction uses the paper's long side. For a 210 x 297 mm paper this gives 273 mm,
    // and the width gives 210 - 24 - 7 = 179 mm.
    area.sheet_length_mm = paper.height_mm - 2.0 * kMarginMm;
    area.sheet_width_mm = paper.width_mm - 2.0 * kMarginMm - kHeaderMm;
    area.gap_mm = options.gap_mm;
    area.allow_rotation = options.allow_rotation;
    area.rib_features = options.rib_features;
    // The airfoil outline is kept so that draw_rib can draw it under the contour.
    area.keep_airfoil_outline = true;
    return area;
}

SheetLayout lay_out_compact_pages(const std::vector<TemplateVariant> &variants,
                                  const CompactPdfOptions &options,
                                  const std::optional<std::vector<double>> &display_chords_mm) {
    const auto paper = find_paper_size(options.paper);
    if (!paper) {
        // The paper is checked here, so generate_compact_series_pdf's later lookup of the same
        // name always finds it.
        throw SheetLayoutError("Nieznany format papieru: " + options.paper + ".");
    }
    const SheetLayoutOptions area = compact_page_area(*paper, options);
    // The text passed to lay_out_on_sheets names the paper and the area's size in millimetres.
    return starting_under_the_header(lay_out_on_sheets(variants, area, display_chords_mm,
                                                       "na stronie " + std::string(paper->name) + " (pole " +
                                                           format_trimmed(area.sheet_length_mm, 2) + " x " +
                                                           format_trimmed(area.sheet_width_mm, 2) + " mm)"));
}

std::size_t generate_compact_series_pdf(const std::filesystem::path &pdf_path,
                                        const std::vector<TemplateVariant> &variants,
                                        const std::string &title,
                                        const std::optional<std::vector<double>> &display_chords_mm,
                                        const CompactPdfOptions &options) {
    const SheetLayout layout =
        starting_under_the_header(lay_out_compact_pages(variants, options, display_chords_mm));
    const PaperSize paper = *find_paper_size(options.paper);
    // Landscape: the page's width in points comes from the paper's height.
    const PageFrame frame{mm_to_pt(paper.height_mm), mm_to_pt(paper.width_mm)};
    PdfDocument doc(title);
    const std::size_t pages = layout.sheets.size();
    for (std::size_t page = 0; page < pages; ++page) {
        doc.add_page(frame.width_pt, frame.height_pt);
        const SheetRib &first = layout.sheets[page].front();
        const std::optional<double> display_chord =
            display_chords_mm ? std::optional<double>((*display_chords_mm)[first.index]) : std::nullopt;
        draw_page_header(doc, frame,
                         title + " | strona " + std::to_string(page + 1) + "/" + std::to_string(pages), first,
                         display_chord);
        for (const SheetRib &rib : layout.sheets[page]) {
            draw_rib(doc, frame, rib);
        }
    }
    // The file is written only after every page has been drawn, so an exception while drawing
    // leaves no file.
    write_file_atomically(pdf_path, doc.to_bytes());
    return pages;
}

} // namespace velmora
