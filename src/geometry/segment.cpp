#include "geometry/segment.h"

#include <algorithm>
#include <cmath>

namespace velmora {

double _distance_point_to_segment(double px, double py, double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    // A segment whose ends coincide is a point; projecting onto it would divide by zero.
    if (std::abs(dx) < 1e-12 && std::abs(dy) < 1e-12) {
        return std::hypot(px - x1, py - y1);
    }
    double t = ((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

} // namespace velmora
