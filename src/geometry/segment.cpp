/*
 * Two segment tests in plain arithmetic: the distance from a point to a segment by clamped
 * projection, and whether a segment reaches a closed axis-parallel box by narrowing its parameter
 * range side by side.
 */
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
    // t is where the perpendicular foot falls, as a fraction from the first end; clamping picks
    // the nearer end, e.g. (3,1) to (0,0)-(2,0): t = 1.5, clamped to 1, distance 1.414.
    double t = ((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

bool segment_touches_box(const Point &a, const Point &b, double left, double bottom, double right,
                         double top) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - left, right - a.x, a.y - bottom, top - a.y};
    for (int k = 0; k < 4; ++k) {
        // The segment runs parallel to this side: it lies wholly outside (q < 0), or the side sets
        // no limit.
        if (p[k] == 0.0) {
            if (q[k] < 0.0) {
                return false;
            }
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    return true;
}

} // namespace velmora
