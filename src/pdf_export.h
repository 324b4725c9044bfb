#pragma once
// Full-size templates on A4 paper: one profile on a landscape page, a series of variants two
// to a portrait page (a variant too long for a portrait slot gets a landscape page of its own),
// and the one-page print calibration template.
//
// Every writer validates, builds the whole document in memory and writes it at the end in one
// step: a failure leaves no file behind and an existing file unchanged. Failures the writer
// detects are PdfGenerationError; a failure to write the finished file is FileIoError. A chord
// or a coordinate that is not a finite number is refused with its own message.

#include "geometry/rib.h"
#include "models.h"
#include "pdf_document.h"
#include "pdf_generation_error.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// One profile on one A4 landscape page. `chord_mm` is the chord to draw (already multiplied by
// the print calibration factor); `display_chord_mm` is the chord the user typed, shown in the
// label and used to scale the 100 mm ruler.
//
// With rib features, every slot draws the rib cut at the typed chord (and scaled with the whole
// drawing) as its solid line, the airfoil outline as a thin light grey line, and its label
// names the features; a rib that cannot be cut is a PdfGenerationError with the rib's message.
void generate_airfoil_template_pdf(const std::filesystem::path &pdf_path, const std::string &name,
                                   const std::vector<Point> &upper, const std::vector<Point> &lower,
                                   double chord_mm, std::optional<double> display_chord_mm = {},
                                   const RibFeatures &rib = {});

// One profile at every chord of the list, in list order. Returns the number of pages written.
std::size_t generate_airfoil_series_pdf(const std::filesystem::path &pdf_path, const std::string &name,
                                        const std::vector<Point> &upper, const std::vector<Point> &lower,
                                        const std::vector<double> &chords_mm,
                                        std::optional<std::vector<double>> display_chords_mm = {},
                                        const RibFeatures &rib = {});

// The variants in list order, each with its own name, surfaces and chord to draw. Returns the
// number of pages written (landscape pages of long variants included).
std::size_t generate_airfoil_variants_series_pdf(const std::filesystem::path &pdf_path,
                                                 const std::vector<TemplateVariant> &variants,
                                                 const std::string &title = "Airfoil series",
                                                 std::optional<std::vector<double>> display_chords_mm = {},
                                                 const RibFeatures &rib = {});

// The calibration page: a line between two marks, `target_length_mm` long, that should
// measure 100 mm on paper.
void generate_pdf_calibration_template(const std::filesystem::path &pdf_path,
                                       double target_length_mm = 100.0);

// A slot's label in its parts: "{before_name}{name}{chord}{extra}", where `chord` is the text
// that names the chord and `extra` what follows it (the rib's features).
struct SlotLabelParts {
    std::string before_name;
    std::string name;
    std::string chord;
    std::string extra;
};

// A label as drawn: its text and its font size.
struct FittedLabel {
    std::string text;
    double size_pt = 0.0;
};

// The label at 9 pt when it is at most `max_width_pt` wide. A longer label is set at the
// largest size down to 6 pt (in steps of 0.1 pt) at which it fits; where even 6 pt is too wide,
// the name is cut after whole letters and ends in "...", and when no letter of the name is left
// the extra text is cut the same way. The text before the name and the chord stay whole. Line
// breaks in the name are blanks.
FittedLabel _fit_label(const PdfDocument &doc, const SlotLabelParts &parts, double max_width_pt);

// True when the profile drawn at `chord_mm` fits the drawing area of a slot of that size (in
// points). The slot drawing uses the same arithmetic, so a profile that fits is always drawn.
bool _profile_fits_slot(const std::vector<Point> &upper, const std::vector<Point> &lower, double chord_mm,
                        double slot_width, double slot_height);

// Draws one slot on the current page: frame, label, 100 mm ruler, zero line and outline (and
// the rib, when features are chosen).
void _draw_profile_slot(PdfDocument &doc, const std::string &name, const std::vector<Point> &upper,
                        const std::vector<Point> &lower, double chord_mm, double slot_x, double slot_y,
                        double slot_width, double slot_height, std::optional<std::size_t> index_label = {},
                        std::optional<double> display_chord_mm = {}, const RibFeatures &rib = {});

// A profile ready to be drawn at a chord: its outline measured and, with rib features, its rib
// cut. A slot draws it once; a tiled page draws it shifted by the page's place in the grid.
struct ProfileDrawing {
    std::vector<Point> outline;
    double min_x = 0.0;
    double min_y = 0.0;
    double scale = 0.0;  // points per profile unit, the same for x and y
    double width = 0.0;  // the chord to draw, in points
    double height = 0.0; // the outline's height, in points
    bool has_rib = false;
    std::vector<Point> rib_mm; // the rib's contour in mm from the leading edge
    double rib_points_per_mm = 0.0;
};

// Measures the profile at `chord_mm` (the chord to draw) and cuts its rib at the display chord.
// PdfGenerationError for an outline of fewer than two points, coordinates that are not finite,
// or a rib that cannot be cut (its message after "Profil #{index_label}: " when one is given).
ProfileDrawing _prepare_profile_drawing(const std::vector<Point> &upper, const std::vector<Point> &lower,
                                        double chord_mm, std::optional<double> display_chord_mm,
                                        std::optional<std::size_t> index_label, const RibFeatures &rib);

// The outline's and the rib's page points with the drawing's lower left corner (smallest x,
// smallest y of the outline) at (origin_x, origin_y).
std::vector<Point> _outline_on_page(const ProfileDrawing &drawing, double origin_x, double origin_y);
std::vector<Point> _rib_on_page(const ProfileDrawing &drawing, double origin_x, double origin_y);

// The zero line across the chord, the outline as a smooth curve and the rib's contour (the
// outline then thin and light), in the templates' colours and widths, placed as above.
void _stroke_profile_drawing(PdfDocument &doc, const ProfileDrawing &drawing, double origin_x,
                             double origin_y);

// The header of a slot or page on the baseline `baseline_y`, in the band from band_x that is
// band_width wide: the label from 3 mm inside the band's left end, fitted (_fit_label) to end
// 1 mm before the ruler or 3 mm inside the band's right end, and the ruler (_draw_ruler).
void _draw_label_and_ruler(PdfDocument &doc, const SlotLabelParts &label_parts, double chord_mm,
                           std::optional<double> display_chord_mm, double band_x, double band_width,
                           double baseline_y);

// The smooth curve that _draw_smooth_curve_through_points strokes, as a polyline within
// `tolerance` of it (without the straight closing segment).
std::vector<Point> _smooth_curve_polyline(const std::vector<Point> &points, double tolerance);

// The 100 mm ruler of a slot or page: drawn 100 mm x chord / display chord long (100 mm without a
// positive display chord), ending 3 mm inside the right edge of the band from slot_x to
// slot_x + slot_width, on the baseline ruler_y, labelled "100 mm"; left out when it is longer
// than the band less its pads.
void _draw_ruler(PdfDocument &doc, double chord_mm, std::optional<double> display_chord_mm, double slot_x,
                 double slot_width, double ruler_y);

// Strokes a smooth curve (a uniform Catmull-Rom spline as Bezier segments) through the page
// points, and closes an open end with a straight segment. Each control point's x is kept within
// its segment's x span, so no segment runs past its end points in x: where points are unevenly
// spaced (at a leading edge) the spline alone would run ahead of the extreme point, and the
// drawn chord would be longer than asked.
void _draw_smooth_curve_through_points(PdfDocument &doc, const std::vector<Point> &points);

} // namespace velmora
