/*
 * Checks _build_outline, which joins an upper and a lower surface into a single outline by the
 * first rule that fits their shared end points, and the tolerance of _points_almost_equal. Each
 * outline case names its rule, compares points exactly, and also checks that both inputs are left
 * unchanged.
 */
#include "models.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

// A and C are the ends of the chord, B lies above it, and D, E and F lie below.
const Point A{0.0, 0.0}, B{0.5, 0.1}, C{1.0, 0.0}, D{0.5, -0.1}, E{0.25, -0.05}, F{0.75, -0.02};

// Exact, element-by-element comparison with no tolerance; sequences of different length never
// match.
MATCHER_P(PointsEq, expected, "") {
    if (arg.size() != expected.size()) {
        return false;
    }
    for (std::size_t i = 0; i < arg.size(); ++i) {
        if (arg[i].x != expected[i].x || arg[i].y != expected[i].y) {
            return false;
        }
    }
    return true;
}

struct OutlineCase {
    const char *rule;
    std::vector<Point> upper, lower, expected;
};

class OutlineRules : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(OutlineRules, JoinsSurfacesByTheFirstMatchingRule) {
    const auto &c = GetParam();
    const auto upper_before = c.upper;
    const auto lower_before = c.lower;
    EXPECT_THAT(_build_outline(c.upper, c.lower), PointsEq(c.expected)) << c.rule;
    EXPECT_THAT(c.upper, PointsEq(upper_before));
    EXPECT_THAT(c.lower, PointsEq(lower_before));
}

// Shared end points appear once in the result. Lower starting at upper's end appends it (rule 3);
// lower ending at upper's start appends it without its last point (rule 4). Shared starts reverse
// upper (rule 5), and shared ends reverse lower (rule 6). With no shared end, the surfaces are
// simply concatenated (rule 7). Two points 1e-9 apart count as one.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutlineRules,
    ::testing::Values(OutlineCase{"both empty", {}, {}, {}}, OutlineCase{"upper empty", {}, {A, B}, {A, B}},
                      OutlineCase{"lower empty", {A, B}, {}, {A, B}},
                      OutlineCase{"single points apart", {A}, {B}, {A, B}},
                      OutlineCase{"single points meeting", {A}, {Point{1e-9, 0.0}}, {A}},
                      OutlineCase{"rule 3", {A, B, C}, {C, D, E}, {A, B, C, D, E}},
                      OutlineCase{"rule 4", {A, B, C}, {D, E, A}, {A, B, C, D, E}},
                      OutlineCase{"rule 5 reverses upper", {A, B, C}, {A, D, E}, {C, B, A, D, E}},
                      OutlineCase{"rule 6 reverses lower", {A, B, C}, {D, E, C}, {A, B, C, E, D}},
                      OutlineCase{"rule 7", {A, B, C}, {D, E, F}, {A, B, C, D, E, F}},
                      OutlineCase{"closed at both ends: rule 3 wins", {A, B, C}, {C, D, A}, {A, B, C, D, A}}));

// The default bound is 1e-9 and inclusive. {1e-9, 1e-9} passes although its straight-line distance
// is about 1.41e-9, so each axis is checked on its own. A third argument replaces the bound.
TEST(PointsAlmostEqual, BoundIsInclusiveAndAbsolute) {
    EXPECT_TRUE(_points_almost_equal({0, 0}, {1e-9, 0}));
    EXPECT_FALSE(_points_almost_equal({0, 0}, {2e-9, 0}));
    EXPECT_TRUE(_points_almost_equal({0, 0}, {1e-9, 1e-9}));
    EXPECT_FALSE(_points_almost_equal({0, 0}, {0, 2e-9}));
    EXPECT_TRUE(_points_almost_equal({0, 0}, {0.5, 0.5}, 0.5));
}

} // namespace
