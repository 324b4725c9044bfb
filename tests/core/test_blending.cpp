/*
 * Checks the blending of two airfoil profiles by _interpolate_profiles. Each profile is brought to
 * a unit chord from its own x bounds, and its surfaces are sorted and merged. Both are sampled on
 * cosine stations, and the heights are mixed by a factor clamped to 0..1. The result holds the
 * upper surface from tail to nose and the lower from nose to tail, sharing one nose and one tail
 * point. The helpers behind these steps are tested directly: bounds, normalizing, curve building,
 * station spacing and curve lookup.
 */
#include "geometry/analysis.h"
#include "geometry/blending.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

using namespace velmora;

namespace {

using Points = std::vector<Point>;

// A cambered profile of unit chord with n points per surface, denser at the ends; both
// surfaces meet at (0, 0) and (1, 0). thickness and camber scale the shape.
AirfoilProfile smooth_profile(int n, double thickness = 0.12, double camber = 0.04) {
    // x uses cosine spacing, so points crowd at both ends, and n must be at least 2 because of the
    // division by n - 1. Inserting each upper point at the front makes the upper list run tail to
    // nose, while the lower list runs nose to tail.
    AirfoilProfile profile;
    for (int i = 0; i < n; ++i) {
        const double x = 0.5 * (1.0 - std::cos(std::numbers::pi * i / (n - 1)));
        const double half = thickness * 2.5 * std::sqrt(x) * (1.0 - x);
        const double mean = camber * std::sin(std::numbers::pi * x);
        profile.lower.push_back({x, mean - half});
        profile.upper.insert(profile.upper.begin(), {x, mean + half});
    }
    // The ends are set exactly because sin(pi * x) at x = 1 leaves a rounding residue rather than
    // 0, and later tests compare nose and tail heights exactly.
    profile.upper.front() = {1.0, 0.0};
    profile.lower.back() = {1.0, 0.0};
    profile.upper.back() = {0.0, 0.0};
    profile.lower.front() = {0.0, 0.0};
    return profile;
}

// Three points per surface, meeting at (0, 0) and (1, 0) and peaked at x = 0.5. The upper list
// runs tail to nose, like smooth_profile's.
AirfoilProfile tent_profile(double upper_height, double lower_height = -0.1) {
    return {
        std::nullopt, "tent", {{1, 0}, {0.5, upper_height}, {0, 0}}, {{0, 0}, {0.5, lower_height}, {1, 0}}};
}

// The blend returns the upper surface tail first, so it is reversed here to compare it index by
// index with ascending stations.
Points points_in_x_order(Points upper) {
    std::reverse(upper.begin(), upper.end());
    return upper;
}

void expect_points_eq(const Points &actual, const Points &expected, const std::string &label) {
    ASSERT_EQ(actual.size(), expected.size()) << label;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].x, expected[i].x) << label << " point " << i;
        EXPECT_EQ(actual[i].y, expected[i].y) << label << " point " << i;
    }
}

// first is the upper surface and second the lower, matching how the blend's result is unpacked in
// the tests.
void expect_same_blend(const SurfacePair &actual, const SurfacePair &expected, const std::string &label) {
    expect_points_eq(actual.first, expected.first, label + " upper");
    expect_points_eq(actual.second, expected.second, label + " lower");
}

} // namespace

// Factors below 0 and above 1 must give exactly the blends at 0 and 1.
TEST(InterpolateProfiles, BlendFactorIsClampedToZeroAndOne) {
    const AirfoilProfile a = smooth_profile(60);
    const AirfoilProfile b = smooth_profile(90, 0.09, -0.02);
    expect_same_blend(_interpolate_profiles(a, b, -0.5), _interpolate_profiles(a, b, 0.0), "t = -0.5");
    expect_same_blend(_interpolate_profiles(a, b, 2.0), _interpolate_profiles(a, b, 1.0), "t = 2");
    // t = 1 is b's shape, sampled on b's station count.
    expect_same_blend(_interpolate_profiles(a, b, 1.0), _interpolate_profiles(b, b, 0.0), "t = 1 is b");
}

// Blending a profile with itself keeps its shape at any factor. The output x must therefore equal
// the stations exactly, and y must match a direct lookup to within 1e-15. The upper surface is
// given tail first, so it is checked against its sorted, prepared copy.
TEST(InterpolateProfiles, BlendingAProfileWithItselfResamplesItOnCosineStations) {
    const AirfoilProfile profile = smooth_profile(150);
    const std::vector<double> stations = _cosine_stations(150);
    const Points upper_points = _prepare_surface(profile.upper);
    for (const double t : {0.0, 0.3, 0.75, 1.0}) {
        const auto [upper, lower] = _interpolate_profiles(profile, profile, t);
        const Points upper_in_x_order = points_in_x_order(upper);
        ASSERT_EQ(upper_in_x_order.size(), 150u);
        ASSERT_EQ(lower.size(), 150u);
        for (std::size_t i = 0; i < stations.size(); ++i) {
            EXPECT_EQ(upper_in_x_order[i].x, stations[i]) << "t = " << t << " station " << i;
            EXPECT_EQ(lower[i].x, stations[i]) << "t = " << t << " station " << i;
            EXPECT_NEAR(upper_in_x_order[i].y, _interpolate_y(upper_points, stations[i]), 1e-15)
                << "t = " << t << " station " << i;
            EXPECT_NEAR(lower[i].y, _interpolate_y(profile.lower, stations[i]), 1e-15)
                << "t = " << t << " station " << i;
        }
        // The surfaces meet at (0, 0) and (1, 0), so nose and tail stay there.
        EXPECT_EQ(upper.front().y, 0.0);
        EXPECT_EQ(upper.back().y, 0.0);
    }
}

TEST(InterpolateProfiles, AtZeroEveryInnerPointIsTheCurveHeightAtItsStation) {
    // The blend walks each curve once across all stations; the heights must be exactly those of
    // a fresh search per station. The lower surface is given from the tail to check the sort.
    AirfoilProfile profile = smooth_profile(130);
    std::reverse(profile.lower.begin(), profile.lower.end());
    const auto [upper, lower] = _interpolate_profiles(profile, profile, 0.0);
    const Points upper_curve = _build_x_curve(profile.upper);
    const Points lower_curve = _build_x_curve(profile.lower);
    const Points upper_in_x_order = points_in_x_order(upper);
    // The first and last points are skipped: nose and tail are shared by both surfaces, so they
    // are not plain curve heights.
    for (std::size_t i = 1; i + 1 < lower.size(); ++i) {
        EXPECT_EQ(upper_in_x_order[i].y, _interpolate_y_on_curve(upper_curve, upper_in_x_order[i].x)) << i;
        EXPECT_EQ(lower[i].y, _interpolate_y_on_curve(lower_curve, lower[i].x)) << i;
    }
}

// Upper peaks of 0.1 and 0.2 blend to 0.15 at x = 0.5, which is 0.3 * min(x, 1 - x). Both lower
// peaks are -0.1, giving -0.2 * min(x, 1 - x). Three-point tents get the floor of 80 stations.
TEST(InterpolateProfiles, HalfwayBetweenTwoTentsIsTheMiddleTent) {
    const auto [upper, lower] = _interpolate_profiles(tent_profile(0.1), tent_profile(0.2), 0.5);
    ASSERT_EQ(upper.size(), 80u);
    ASSERT_EQ(lower.size(), 80u);
    for (const Point &p : upper) {
        EXPECT_NEAR(p.y, 0.3 * std::min(p.x, 1.0 - p.x), 1e-15) << "upper x = " << p.x;
    }
    for (const Point &p : lower) {
        EXPECT_NEAR(p.y, -0.2 * std::min(p.x, 1.0 - p.x), 1e-15) << "lower x = " << p.x;
    }
    EXPECT_EQ(lower.front().x, 0.0);
    EXPECT_EQ(lower.front().y, 0.0);
    EXPECT_EQ(upper.front().x, 1.0);
    EXPECT_EQ(upper.front().y, 0.0);
}

// surface_with spaces the distinct points evenly from 0 to 1. The doubled variant adds a twin
// 5e-10 to the right of each point, inside the 1e-9 merge tolerance, so only the distinct
// positions count.
TEST(InterpolateProfiles, StationCountsFollowTheLongestMergedCurveButNeverFallBelowEighty) {
    const auto surface_with = [](int distinct, bool doubled) {
        Points points;
        for (int i = 0; i < distinct; ++i) {
            const double x = static_cast<double>(i) / (distinct - 1);
            points.push_back({x, -0.05 * std::sin(std::numbers::pi * x)});
            if (doubled) {
                points.push_back({x + 5e-10, -0.05 * std::sin(std::numbers::pi * x)});
            }
        }
        return points;
    };
    // Each surface gets its own station count. A lower surface of 120 merged points gives 120
    // lower stations while the tent upper surfaces stay at 80. Fifty doubled positions merge back
    // to 50, so they also give 80.
    struct Case {
        const char *label;
        int a_lower_distinct;
        bool doubled;
        std::size_t upper_count;
        std::size_t lower_count;
    } cases[] = {
        {"few points everywhere", 50, false, 80, 80},
        {"a long lower surface of a", 120, false, 80, 120},
        {"pairs closer than the tolerance count once", 120, true, 80, 120},
        {"pairs of 50 positions stay below eighty", 50, true, 80, 80},
    };
    for (const auto &c : cases) {
        AirfoilProfile a = tent_profile(0.1);
        a.lower = surface_with(c.a_lower_distinct, c.doubled);
        const auto [upper, lower] = _interpolate_profiles(a, tent_profile(0.2), 0.25);
        EXPECT_EQ(upper.size(), c.upper_count) << c.label;
        EXPECT_EQ(lower.size(), c.lower_count) << c.label;
    }
}

TEST(InterpolateProfiles, EachProfileIsBroughtToAUnitChordFromItsOwnBounds) {
    // Doubling every coordinate gives a profile from x = 0 to 2; it is halved in x and y.
    const AirfoilProfile unit = smooth_profile(100);
    AirfoilProfile doubled = unit;
    for (auto *surface : {&doubled.upper, &doubled.lower}) {
        for (Point &p : *surface) {
            p = {2.0 * p.x, 2.0 * p.y};
        }
    }
    const AirfoilProfile other = tent_profile(0.2);
    expect_same_blend(_interpolate_profiles(doubled, other, 0.4), _interpolate_profiles(unit, other, 0.4),
                      "a from 0 to 2");
    expect_same_blend(_interpolate_profiles(other, doubled, 0.4), _interpolate_profiles(other, unit, 0.4),
                      "b from 0 to 2");

    // x is shifted to start at 0; y is only scaled, so a chord line above y = 0 keeps its offset.
    const AirfoilProfile raised{
        std::nullopt, "raised", {{4, 1}, {3.5, 1.2}, {2, 1}}, {{2, 1}, {3, 0.8}, {4, 1}}};
    // The raised profile spans x 2..4, a chord of 2. x = 3.5 maps to (3.5 - 2) / 2 = 0.75, and y =
    // 1.2 maps to 0.6, so the blend must follow unit_upper and unit_lower. The tail (4, 1) becomes
    // (1, 0.5).
    const auto [upper, lower] = _interpolate_profiles(raised, raised, 0.0);
    EXPECT_EQ(upper.front().x, 1.0);
    EXPECT_DOUBLE_EQ(upper.front().y, 0.5);
    EXPECT_DOUBLE_EQ(lower.front().y, 0.5);
    const Points unit_upper{{0, 0.5}, {0.75, 0.6}, {1, 0.5}};
    const Points unit_lower{{0, 0.5}, {0.5, 0.4}, {1, 0.5}};
    for (const Point &p : upper) {
        EXPECT_NEAR(p.y, _interpolate_y(unit_upper, p.x), 1e-15) << "upper x = " << p.x;
    }
    for (const Point &p : lower) {
        EXPECT_NEAR(p.y, _interpolate_y(unit_lower, p.x), 1e-15) << "lower x = " << p.x;
    }
}

TEST(InterpolateProfiles, MissingAndSinglePointSurfacesBecomeFlatLines) {
    struct Case {
        const char *label;
        AirfoilProfile profile;
        double upper_y; // every inner upper height
        double lower_y; // every inner lower height
        double end_y;   // nose and tail height
    } cases[] = {
        {"no points at all", {}, 0.0, 0.0, 0.0},
        {"empty lower surface", {std::nullopt, "", {{1, 0.05}, {0, 0.05}}, {}}, 0.05, 0.0, 0.025},
        {"one upper point", {std::nullopt, "", {{0.5, 0.1}}, {{0, 0}, {1, 0}}}, 0.1, 0.0, 0.05},
        {"upper points that merge into one",
         {std::nullopt, "", {{0.5, 0.1}, {0.5 + 5e-10, 0.3}}, {{0, 0}, {1, 0}}},
         0.2,
         0.0,
         0.1},
    };
    for (const auto &c : cases) {
        const auto [upper, lower] = _interpolate_profiles(c.profile, c.profile, 0.5);
        ASSERT_EQ(upper.size(), 80u) << c.label;
        ASSERT_EQ(lower.size(), 80u) << c.label;
        for (std::size_t i = 1; i + 1 < upper.size(); ++i) {
            EXPECT_DOUBLE_EQ(upper[i].y, c.upper_y) << c.label << " upper " << i;
            EXPECT_DOUBLE_EQ(lower[i].y, c.lower_y) << c.label << " lower " << i;
        }
        EXPECT_DOUBLE_EQ(lower.front().y, c.end_y) << c.label;
        EXPECT_DOUBLE_EQ(lower.back().y, c.end_y) << c.label;
    }
}

TEST(InterpolateProfiles, SurfacesShareNoseAndTailSoTheOutlineClosesAtTheTail) {
    // Open ends: nose heights 0.01 and 0.03, tail heights 0.02 and 0.0.
    const AirfoilProfile open{
        std::nullopt, "open", {{1, 0.02}, {0.5, 0.1}, {0, 0.01}}, {{0, 0.03}, {0.5, -0.05}, {1, 0}}};
    const auto [upper, lower] = _interpolate_profiles(open, open, 0.0);
    // The tail is the mean (0.02 + 0.0) / 2 = 0.01, and the nose is (0.01 + 0.03) / 2 = 0.02. Both
    // surfaces must carry these same points.
    const Point tail{1.0, 0.01};
    const Point nose{0.0, 0.02};
    for (const auto &[label, actual, expected] :
         {std::tuple{"upper first", upper.front(), tail}, std::tuple{"upper last", upper.back(), nose},
          std::tuple{"lower first", lower.front(), nose}, std::tuple{"lower last", lower.back(), tail}}) {
        EXPECT_EQ(actual.x, expected.x) << label;
        EXPECT_DOUBLE_EQ(actual.y, expected.y) << label;
    }

    // The outline joins upper (tail to nose) and lower (nose to tail), keeping the shared nose
    // once. That gives one point fewer than the sum, and the outline starts and ends at the same
    // tail point.
    const Points outline = _build_outline(upper, lower);
    EXPECT_EQ(outline.size(), upper.size() + lower.size() - 1);
    EXPECT_EQ(outline.front().x, outline.back().x);
    EXPECT_EQ(outline.front().y, outline.back().y);
}

// Bounds are the smallest and largest x over both surfaces together. A profile with no points gets
// 0..1.
TEST(ProfileXBounds, SpanBothSurfacesAndDefaultToTheUnitChord) {
    struct Case {
        const char *label;
        AirfoilProfile profile;
        std::pair<double, double> bounds;
    } cases[] = {
        {"no points", {}, {0.0, 1.0}},
        {"lower only", {std::nullopt, "", {}, {{0.2, 0}, {0.9, 0}}}, {0.2, 0.9}},
        {"each surface holds one end",
         {std::nullopt, "", {{-1, 0}, {0.5, 0}}, {{0, 0}, {3, 0}}},
         {-1.0, 3.0}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(_profile_x_bounds(c.profile), c.bounds) << c.label;
    }
}

// x becomes (x - 10) / 2, while y is only divided by 2. An empty surface becomes the chord from
// (0, 0) to (1, 0), whatever the offset and chord.
TEST(NormalizeSurface, ShiftsAndScalesXScalesYAndReplacesAnEmptySurface) {
    expect_points_eq(_normalize_surface({{10, 1}, {12, -0.5}}, 10, 2), {{0, 0.5}, {1, -0.25}},
                     "chord 2 from 10");
    expect_points_eq(_normalize_surface({}, 10, 2), {{0, 0}, {1, 0}}, "empty");
}

// Merged heights are averaged, so 0.01 and -0.01 at x = 0 give 0. A curve left with one point is
// widened across 0..1 at its height: (0.25 + 0.75) / 2 = 0.5 in the last row.
TEST(BuildXCurve, SortsMergesRunsFromTheirFirstXAndWidensALonePoint) {
    struct Case {
        const char *label;
        Points input;
        Points curve;
    } cases[] = {
        {"two points at x = 0 merge into their mean", {{0, 0.01}, {0, -0.01}, {1, 0}}, {{0, 0}, {1, 0}}},
        {"a run is measured from its first x",
         {{0, 0}, {0.5, 0.1}, {0.5 + 6e-10, 0.3}, {0.5 + 1.2e-9, 0.5}, {1, 0}},
         {{0, 0}, {0.5, 0.2}, {0.5 + 1.2e-9, 0.5}, {1, 0}}},
        {"unsorted input", {{1, 0}, {0, 0}, {0.5, 0.1}}, {{0, 0}, {0.5, 0.1}, {1, 0}}},
        {"a lone point becomes a flat line", {{0.3, 0.2}}, {{0, 0.2}, {1, 0.2}}},
        {"points that merge into one become a flat line",
         {{0.3, 0.25}, {0.3 + 1e-10, 0.75}},
         {{0, 0.5}, {1, 0.5}}},
    };
    for (const auto &c : cases) {
        expect_points_eq(_build_x_curve(c.input), c.curve, c.label);
    }
}

// The expected values match 0.5 * (1 - cos(pi * i / 79)). Station 1 is about 0.000395, and
// stations 39 and 40 sit symmetrically around 0.5.
TEST(CosineStations, RunFromZeroToOneDenserAtBothEnds) {
    const std::vector<double> stations = _cosine_stations(80);
    ASSERT_EQ(stations.size(), 80u);
    EXPECT_EQ(stations.front(), 0.0);
    EXPECT_EQ(stations.back(), 1.0);
    EXPECT_NEAR(stations[1], 0.000395, 5e-7);
    EXPECT_NEAR(stations[2], 0.001581, 5e-7);
    EXPECT_NEAR(stations[39], 0.490059, 5e-7);
    EXPECT_NEAR(stations[40], 0.509941, 5e-7);
    EXPECT_TRUE(std::is_sorted(stations.begin(), stations.end()));
}

TEST(InterpolateYOnCurve, LinearInsideHeldFlatOutside) {
    // From 0.6 + 1e-13 to 1 the curve runs from 9 to 5, so x = 0.8, halfway, reads 7. The 1e-13
    // step is too short to interpolate on, so a station inside it keeps 3.
    const Points curve{{0.2, 1}, {0.6, 3}, {0.6 + 1e-13, 9}, {1, 5}};
    struct Case {
        double x;
        double y;
    } cases[] = {
        {0.0, 1.0},         {0.2, 1.0}, {0.4, 2.0}, {0.6, 3.0},
        {0.6 + 5e-14, 3.0}, {0.8, 7.0}, {1.0, 5.0}, {1.5, 5.0},
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(_interpolate_y_on_curve(curve, c.x), c.y, 1e-9) << "x = " << c.x;
    }
}
