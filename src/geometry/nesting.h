#pragma once
// Nesting: parts (closed outlines in millimetres) placed on as few sheets as possible.
//
// Every part keeps its x axis along the sheet's length (a rib's chord runs with the grain of a
// balsa sheet) and may be turned by 180 degrees where that lets it sit lower. The packer is a
// skyline packer on the parts' real outlines, not on their bounding boxes: the sheet keeps,
// column by column across its length, the top of the material already placed, widened by the
// gap in every direction; a new part goes where its lower edge clears that line everywhere.
// So a rib turned over can sit with its hump in the thin tail of the rib below it.
//
// The columns are 0.25 mm wide and every sample is taken conservatively (the highest point of
// an outline over a column, the lowest point of the next one), so two parts are never closer
// than the gap, measured as a true distance between the outlines, whatever the shapes.

#include "models.h"

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace velmora {

struct NestingOptions {
    double sheet_width_mm = 100.0;   // across the grain
    double sheet_length_mm = 1000.0; // along the grain: every part's x axis runs this way
    double gap_mm = 3.0;             // between two parts, and between a part and the sheet's edge
    bool allow_rotation = true;      // a part may be turned by 180 degrees
};

// Where one part went. The outline, turned by 180 degrees when `rotated`, is moved so that the
// lower left corner of its bounding box lies at `corner`. Sheet coordinates: x along the length,
// y across the width, both from the sheet's lower left corner, in millimetres.
struct Placement {
    std::size_t sheet = 0;
    bool rotated = false;
    Point corner;
};

struct NestingResult {
    std::size_t sheet_count = 0;
    std::vector<Placement> placements; // one per part, in the order the parts were given
};

// Options that cannot make a sheet (a size or gap that is not a positive finite number, or
// gaps that leave no room), and parts that cannot be placed. what() is a Polish message.
class NestingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A part whose bounding box with the gap on both sides is longer or wider than the sheet.
// The excesses are in millimetres, 0 in a direction where the part fits.
class PartTooLargeError : public NestingError {
public:
    PartTooLargeError(std::size_t part_index, double excess_length_mm, double excess_width_mm);
    std::size_t part_index;
    double excess_length_mm;
    double excess_width_mm;
};

// Places every part (each outline at least two finite points). Throws NestingError for
// options that make no sheet and PartTooLargeError for the first part (in the given order)
// that fits no sheet.
NestingResult nest_parts(const std::vector<std::vector<Point>> &outlines, const NestingOptions &options);

// The outline as it lies on its sheet.
std::vector<Point> place_outline(const std::vector<Point> &outline, const Placement &placement);

// Any other points of the part's drawing (a second outline, marks) moved as the part was moved:
// `nested_outline` is the outline the part was nested by.
std::vector<Point> place_points(const std::vector<Point> &points, const std::vector<Point> &nested_outline,
                                const Placement &placement);

} // namespace velmora
