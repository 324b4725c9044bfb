#pragma once
// The comparison drawing: two profiles over each other in one common frame and at one common
// scale, so that their shapes, thicknesses and extents compare directly.

#include "gui/canvas/display_list.h"
#include "models.h"

#include <string>
#include <vector>

namespace velmora {

inline constexpr const char *kCompareFirstColor = "#1f4c99";
inline constexpr const char *kCompareSecondColor = "#dc2626";

// Where the common frame lands on the canvas.
struct CompareFrame {
    double min_x = 0.0;
    double min_y = 0.0;
    double scale = 1.0;
    double x_offset = 0.0;
    double y_offset = 0.0;
};

// The frame around all points of both outlines, scaled to fit the canvas within a 26-pixel pad
// and centred. The outlines together hold at least one point.
CompareFrame compare_frame(const std::vector<Point> &first, const std::vector<Point> &second, double width,
                           double height);

// Appends one outline as a polyline with y pointing up; closes it with one more line when its
// last canvas point is more than 1e-6 pixels away from its first.
void _draw_outline(DisplayList &canvas, const std::vector<Point> &outline, double min_x, double min_y,
                   double x_offset, double y_offset, double scale, double canvas_height,
                   const std::string &color, double width);

// The whole drawing for the two profiles (either may be missing: the drawing is then empty).
DisplayList build_compare_preview(const AirfoilProfile *first, const AirfoilProfile *second, double width,
                                  double height);

} // namespace velmora
