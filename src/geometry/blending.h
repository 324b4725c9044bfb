#pragma once
// Intermediate shapes between two profiles, sampled on cosine-spaced stations.

#include "models.h"

#include <utility>
#include <vector>

namespace velmora {

using SurfacePair = std::pair<std::vector<Point>, std::vector<Point>>;

// The shape between profile a (t = 0) and profile b (t = 1); t is clamped to [0, 1]. Both
// profiles are brought to a unit chord first. The result is in the store's order: upper from
// (1, tail) to (0, nose), lower from (0, nose) to (1, tail); both surfaces share these ends.
// The inputs are not changed.
SurfacePair _interpolate_profiles(const AirfoilProfile &a, const AirfoilProfile &b, double t);

// Smallest and largest x over both surfaces; (0, 1) for a profile without points.
std::pair<double, double> _profile_x_bounds(const AirfoilProfile &profile);

// Shifts x by min_x and divides x and y by the chord. An empty surface becomes the flat line
// (0, 0) - (1, 0).
std::vector<Point> _normalize_surface(const std::vector<Point> &surface, double min_x, double chord);

// A single-valued curve y(x): sorted by x, points closer than 1e-9 in x to the first point of
// their run merged, and a lone point widened to a flat line from x = 0 to x = 1. The input must
// not be empty.
std::vector<Point> _build_x_curve(const std::vector<Point> &points);

// n stations from 0.0 to 1.0, denser towards both ends: 0.5 * (1 - cos(pi * i / (n - 1))).
std::vector<double> _cosine_stations(int n);

// The height of an x-curve at x, linear between points and held flat beyond both ends.
double _interpolate_y_on_curve(const std::vector<Point> &curve, double x);

} // namespace velmora
