#pragma once

namespace velmora {

// Distance from (px, py) to the segment from (x1, y1) to (x2, y2).
double _distance_point_to_segment(double px, double py, double x1, double y1, double x2, double y2);

} // namespace velmora
