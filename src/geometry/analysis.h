#pragma once
// Maximum thickness and camber of a profile, with their positions, in percent of the chord.

#include "models.h"

#include <vector>

namespace velmora {

struct ProfileAnalysis {
    double max_thickness_pct = 0.0;
    double max_thickness_x_pct = 0.0;
    double max_camber_pct = 0.0;
    double max_camber_x_pct = 0.0;
};

ProfileAnalysis _analyze_profile(const std::vector<Point> &upper, const std::vector<Point> &lower);
std::vector<Point> _prepare_surface(const std::vector<Point> &points);
double _interpolate_y(const std::vector<Point> &surface, double x);

} // namespace velmora
