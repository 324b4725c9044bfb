#pragma once
// Intermediate shapes between two profiles, sampled on cosine-spaced stations.

#include "models.h"

#include <utility>
#include <vector>

namespace velmora {

using SurfacePair = std::pair<std::vector<Point>, std::vector<Point>>;

SurfacePair _interpolate_profiles(const AirfoilProfile &a, const AirfoilProfile &b, double t);
std::pair<double, double> _profile_x_bounds(const AirfoilProfile &profile);
std::vector<Point> _normalize_surface(const std::vector<Point> &surface, double min_x, double chord);
std::vector<Point> _build_x_curve(const std::vector<Point> &points);
std::vector<double> _cosine_stations(int n);
double _interpolate_y_on_curve(const std::vector<Point> &curve, double x);

} // namespace velmora
