#pragma once
// NACA 4- and 5-digit sections made from their designation, by the published equations: the
// thickness distribution laid off perpendicular to the mean line. The window's dialog and the
// command line fill one NacaOptions and call make_naca_profile, so both make the same points.

#include "models.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr long long kNacaMinimumPointsPerSurface = 10;
inline constexpr long long kNacaMaximumPointsPerSurface = 10000;
inline constexpr long long kNacaDefaultPointsPerSurface = 100;
// Thicker sections are no wing or tail a builder cuts; the equations lose their meaning there.
inline constexpr int kNacaMaximumThicknessPct = 40;

enum class NacaSpacing { Cosine, Even };
enum class NacaTrailingEdge { Open, Closed };

struct NacaOptions {
    std::string designation; // "2412", "23012"; a leading "NACA" is accepted
    long long points_per_surface = kNacaDefaultPointsPerSurface;
    NacaSpacing spacing = NacaSpacing::Cosine;
    // Open: the published coefficient -0.1015, a trailing edge 0.126 % thick per 12 % of thickness.
    NacaTrailingEdge trailing_edge = NacaTrailingEdge::Open;
};

// A designation or an option that makes no section. what() is the ready Polish message.
class NacaInputError : public std::runtime_error {
public:
    explicit NacaInputError(const std::string &message) : std::runtime_error(message) {}
};

enum class NacaFamily { FourDigit, FiveDigit };

// What a designation stands for. Lengths are fractions of the chord.
struct NacaSection {
    NacaFamily family = NacaFamily::FourDigit;
    std::string digits;           // "2412"
    double thickness = 0.0;       // t
    double max_camber = 0.0;      // m of a 4-digit section; a 5-digit designation does not give it
    double camber_position = 0.0; // p: P/10 (4-digit) or P/20 (5-digit)
    // 5-digit sections: the design lift coefficient (0.15 L) and the mean line's tabulated
    // constants r (called m in the tables), k1 and, for the reflexed lines, k2/k1.
    double design_lift_coefficient = 0.0;
    bool reflexed = false;
    double mean_line_r = 0.0;
    double mean_line_k1 = 0.0;
    double mean_line_k2_over_k1 = 0.0;
};

// Reads a designation: four or five digits, blanks around them and a leading "NACA" allowed.
// Throws NacaInputError naming what is wrong (no digits, not only digits, the wrong number of
// digits, no thickness or one above 40 %, camber without its position, a 5-digit mean line
// outside the published table).
NacaSection parse_naca_designation(std::string_view designation);

// Throws NacaInputError unless the count lies from 10 to 10,000.
void check_naca_points_per_surface(long long points_per_surface);

struct NacaMeanLinePoint {
    double y = 0.0;
    double slope = 0.0; // dy/dx
};

// The mean line at x (0 <= x <= 1).
NacaMeanLinePoint naca_mean_line(const NacaSection &section, double x);

// Half the thickness at x (0 <= x <= 1), measured perpendicular to the mean line.
double naca_half_thickness(const NacaSection &section, NacaTrailingEdge trailing_edge, double x);

// The stations along the chord before the thickness is laid off: (1 - cos(pi i / (n - 1))) / 2
// or i / (n - 1), from 0 to 1 inclusive.
std::vector<double> naca_stations(long long count, NacaSpacing spacing);

// "NACA 2412", with " (zamk. TE)" for a closed trailing edge. Spacing and point count change
// only how finely the same shape is drawn, so they stay out of the name.
std::string naca_profile_name(const NacaSection &section, NacaTrailingEdge trailing_edge);

// The figures the designation itself gives, for showing beside the measured analysis:
// "Wg oznaczenia: grubosc 12% | ugiecie 2% przy 40% cieciwy" or, for 5-digit sections,
// "... | ugiecie max przy 15% cieciwy | projektowy wsp. sily nosnej 0.30".
std::string naca_designation_figures(const NacaSection &section);

struct NacaProfile {
    std::string name;
    NacaSection section;
    // As the equations give them, not normalised: both surfaces hold every station, share the
    // leading-edge point (0, 0), upper from the trailing to the leading edge and lower back, so
    // the outline holds 2N - 1 points.
    std::vector<Point> upper;
    std::vector<Point> lower;
};

// The section's surfaces. Throws NacaInputError for a bad designation or point count.
NacaProfile make_naca_profile(const NacaOptions &options);

} // namespace velmora
