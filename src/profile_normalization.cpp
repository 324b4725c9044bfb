#include "profile_normalization.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

// Points closer than this in x to the smallest (largest) x all belong to the leading
// (trailing) edge; their mean y is the edge's y.
constexpr double kEdgeTolerance = 1e-9;
constexpr double kShortestChord = 1e-12;

// Mean y of the points whose x lies strictly within kEdgeTolerance of `edge_x`. Gives NaN when
// none does, which only a non-finite x can cause.
double mean_y_at_edge(const std::vector<Point> &points, double edge_x) {
    double sum = 0.0;
    std::size_t count = 0;
    for (const Point &p : points) {
        if (std::fabs(p.x - edge_x) < kEdgeTolerance) {
            sum += p.y;
            ++count;
        }
    }
    return count == 0 ? std::numeric_limits<double>::quiet_NaN() : sum / static_cast<double>(count);
}

double mean_y(const std::vector<Point> &points) {
    double sum = 0.0;
    for (const Point &p : points) {
        sum += p.y;
    }
    return sum / static_cast<double>(points.size());
}

// Maps a surface into the frame whose x axis runs from `leading` to `trailing`, scaled so that
// the chord has length 1. x is limited to [0, 1]; y is not.
std::vector<Point> map_to_chord_frame(const std::vector<Point> &surface, Point leading, double dx, double dy,
                                      double chord_squared) {
    std::vector<Point> mapped;
    mapped.reserve(surface.size());
    for (const Point &p : surface) {
        const double tx = p.x - leading.x;
        const double ty = p.y - leading.y;
        double x = (tx * dx + ty * dy) / chord_squared;
        const double y = (-tx * dy + ty * dx) / chord_squared;
        if (x < 0.0) {
            x = 0.0;
        } else if (x > 1.0) {
            x = 1.0;
        }
        mapped.push_back({x, y});
    }
    return mapped;
}

// Orders for the stable sorts by x. A NaN x (only a non-finite input gives one) is placed
// after every number in both directions, so that the comparisons stay a strict weak order.
bool greater_x(const Point &a, const Point &b) {
    if (std::isnan(a.x) || std::isnan(b.x)) {
        return !std::isnan(a.x) && std::isnan(b.x);
    }
    return a.x > b.x;
}

bool less_x(const Point &a, const Point &b) {
    if (std::isnan(a.x) || std::isnan(b.x)) {
        return !std::isnan(a.x) && std::isnan(b.x);
    }
    return a.x < b.x;
}

} // namespace

std::pair<std::vector<Point>, std::vector<Point>>
_normalize_for_dat_standard(const std::vector<Point> &upper, const std::vector<Point> &lower) {
    std::vector<Point> all = upper;
    all.insert(all.end(), lower.begin(), lower.end());
    if (all.size() < 2) {
        return {upper, lower};
    }

    // First smallest and largest by "<", the way a running minimum finds them.
    double xmin = all.front().x;
    double xmax = all.front().x;
    for (const Point &p : all) {
        if (p.x < xmin) {
            xmin = p.x;
        }
        if (xmax < p.x) {
            xmax = p.x;
        }
    }
    const Point leading{xmin, mean_y_at_edge(all, xmin)};
    const Point trailing{xmax, mean_y_at_edge(all, xmax)};

    const double dx = trailing.x - leading.x;
    const double dy = trailing.y - leading.y;
    const double chord = std::max(std::hypot(dx, dy), kShortestChord);
    const double chord_squared = chord * chord;

    std::vector<Point> new_upper = map_to_chord_frame(upper, leading, dx, dy, chord_squared);
    std::vector<Point> new_lower = map_to_chord_frame(lower, leading, dx, dy, chord_squared);

    // A profile given upside down has its "upper" surface below the lower one.
    if (!new_upper.empty() && !new_lower.empty() && mean_y(new_upper) < mean_y(new_lower)) {
        std::swap(new_upper, new_lower);
    }

    std::stable_sort(new_upper.begin(), new_upper.end(), greater_x);
    std::stable_sort(new_lower.begin(), new_lower.end(), less_x);
    return {std::move(new_upper), std::move(new_lower)};
}

} // namespace velmora
