#pragma once

#include "models.h"

namespace velmora {

// Distance from (px, py) to the segment from (x1, y1) to (x2, y2).
double _distance_point_to_segment(double px, double py, double x1, double y1, double x2, double y2);

// True when the segment from a to b has a point in the closed axis-parallel box
// (Liang-Barsky clipping).
bool segment_touches_box(const Point &a, const Point &b, double left, double bottom, double right,
                         double top);

} // namespace velmora
