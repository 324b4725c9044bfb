/*
 * Blends two airfoil profiles into an intermediate one. Each profile is scaled to its own unit
 * chord, and each surface becomes a sorted single-valued curve y(x). Both curves are sampled on
 * the same cosine-spaced stations and their heights are mixed linearly by t. The ends are then
 * forced to a common nose and tail, and the upper surface is reversed into the store's order. The
 * station generator and the curve interpolator also stand alone, and the NACA generator uses the
 * stations.
 */
#include "geometry/blending.h"

#include "geometry/analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

// Floor for the chord, so a profile whose points all share one x does not divide by zero in
// _normalize_surface.
constexpr double kMinimumChord = 1e-12;
// Segments narrower than this in x give their left height instead of dividing by a near-zero
// width.
constexpr double kDegenerateSegment = 1e-12;
// A blend uses at least this many stations even when both curves have fewer points; a curve with
// more points raises the count to match.
constexpr int kMinimumStations = 80;

// The height on the segment from left to right at an x between them.
double height_on_segment(const Point &left, const Point &right, double x) {
    if (std::fabs(right.x - left.x) < kDegenerateSegment) {
        return left.y;
    }
    // Linear interpolation, e.g. left (0, 0), right (2, 1) and x = 0.5 give 0.25.
    return left.y + (x - left.x) / (right.x - left.x) * (right.y - left.y);
}

// The heights of an x-curve at every station. The stations rise, so the segment search walks a
// cursor forward instead of starting again at the front of the curve for every station; the
// segment found is the same as _interpolate_y_on_curve's, so are the heights.
std::vector<double> sample_curve(const std::vector<Point> &curve, const std::vector<double> &stations) {
    std::vector<double> heights;
    heights.reserve(stations.size());
    // right indexes the right end of the current segment. Starting at 1 needs a curve of at least
    // two points, which _build_x_curve gives for a non-empty input.
    std::size_t right = 1;
    for (const double x : stations) {
        // Stations outside the curve's x range take the height of the nearer end.
        if (x <= curve.front().x) {
            heights.push_back(curve.front().y);
        } else if (x >= curve.back().x) {
            heights.push_back(curve.back().y);
        } else {
            if (x <= curve[right - 1].x) {
                right = 1; // not beyond the cursor's segment: search from the front again
            }
            // Stops at the first point at or beyond x. This branch has x < back().x, so the walk
            // cannot run past the end.
            while (curve[right].x < x) {
                ++right;
            }
            heights.push_back(height_on_segment(curve[right - 1], curve[right], x));
        }
    }
    return heights;
}

std::vector<Point> blend_surfaces(const std::vector<Point> &curve_a, const std::vector<Point> &curve_b,
                                  double t) {
    // The larger point count of the two curves, but never fewer than 80 stations, so neither curve
    // is sampled more coarsely than it was given.
    const int count = static_cast<int>(
        std::max({curve_a.size(), curve_b.size(), static_cast<std::size_t>(kMinimumStations)}));
    const std::vector<double> stations = _cosine_stations(count);
    const std::vector<double> heights_a = sample_curve(curve_a, stations);
    const std::vector<double> heights_b = sample_curve(curve_b, stations);
    std::vector<Point> blended;
    blended.reserve(stations.size());
    for (std::size_t i = 0; i < stations.size(); ++i) {
        // A linear mix at each station: t = 0.25 gives 0.75 * height_a + 0.25 * height_b.
        blended.push_back({stations[i], (1.0 - t) * heights_a[i] + t * heights_b[i]});
    }
    return blended;
}

struct UnitChordFrame {
    double min_x = 0.0;
    double chord = 1.0;
};

UnitChordFrame unit_chord_frame(const AirfoilProfile &profile) {
    const auto [min_x, max_x] = _profile_x_bounds(profile);
    // The chord is the x span over both surfaces, e.g. x from 10 to 210 gives min_x 10 and chord
    // 200.
    return {min_x, std::max(max_x - min_x, kMinimumChord)};
}

} // namespace

SurfacePair _interpolate_profiles(const AirfoilProfile &a, const AirfoilProfile &b, double t) {
    // Clamped so an out-of-range t never extrapolates beyond either profile.
    t = std::max(0.0, std::min(1.0, t));
    // Each profile uses its own frame, so profiles of different size and position still blend over
    // the same 0 to 1 range.
    const UnitChordFrame frame_a = unit_chord_frame(a);
    const UnitChordFrame frame_b = unit_chord_frame(b);

    const std::vector<Point> upper_a =
        _build_x_curve(_normalize_surface(a.upper, frame_a.min_x, frame_a.chord));
    const std::vector<Point> upper_b =
        _build_x_curve(_normalize_surface(b.upper, frame_b.min_x, frame_b.chord));
    const std::vector<Point> lower_a =
        _build_x_curve(_normalize_surface(a.lower, frame_a.min_x, frame_a.chord));
    const std::vector<Point> lower_b =
        _build_x_curve(_normalize_surface(b.lower, frame_b.min_x, frame_b.chord));

    std::vector<Point> upper = blend_surfaces(upper_a, upper_b, t);
    std::vector<Point> lower = blend_surfaces(lower_a, lower_b, t);

    // Both surfaces start and end at the same points, so the outline closes at nose and tail.
    const Point nose{0.0, 0.5 * (upper.front().y + lower.front().y)};
    const Point tail{1.0, 0.5 * (upper.back().y + lower.back().y)};
    upper.front() = nose;
    lower.front() = nose;
    upper.back() = tail;
    lower.back() = tail;

    // Both blended surfaces run from x = 0 to x = 1; only the upper one is reversed so that it
    // runs from the tail to the nose.
    std::reverse(upper.begin(), upper.end());
    return {std::move(upper), std::move(lower)};
}

std::pair<double, double> _profile_x_bounds(const AirfoilProfile &profile) {
    // With no points at all the bounds fall back to 0 and 1, which gives a chord of 1.
    if (profile.upper.empty() && profile.lower.empty()) {
        return {0.0, 1.0};
    }
    // Seeding with a real point, rather than with 0, keeps the bounds right when every x is
    // positive or every x is negative.
    const Point &any = profile.upper.empty() ? profile.lower.front() : profile.upper.front();
    double min_x = any.x;
    double max_x = any.x;
    for (const auto *surface : {&profile.upper, &profile.lower}) {
        for (const Point &p : *surface) {
            min_x = std::min(min_x, p.x);
            max_x = std::max(max_x, p.x);
        }
    }
    return {min_x, max_x};
}

std::vector<Point> _normalize_surface(const std::vector<Point> &surface, double min_x, double chord) {
    if (surface.empty()) {
        // A missing surface is treated as a flat line on the chord, so the blend still has two
        // points to sample.
        return {{0.0, 0.0}, {1.0, 0.0}};
    }
    std::vector<Point> normalized;
    normalized.reserve(surface.size());
    for (const Point &p : surface) {
        // y is divided by the same chord as x, so the shape keeps its proportions.
        normalized.push_back({(p.x - min_x) / chord, p.y / chord});
    }
    return normalized;
}

std::vector<Point> _build_x_curve(const std::vector<Point> &points) {
    // Sorting and merging close x values is the same preparation that the analysis uses.
    std::vector<Point> curve = _prepare_surface(points);
    // A lone point cannot form a segment. Widening it across the unit chord keeps the two-point
    // precondition of sample_curve.
    if (curve.size() == 1) {
        const double y = curve.front().y;
        curve = {{0.0, y}, {1.0, y}};
    }
    return curve;
}

std::vector<double> _cosine_stations(int n) {
    if (n <= 1) {
        // n = 1 gives the single station 0.0; n <= 0 gives none.
        return std::vector<double>(n > 0 ? 1 : 0, 0.0);
    }
    std::vector<double> stations;
    stations.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // e.g. n = 5 gives 0, 0.146, 0.5, 0.854 and 1.
        stations.push_back(0.5 * (1.0 - std::cos(std::numbers::pi * i / (n - 1))));
    }
    return stations;
}

double _interpolate_y_on_curve(const std::vector<Point> &curve, double x) {
    if (x <= curve.front().x) {
        return curve.front().y;
    }
    if (x >= curve.back().x) {
        return curve.back().y;
    }
    // Searches from the front on every call; sample_curve gets the same heights in one forward
    // pass.
    std::size_t right = 1;
    while (curve[right].x < x) {
        ++right;
    }
    return height_on_segment(curve[right - 1], curve[right], x);
}

} // namespace velmora
