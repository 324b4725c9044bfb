#pragma once
// The ribs of a series nested on sheets: each variant's outline at its chord in millimetres,
// placed by the packer (geometry/nesting.h) on sheets of material or on pages of paper. The SVG
// writer, the DXF writer of sheets, the compact PDF series and the window's preview all draw
// from this one layout, so they show the same sheets.

#include "geometry/label_placement.h"
#include "geometry/nesting.h"
#include "geometry/rib.h"
#include "models.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {

// Everything the builder chooses about the sheets. Defaults: a balsa sheet of 100 x 1000 mm,
// 3 mm between the parts and from the edge, ribs turned where that saves room.
struct SheetLayoutOptions {
    double sheet_width_mm = 100.0;   // across the grain
    double sheet_length_mm = 1000.0; // along the grain: the chords run this way
    double gap_mm = 3.0;
    bool allow_rotation = true;
    // With features chosen, each part is the rib cut from the outline (geometry/rib.h).
    RibFeatures rib_features;
    // Nest by the whole airfoil outline and keep it beside the rib's contour, for paper
    // templates that draw both; machines get the contour alone, nested by itself.
    bool keep_airfoil_outline = false;
};

// A series that cannot be laid out on the sheets. what() is the ready Polish message.
class SheetLayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One rib on its sheet.
struct SheetRib {
    std::size_t index = 0; // position in the series, from 0; labels count from 1
    std::string name;
    double chord_mm = 0.0;       // as drawn
    double label_chord_mm = 0.0; // as the label shows it (the typed chord of a calibrated PDF)
    bool rotated = false;        // turned by 180 degrees
    // What is cut: the rib's contour when rib features are on, else the airfoil's outline. On
    // the sheet: millimetres from its lower left corner, y up.
    std::vector<Point> outline;
    // With rib features and keep_airfoil_outline: the airfoil's outline around the contour.
    std::vector<Point> airfoil_outline;
    // With rib features: each spar's centre line, from the notch's floor to the surface.
    std::vector<std::pair<Point, Point>> spar_marks;
    // Where the profile's chord line (its y = 0) runs across the rib, when it lies within it.
    std::optional<double> chord_line_y;
};

struct SheetLayout {
    double width_mm = 0.0;
    double length_mm = 0.0;
    std::vector<std::vector<SheetRib>> sheets; // the ribs of each sheet, in series order
};

// Validates the variants as the other writers do (the same messages, and the series limit of
// template_jobs.h), scales each outline to its chord and nests them. `label_chords_mm`, when
// given, holds one chord per variant for the labels. `area` names the sheet in messages ("na arkuszu 100 x 1000 mm" when empty).
SheetLayout lay_out_on_sheets(const std::vector<TemplateVariant> &variants, const SheetLayoutOptions &options,
                              const std::optional<std::vector<double>> &label_chords_mm = std::nullopt,
                              const std::string &area = "");

// The rib's label inside its outline: "#3 NAME | 180.00 mm", or shorter texts where that does
// not fit. Line breaks and other control characters of the name become blanks.
LabelPlacement rib_label(const SheetRib &rib, const LabelStyle &style);

// Sum of the ribs' bounding-box areas over the sheets' area, from 0 to 1 (more than 1 where
// ribs interlock).
double bounding_box_share(const SheetLayout &layout);

// The paths of the files of a job of `count` sheets: the path itself for one sheet,
// "stem_1.ext" to "stem_n.ext" beside it for more.
std::vector<std::filesystem::path> sheet_file_paths(const std::filesystem::path &path, std::size_t count);

// Writes one file per sheet at the paths of sheet_file_paths: `compose(sheet, title)` gives each
// file's content, the title followed by " | arkusz k/n" when there is more than one sheet.
// Returns the paths written.
std::vector<std::filesystem::path>
write_sheet_files(const std::filesystem::path &path, const SheetLayout &layout, const std::string &title,
                  const std::function<std::string(std::size_t sheet, const std::string &title)> &compose);

} // namespace velmora
