#include "geometry/naca.h"

#include "db.h"
#include "geometry/analysis.h"
#include "profile_normalization.h"
#include "test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

using namespace velmora;

namespace {

using Points = std::vector<Point>;
using Real = long double;

// ---------------------------------------------------------------------------------------------
// The equations in their textbook form, evaluated in long double, written out again here so
// that a slip in the program's copy shows as a difference.

struct ReferenceSection {
    Real t = 0;        // thickness
    Real m = 0, p = 0; // 4-digit camber and its position
    int mean_line = 0; // 5-digit: 230, 231, ...; 0 for a 4-digit section
};

struct ReferenceMeanLine {
    int code;
    Real r, k1, k2_over_k1;
};

// NACA Report 824 / Abbott and von Doenhoff: the 5-digit mean lines for a design lift
// coefficient of 0.3, the reflexed ones with k2/k1.
const ReferenceMeanLine kReferenceMeanLines[] = {
    {210, 0.0580L, 361.400L, 0},       {220, 0.1260L, 51.640L, 0},      {230, 0.2025L, 15.957L, 0},
    {240, 0.2900L, 6.643L, 0},         {250, 0.3910L, 3.230L, 0},       {221, 0.1300L, 51.990L, 0.000764L},
    {231, 0.2170L, 15.793L, 0.00677L}, {241, 0.3180L, 6.520L, 0.0303L}, {251, 0.4410L, 3.191L, 0.1355L},
};

Real reference_half_thickness(Real t, bool closed, Real x) {
    const Real a4 = closed ? -0.1036L : -0.1015L;
    return 5 * t *
           (0.2969L * std::sqrt(x) - 0.1260L * x - 0.3516L * x * x + 0.2843L * x * x * x +
            a4 * x * x * x * x);
}

// {yc, dyc/dx}
std::pair<Real, Real> reference_mean_line(const ReferenceSection &s, Real x) {
    if (s.mean_line == 0) {
        if (s.m == 0) {
            return {0, 0};
        }
        if (x < s.p) {
            return {s.m / (s.p * s.p) * (2 * s.p * x - x * x), 2 * s.m / (s.p * s.p) * (s.p - x)};
        }
        const Real q = (1 - s.p) * (1 - s.p);
        return {s.m / q * ((1 - 2 * s.p) + 2 * s.p * x - x * x), 2 * s.m / q * (s.p - x)};
    }
    for (const auto &line : kReferenceMeanLines) {
        if (line.code != s.mean_line) {
            continue;
        }
        const Real r = line.r, k1 = line.k1, k = line.k2_over_k1;
        if (k == 0) {
            if (x < r) {
                return {k1 / 6 * (x * x * x - 3 * r * x * x + r * r * (3 - r) * x),
                        k1 / 6 * (3 * x * x - 6 * r * x + r * r * (3 - r))};
            }
            return {k1 * r * r * r / 6 * (1 - x), -k1 * r * r * r / 6};
        }
        const Real b = k * std::pow(1 - r, 3) + r * r * r;
        if (x < r) {
            return {k1 / 6 * (std::pow(x - r, 3) - b * x + r * r * r), k1 / 6 * (3 * (x - r) * (x - r) - b)};
        }
        return {k1 / 6 * (k * std::pow(x - r, 3) - b * x + r * r * r),
                k1 / 6 * (3 * k * (x - r) * (x - r) - b)};
    }
    ADD_FAILURE() << "no mean line " << s.mean_line;
    return {0, 0};
}

struct ReferencePoint {
    Real xu, yu, xl, yl;
};

ReferencePoint reference_point(const ReferenceSection &s, bool closed, Real x) {
    const auto [yc, slope] = reference_mean_line(s, x);
    const Real theta = std::atan(slope);
    const Real h = reference_half_thickness(s.t, closed, x);
    return {x - h * std::sin(theta), yc + h * std::cos(theta), x + h * std::sin(theta),
            yc - h * std::cos(theta)};
}

Real reference_station(long long i, long long n, NacaSpacing spacing) {
    const Real f = static_cast<Real>(i) / static_cast<Real>(n - 1);
    return spacing == NacaSpacing::Even ? f : (1 - std::cos(std::numbers::pi_v<Real> * f)) / 2;
}

NacaProfile make(const std::string &designation, long long points = kNacaDefaultPointsPerSurface,
                 NacaSpacing spacing = NacaSpacing::Cosine, NacaTrailingEdge edge = NacaTrailingEdge::Open) {
    return make_naca_profile({designation, points, spacing, edge});
}

// The height of a surface at station x, linear between its points.
double surface_height(const Points &surface, double x) {
    return _interpolate_y(_prepare_surface(surface), x);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TEST(NacaProfile, PointsFollowTheEquationsInLongDouble) {
    struct Case {
        const char *designation;
        ReferenceSection section;
        long long points;
        NacaSpacing spacing;
        NacaTrailingEdge edge;
    } cases[] = {
        {"0009", {0.09L, 0, 0, 0}, 100, NacaSpacing::Cosine, NacaTrailingEdge::Open},
        {"0012", {0.12L, 0, 0, 0}, 10, NacaSpacing::Even, NacaTrailingEdge::Closed},
        {"2412", {0.12L, 0.02L, 0.4L, 0}, 100, NacaSpacing::Cosine, NacaTrailingEdge::Open},
        {"2412", {0.12L, 0.02L, 0.4L, 0}, 1001, NacaSpacing::Even, NacaTrailingEdge::Closed},
        {"4415", {0.15L, 0.04L, 0.4L, 0}, 100, NacaSpacing::Cosine, NacaTrailingEdge::Open},
        {"6940", {0.40L, 0.06L, 0.9L, 0}, 57, NacaSpacing::Cosine, NacaTrailingEdge::Open},
        {"23012", {0.12L, 0, 0, 230}, 100, NacaSpacing::Cosine, NacaTrailingEdge::Open},
        {"21006", {0.06L, 0, 0, 210}, 333, NacaSpacing::Even, NacaTrailingEdge::Open},
        {"25015", {0.15L, 0, 0, 250}, 100, NacaSpacing::Cosine, NacaTrailingEdge::Closed},
        {"23112", {0.12L, 0, 0, 231}, 100, NacaSpacing::Cosine, NacaTrailingEdge::Open},
        {"22112", {0.12L, 0, 0, 221}, 200, NacaSpacing::Even, NacaTrailingEdge::Open},
        {"25118", {0.18L, 0, 0, 251}, 10000, NacaSpacing::Cosine, NacaTrailingEdge::Closed},
    };
    // Required: 1e-6 of the chord. Evaluated in double the points hold far tighter than that.
    constexpr Real kTolerance = 1e-12L;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.designation) + " at " + std::to_string(c.points) + " points");
        const NacaProfile profile = make(c.designation, c.points, c.spacing, c.edge);
        const auto n = static_cast<std::size_t>(c.points);
        ASSERT_EQ(profile.upper.size(), n);
        ASSERT_EQ(profile.lower.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            const ReferencePoint ref =
                reference_point(c.section, c.edge == NacaTrailingEdge::Closed,
                                reference_station(static_cast<long long>(i), c.points, c.spacing));
            // Upper runs from the trailing edge forward, lower from the leading edge back.
            const Point &u = profile.upper[n - 1 - i];
            const Point &l = profile.lower[i];
            ASSERT_LE(std::fabs(u.x - ref.xu), kTolerance) << "upper station " << i;
            ASSERT_LE(std::fabs(u.y - ref.yu), kTolerance) << "upper station " << i;
            ASSERT_LE(std::fabs(l.x - ref.xl), kTolerance) << "lower station " << i;
            ASSERT_LE(std::fabs(l.y - ref.yl), kTolerance) << "lower station " << i;
        }
        // The leading edge is one point both surfaces share, so an outline holds 2N - 1 points.
        EXPECT_EQ(profile.upper.back().x, 0.0);
        EXPECT_EQ(profile.upper.back().y, 0.0);
        EXPECT_EQ(profile.lower.front().x, 0.0);
        EXPECT_EQ(profile.lower.front().y, 0.0);
        const std::size_t outline = _build_outline(profile.upper, profile.lower).size();
        if (c.edge == NacaTrailingEdge::Closed) {
            // A closed trailing edge is a single point: both surfaces end on (1, 0) exactly.
            EXPECT_EQ(profile.upper.front().x, 1.0);
            EXPECT_EQ(profile.upper.front().y, 0.0);
            EXPECT_EQ(profile.lower.back().x, 1.0);
            EXPECT_EQ(profile.lower.back().y, 0.0);
            // The outline then also returns to its first point.
            EXPECT_EQ(outline, 2 * n - 1);
        } else {
            EXPECT_EQ(outline, 2 * n - 1);
            EXPECT_GT(profile.upper.front().y - profile.lower.back().y, 0.0) << "open trailing edge";
        }
    }
}

TEST(NacaProfile, SymmetricSectionsMatchThePublishedOrdinates) {
    // Abbott and von Doenhoff, "Theory of Wing Sections", Appendix I (the sections of NACA
    // Report 824): NACA 0009 and 0012, half thickness in percent of the chord, three
    // decimals, at the tabulated stations. The trailing-edge value is the bracketed one.
    const double stations_pct[] = {1.25, 2.5, 5, 7.5, 10, 15, 20, 25, 30, 40, 50, 60, 70, 80, 90, 95, 100};
    struct Table {
        const char *designation;
        double ordinates_pct[17];
    } tables[] = {
        {"0009",
         {1.420, 1.961, 2.666, 3.150, 3.512, 4.009, 4.303, 4.456, 4.501, 4.352, 3.971, 3.423, 2.748, 1.967,
          1.086, 0.605, 0.095}},
        {"0012",
         {1.894, 2.615, 3.555, 4.200, 4.683, 5.345, 5.737, 5.941, 6.002, 5.803, 5.294, 4.563, 3.664, 2.623,
          1.448, 0.807, 0.126}},
    };
    // Within the rounding of the last printed digit, half of 0.001 %. A few printed values lie
    // a hair beyond it (0012 at 20 %: 5.73754 by the equations, printed 5.737), so 0.0006 %.
    constexpr double kRounding = 0.0006;
    for (const Table &table : tables) {
        SCOPED_TRACE(table.designation);
        // Even spacing at 401 points puts a station on every quarter percent of the chord.
        const NacaProfile profile = make(table.designation, 401, NacaSpacing::Even);
        for (std::size_t k = 0; k < std::size(stations_pct); ++k) {
            const auto i = static_cast<std::size_t>(std::lround(stations_pct[k] * 4));
            const Point &l = profile.lower[i];
            const Point &u = profile.upper[400 - i];
            ASSERT_DOUBLE_EQ(l.x * 100, stations_pct[k]);
            EXPECT_NEAR(u.y * 100, table.ordinates_pct[k], kRounding) << "station " << stations_pct[k];
            EXPECT_NEAR(l.y * 100, -table.ordinates_pct[k], kRounding) << "station " << stations_pct[k];
        }
    }
}

TEST(NacaProfile, CamberedSectionsMatchThePublishedOrdinates) {
    // Abbott and von Doenhoff, Appendix I: NACA 2412, 4415 and 23012, upper and lower ordinates
    // in percent of the chord at the tabulated stations, two decimals. These printed cambered
    // ordinates scatter about their own equations by up to 0.03 % of the chord, more than their
    // rounding (23012 lower surface at 1.25 %: 1.23 printed, 1.260 by the equations), so they
    // are held to 0.035 %: a wrong mean line or a thickness laid off vertically instead of
    // perpendicular misses by 0.1 % and more near the nose.
    const double stations_pct[] = {1.25, 2.5, 5, 7.5, 10, 15, 20, 25, 30, 40, 50, 60, 70, 80, 90, 95};
    struct Table {
        const char *designation;
        double upper_pct[16];
        double lower_pct[16];
    } tables[] = {
        {"2412",
         {2.15, 2.99, 4.13, 4.96, 5.63, 6.61, 7.26, 7.67, 7.88, 7.80, 7.24, 6.36, 5.18, 3.75, 2.08, 1.14},
         {-1.65, -2.27, -3.01, -3.46, -3.75, -4.10, -4.23, -4.22, -4.12, -3.80, -3.34, -2.76, -2.14, -1.50,
          -0.82, -0.48}},
        {"4415",
         {3.07, 4.17, 5.74, 6.91, 7.84, 9.27, 10.25, 10.92, 11.25, 11.25, 10.53, 9.30, 7.63, 5.55, 3.08,
          1.67},
         {-1.79, -2.48, -3.27, -3.71, -3.98, -4.18, -4.15, -3.98, -3.75, -3.25, -2.72, -2.14, -1.55, -1.03,
          -0.57, -0.36}},
        {"23012",
         {2.67, 3.61, 4.91, 5.80, 6.43, 7.19, 7.50, 7.60, 7.55, 7.14, 6.41, 5.47, 4.36, 3.08, 1.68, 0.92},
         {-1.23, -1.71, -2.26, -2.61, -2.92, -3.50, -3.97, -4.28, -4.46, -4.48, -4.17, -3.67, -3.00, -2.16,
          -1.23, -0.70}},
    };
    constexpr double kTolerance = 0.035;
    for (const Table &table : tables) {
        SCOPED_TRACE(table.designation);
        // The printed ordinates lie on the surface at the nominal station; a fine even spacing
        // lets linear interpolation find them to 1e-7 of the chord.
        const NacaProfile profile = make(table.designation, 10000, NacaSpacing::Even);
        for (std::size_t k = 0; k < std::size(stations_pct); ++k) {
            const double x = stations_pct[k] / 100;
            EXPECT_NEAR(surface_height(profile.upper, x) * 100, table.upper_pct[k], kTolerance)
                << "upper at " << stations_pct[k];
            EXPECT_NEAR(surface_height(profile.lower, x) * 100, table.lower_pct[k], kTolerance)
                << "lower at " << stations_pct[k];
        }
    }
}

TEST(NacaProfile, CamberedThicknessIsTheSymmetricTableLaidOffPerpendicular) {
    // Half the distance between the upper and the lower point of one station is the symmetric
    // section's half thickness (NACA 0012 above; 7.502 % at 30 % for NACA 0015), whatever the
    // camber, and their midpoint is on the mean line at that station.
    const struct {
        const char *designation;
        double at_30_pct; // printed half thickness at 30 % of the chord
    } cases[] = {{"2412", 6.002}, {"4415", 7.502}, {"23012", 6.002}, {"23112", 6.002}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.designation);
        const NacaProfile profile = make(c.designation, 401, NacaSpacing::Even);
        const std::size_t i = 120; // x = 0.30
        const Point &u = profile.upper[400 - i];
        const Point &l = profile.lower[i];
        EXPECT_NEAR(std::hypot(u.x - l.x, u.y - l.y) / 2 * 100, c.at_30_pct, 0.0005 + 1e-9);
        EXPECT_NEAR((u.x + l.x) / 2, 0.30, 1e-15);
        EXPECT_NEAR((u.y + l.y) / 2, naca_mean_line(profile.section, 0.30).y, 1e-15);
        EXPECT_GT(std::fabs(u.x - l.x), 1e-4) << "laid off perpendicular to a sloping mean line";
    }
}

TEST(NacaMeanLines, TabulatedConstantsGiveTheDesignationsFigures) {
    // Thin-aerofoil theory checks the table independently of how it was typed: each line has its
    // greatest camber at P/20 of the chord, its ideal lift coefficient is the design 0.3
    // (cl = 2 * integral of dyc/dx cos(theta) over 0..pi, x = (1 - cos theta) / 2), and the
    // reflexed lines have (almost) no pitching moment about the quarter chord while the others
    // pitch nose down.
    const int codes[] = {210, 220, 230, 240, 250, 221, 231, 241, 251};
    constexpr int kSteps = 20000;
    for (const int code : codes) {
        SCOPED_TRACE(code);
        const NacaSection section = parse_naca_designation(std::to_string(code) + "12");
        double best_x = 0, best_y = -1;
        for (int i = 0; i <= kSteps; ++i) {
            const double x = static_cast<double>(i) / kSteps;
            if (const double y = naca_mean_line(section, x).y; y > best_y) {
                best_y = y;
                best_x = x;
            }
        }
        EXPECT_NEAR(best_x, section.camber_position, 0.001);

        double a1 = 0, a2 = 0;
        for (int i = 0; i < kSteps; ++i) {
            const double theta = (i + 0.5) * std::numbers::pi / kSteps;
            const double slope = naca_mean_line(section, (1 - std::cos(theta)) / 2).slope;
            a1 += slope * std::cos(theta) * std::numbers::pi / kSteps * 2 / std::numbers::pi;
            a2 += slope * std::cos(2 * theta) * std::numbers::pi / kSteps * 2 / std::numbers::pi;
        }
        EXPECT_NEAR(std::numbers::pi * a1, section.design_lift_coefficient, 0.01);
        const double moment = -std::numbers::pi / 4 * (a1 - a2);
        if (section.reflexed) {
            EXPECT_LT(std::fabs(moment), 0.002);
        } else {
            EXPECT_LT(moment, -0.003);
        }
        // Both ends of every line lie on the chord.
        EXPECT_NEAR(naca_mean_line(section, 0).y, 0, 1e-15);
        EXPECT_NEAR(naca_mean_line(section, 1).y, 0, 1e-15);
    }
}

TEST(NacaProfile, StoredProfileReadsAsTheStoreNormalisesIt) {
    // The store's leading edge is the point of smallest x, which on a cambered section at fine
    // cosine spacing is an upper point just ahead of (0, 0): the stored chord turns a little and
    // the camber reads against it. Thickness keeps the designation's within 0.1 %.
    struct Case {
        const char *designation;
        double thickness_pct;
        double camber_pct;   // negative: not checked
        double camber_x_pct; // the position of greatest camber
        double camber_x_tolerance;
    } cases[] = {
        {"0009", 9, 0, 0, 0},
        {"2412", 12, 1.78, 41, 0.5},
        {"4415", 15, -1, 41, 0.5},
        {"23012", 12, -1, 15, 1},
    };
    test::TempDir dir;
    AirfoilDatabase db(dir / "database.sqlite");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.designation);
        const NacaProfile profile = make(c.designation);
        db.add_profile(profile.name, profile.upper, profile.lower);
        const auto stored = db.get_profile_by_id(test::stored_profile_id(db, profile.name));
        ASSERT_TRUE(stored);
        const ProfileAnalysis analysis = _analyze_profile(stored->upper, stored->lower);

        const auto [upper, lower] = _normalize_for_dat_standard(profile.upper, profile.lower);
        const ProfileAnalysis expected = _analyze_profile(upper, lower);
        EXPECT_EQ(analysis.max_thickness_pct, expected.max_thickness_pct);
        EXPECT_EQ(analysis.max_thickness_x_pct, expected.max_thickness_x_pct);
        EXPECT_EQ(analysis.max_camber_pct, expected.max_camber_pct);
        EXPECT_EQ(analysis.max_camber_x_pct, expected.max_camber_x_pct);

        EXPECT_NEAR(analysis.max_thickness_pct, c.thickness_pct, c.thickness_pct * 0.001);
        if (c.camber_pct >= 0) {
            EXPECT_NEAR(analysis.max_camber_pct, c.camber_pct, 0.01);
        }
        EXPECT_NEAR(analysis.max_camber_x_pct, c.camber_x_pct, c.camber_x_tolerance);
    }
    // The 2412's stored leading edge: the upper point ahead of the nose (x = -0.00003).
    const Point ahead = make("2412").upper[98];
    EXPECT_NEAR(ahead.x, -0.00003, 0.000005);
    EXPECT_NEAR(ahead.y, 0.0028, 0.00005);
}

TEST(NacaProfile, NameAndDesignationFigures) {
    struct Case {
        const char *designation;
        NacaTrailingEdge edge;
        const char *name;
        const char *figures;
    } cases[] = {
        {"2412", NacaTrailingEdge::Open, "NACA 2412",
         "Wg oznaczenia: grubosc 12% | ugiecie 2% przy 40% cieciwy"},
        {" naca 0009 ", NacaTrailingEdge::Closed, "NACA 0009 (zamk. TE)",
         "Wg oznaczenia: grubosc 9% | profil symetryczny"},
        {"NACA-23012", NacaTrailingEdge::Open, "NACA 23012",
         "Wg oznaczenia: grubosc 12% | ugiecie max przy 15% cieciwy | projektowy wsp. sily nosnej 0.30"},
        {"NACA23112", NacaTrailingEdge::Open, "NACA 23112",
         "Wg oznaczenia: grubosc 12% | ugiecie max przy 15% cieciwy | projektowy wsp. sily nosnej 0.30 | "
         "linia szkieletowa S"},
    };
    for (const Case &c : cases) {
        const NacaProfile profile = make_naca_profile({c.designation, 10, NacaSpacing::Cosine, c.edge});
        EXPECT_EQ(profile.name, c.name);
        EXPECT_EQ(naca_designation_figures(profile.section), c.figures);
    }
}

TEST(NacaProfile, RefusesWhatMakesNoSectionWithTheReason) {
    struct Case {
        const char *designation;
        long long points;
        const char *message;
    } cases[] = {
        {"", 100, "Podaj oznaczenie NACA: 4 lub 5 cyfr, np. 2412 lub 23012."},
        {"   NACA ", 100, "Podaj oznaczenie NACA: 4 lub 5 cyfr, np. 2412 lub 23012."},
        {"2412x", 100, "Oznaczenie NACA moze zawierac tylko cyfry, np. 2412 lub 23012."},
        {"24 12", 100, "Oznaczenie NACA moze zawierac tylko cyfry, np. 2412 lub 23012."},
        {"2", 100, "Oznaczenie NACA ma 4 cyfry (np. 2412) lub 5 cyfr (np. 23012), a podano 1."},
        {"230120", 100, "Oznaczenie NACA ma 4 cyfry (np. 2412) lub 5 cyfr (np. 23012), a podano 6."},
        {"0000", 100, "Grubosc profilu (dwie ostatnie cyfry oznaczenia) nie moze byc zerowa."},
        {"23000", 100, "Grubosc profilu (dwie ostatnie cyfry oznaczenia) nie moze byc zerowa."},
        {"0041", 100, "Grubosc 41% cieciwy jest za duza: najwyzej 40%."},
        {"2012", 100,
         "Profil z ugieciem 2% potrzebuje polozenia ugiecia od 1 do 9 (druga cyfra oznaczenia)."},
        {"0412", 100, "Profil symetryczny (pierwsza cyfra 0) ma druga cyfre 0, np. 0012."},
        {"99999", 100,
         "Linii szkieletowej 999 nie ma w tabeli NACA; dostepne sa 210, 220, 230, 240, 250 oraz (profile S) "
         "221, 231, 241, 251."},
        {"26012", 100,
         "Linii szkieletowej 260 nie ma w tabeli NACA; dostepne sa 210, 220, 230, 240, 250 oraz "
         "(profile S) 221, 231, 241, 251."},
        {"43012", 100,
         "Linii szkieletowej 430 nie ma w tabeli NACA; dostepne sa 210, 220, 230, 240, 250 oraz "
         "(profile S) 221, 231, 241, 251."},
        {"2412", 9, "Liczba punktow na powierzchnie musi wynosic od 10 do 10000 (podano 9)."},
        {"2412", 10001, "Liczba punktow na powierzchnie musi wynosic od 10 do 10000 (podano 10001)."},
        {"2412", -5, "Liczba punktow na powierzchnie musi wynosic od 10 do 10000 (podano -5)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.designation + "\" at " + std::to_string(c.points));
        try {
            make(c.designation, c.points);
            ADD_FAILURE() << "accepted";
        } catch (const NacaInputError &error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    // The bounds themselves are allowed.
    EXPECT_EQ(make("0040", 10).upper.size(), 10u);
    EXPECT_EQ(make("25140", 10000).lower.size(), 10000u);
}
