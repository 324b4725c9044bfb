/*
 * Compares points within a tolerance, finds the first coordinate that is not finite, and joins two
 * surfaces into one outline. The join uses the comparison to find an end point that both surfaces
 * share and keeps that point only once.
 */
#include "models.h"

#include <cmath>

namespace velmora {

// Each coordinate is tested on its own, a box rather than a distance: points 1e-9 apart in both x
// and y still match.
bool _points_almost_equal(const Point &a, const Point &b, double tol) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// std::isfinite rejects NaN as well as both infinities.
std::optional<std::size_t> find_non_finite_point(const std::vector<Point> &points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) {
            return i;
        }
    }
    return std::nullopt;
}

bool _all_points_finite(const std::vector<Point> &points) {
    return !find_non_finite_point(points).has_value();
}

// An empty surface returns the other one unchanged, even when that one is empty too.
std::vector<Point> _build_outline(const std::vector<Point> &upper, const std::vector<Point> &lower) {
    if (upper.empty()) {
        return lower;
    }
    if (lower.empty()) {
        return upper;
    }

    std::vector<Point> outline;
    outline.reserve(upper.size() + lower.size());
    const Point &u_first = upper.front();
    const Point &u_last = upper.back();
    const Point &l_first = lower.front();
    const Point &l_last = lower.back();

    // The rules are tried in order; the first that matches decides. At most one lower point,
    // the one that repeats an end of the upper surface, is dropped.
    if (_points_almost_equal(u_last, l_first)) {
        outline.assign(upper.begin(), upper.end());
        // Upper (0,0),(1,0) and lower (1,0),(0,-1) share (1,0), which gives (0,0),(1,0),(0,-1).
        outline.insert(outline.end(), lower.begin() + 1, lower.end());
    } else if (_points_almost_equal(u_first, l_last)) {
        outline.assign(upper.begin(), upper.end());
        outline.insert(outline.end(), lower.begin(), lower.end() - 1);
    } else if (_points_almost_equal(u_first, l_first)) {
        // Both surfaces start at the same point, so upper is reversed to end there and lower's
        // first point is skipped.
        outline.assign(upper.rbegin(), upper.rend());
        outline.insert(outline.end(), lower.begin() + 1, lower.end());
    } else if (_points_almost_equal(u_last, l_last)) {
        outline.assign(upper.begin(), upper.end());
        // Both end at the same point, so lower is walked backwards and its last point is skipped.
        outline.insert(outline.end(), lower.rbegin() + 1, lower.rend());
    } else {
        outline.assign(upper.begin(), upper.end());
        // With no shared end, upper and lower are simply joined in order.
        outline.insert(outline.end(), lower.begin(), lower.end());
    }
    return outline;
}

} // namespace velmora
