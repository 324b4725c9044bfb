/*
 * Measures a profile's largest thickness and largest camber, and where along the chord each
 * occurs, as percentages of the chord, from separate upper and lower surfaces. _analyze_profile
 * takes the x range of both surfaces and prepares each surface with _prepare_surface, which sorts
 * it by x and merges points sharing an x into their mean y. It then samples evenly spaced stations
 * with _interpolate_y and keeps the largest value of each quantity. format_analysis_line renders
 * the four results with three decimals.
 */
#include "geometry/analysis.h"

#include "text/numbers.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// 1000 intervals give 1001 stations including both ends, one every 0.1% of the chord.
constexpr int kStationIntervals = 1000;
// Keeps the divisions finite when every point shares one x; all stations then sit at range.min.
constexpr double kMinimumChord = 1e-9;
constexpr double kSameXTolerance = 1e-9;
constexpr double kDegenerateSegment = 1e-12;

struct XRange {
    double min = 0.0;
    double max = 0.0;
};

// Both surfaces are non-empty here.
XRange x_range_of(const std::vector<Point> &upper, const std::vector<Point> &lower) {
    // Seeded from a real point rather than from infinities, so both bounds are always x values of
    // the input.
    XRange range{upper.front().x, upper.front().x};
    for (const auto *surface : {&upper, &lower}) {
        for (const Point &p : *surface) {
            range.min = std::min(range.min, p.x);
            range.max = std::max(range.max, p.x);
        }
    }
    return range;
}

} // namespace

ProfileAnalysis _analyze_profile(const std::vector<Point> &upper, const std::vector<Point> &lower) {
    if (upper.size() < 2 || lower.size() < 2) {
        // Fewer than two points on either surface gives a default-constructed ProfileAnalysis.
        return {};
    }
    const XRange range = x_range_of(upper, lower);
    const double chord = std::max(range.max - range.min, kMinimumChord);
    const std::vector<Point> prepared_upper = _prepare_surface(upper);
    const std::vector<Point> prepared_lower = _prepare_surface(lower);

    // −1 lies below every camber, which is an absolute value, so station 0 always sets the camber;
    // a thickness above −1 is taken there in the same way.
    double best_thickness = -1.0;
    double best_thickness_x = range.min;
    double best_camber = -1.0;
    double best_camber_x = range.min;
    for (int i = 0; i <= kStationIntervals; ++i) {
        // The fraction is taken first (chord * (i / 1000)); the reported positions depend on
        // this order in their last bits.
        const double x = range.min + chord * (static_cast<double>(i) / kStationIntervals);
        const double yu = _interpolate_y(prepared_upper, x);
        const double yl = _interpolate_y(prepared_lower, x);
        const double thickness = yu - yl;
        // The mean line's absolute offset, so a profile cambered downwards reports a positive
        // camber.
        const double camber = std::fabs(0.5 * (yu + yl));
        // Strictly greater: on equal values the station nearest the smallest x stays.
        if (thickness > best_thickness) {
            best_thickness = thickness;
            best_thickness_x = x;
        }
        if (camber > best_camber) {
            best_camber = camber;
            best_camber_x = x;
        }
    }

    ProfileAnalysis result;
    result.max_thickness_pct = best_thickness / chord * 100.0;
    // Positions are measured from range.min: with x from 10 to 110 and the best station at 40, the
    // result is 30%.
    result.max_thickness_x_pct = (best_thickness_x - range.min) / chord * 100.0;
    result.max_camber_pct = best_camber / chord * 100.0;
    result.max_camber_x_pct = (best_camber_x - range.min) / chord * 100.0;
    return result;
}

std::vector<Point> _prepare_surface(const std::vector<Point> &points) {
    std::vector<Point> sorted = points;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Point &a, const Point &b) { return a.x < b.x; });

    std::vector<Point> prepared;
    std::size_t start = 0;
    while (start < sorted.size()) {
        // Measured from the group's first x, not from the previous point, so that a chain of
        // close points cannot drift into one group.
        const double group_x = sorted[start].x;
        double y_sum = sorted[start].y;
        std::size_t end = start + 1;
        while (end < sorted.size() && std::fabs(sorted[end].x - group_x) < kSameXTolerance) {
            y_sum += sorted[end].y;
            ++end;
        }
        // Example: x values 0.5, 0.5 + 5e-10 and 0.5 + 1.5e-9 give one group at 0.5 with the mean
        // y of the first two, while the third starts a new group.
        prepared.push_back({group_x, y_sum / static_cast<double>(end - start)});
        start = end;
    }
    return prepared;
}

double _interpolate_y(const std::vector<Point> &surface, double x) {
    if (surface.empty()) {
        return 0.0;
    }
    // The first point whose x is not below x; the surface must already be sorted by x, as
    // _prepare_surface leaves it.
    const auto at_or_after = std::lower_bound(surface.begin(), surface.end(), x,
                                              [](const Point &p, double value) { return p.x < value; });
    // Outside the surface the end y is held, not extrapolated; an x equal to the first point's x
    // also returns that point's y.
    if (at_or_after == surface.begin()) {
        return surface.front().y;
    }
    if (at_or_after == surface.end()) {
        return surface.back().y;
    }
    const Point &p1 = *(at_or_after - 1);
    const Point &p2 = *at_or_after;
    if (std::fabs(p2.x - p1.x) < kDegenerateSegment) {
        return p1.y;
    }
    // Example: between (0, 0) and (2, 4), x = 0.5 gives t = 0.25 and y = 1.
    const double t = (x - p1.x) / (p2.x - p1.x);
    return p1.y + t * (p2.y - p1.y);
}

// Each value is rounded to three decimals by format_fixed; the positions are followed by "%
// cieciwy".
std::string format_analysis_line(const ProfileAnalysis &analysis) {
    return "Grubosc max: " + format_fixed(analysis.max_thickness_pct, 3) + "% przy " +
           format_fixed(analysis.max_thickness_x_pct, 3) +
           "% cieciwy | Ugiecie max: " + format_fixed(analysis.max_camber_pct, 3) + "% przy " +
           format_fixed(analysis.max_camber_x_pct, 3) + "% cieciwy";
}

} // namespace velmora
