// The normalisation beyond its worked examples (those are in test_db.cpp): numbers of any size
// reach the same unit-chord form, and every profile it gives is recognised as already in
// stored form, so that the store never turns a profile again.
#include "profile_normalization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace velmora;

namespace {

using Points = std::vector<Point>;
using Surfaces = std::pair<Points, Points>;

// A NACA 23112 section from the 5-digit equations (mean line constants r = 0.2170, k1 =
// 15.793, k2/k1 = 0.000677) under the open-trailing-edge thickness of 12 %. Its surfaces end at
// different x, as the thickness is laid off normal to a mean line that slopes at the trailing
// edge, and its leading point lies before x = 0 on the upper surface.
Surfaces naca_23112(int points_per_surface = 40) {
    const double r = 0.2170, k1 = 15.793, k21 = 0.000677, t = 0.12;
    auto mean_line = [&](double x) {
        const double r3 = r * r * r, tail = k21 * std::pow(1 - r, 3) * x;
        if (x < r) {
            return std::pair{k1 / 6 * (std::pow(x - r, 3) - tail - r3 * x + r3),
                             k1 / 6 * (3 * std::pow(x - r, 2) - k21 * std::pow(1 - r, 3) - r3)};
        }
        return std::pair{k1 / 6 * (k21 * std::pow(x - r, 3) - tail - r3 * x + r3),
                         k1 / 6 * (3 * k21 * std::pow(x - r, 2) - k21 * std::pow(1 - r, 3) - r3)};
    };
    Points upper, lower;
    for (int i = 0; i < points_per_surface; ++i) {
        const double x = 0.5 * (1 - std::cos(std::numbers::pi * i / (points_per_surface - 1)));
        const double half = 5 * t *
                            (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x -
                             0.1015 * x * x * x * x);
        const auto [yc, slope] = mean_line(x);
        const double s = std::sin(std::atan(slope)), c = std::cos(std::atan(slope));
        upper.insert(upper.begin(), {x - half * s, yc + half * c});
        lower.push_back({x + half * s, yc - half * c});
    }
    return {upper, lower};
}

// A profile as a user types it, in millimetres on a chord inclined by 6 degrees: chord 150,
// a blunt leading edge of two points, and an open trailing edge whose lower surface ends 0.4
// short of the upper one. Normalised again, its two leading-edge points turn it by 0.27 %.
Surfaces inclined_hand_made() {
    const Points upper = {{150, 1.2}, {120, 6}, {75, 11}, {30, 10}, {5, 4}, {0, 0.4}};
    const Points lower = {{0, -0.4}, {5, -3}, {30, -5}, {75, -4}, {120, -1.5}, {149.6, -0.8}};
    const double angle = 6 * std::numbers::pi / 180;
    auto turn = [&](const Points &points) {
        Points turned;
        for (const Point &p : points) {
            turned.push_back({40 + p.x * std::cos(angle) - p.y * std::sin(angle),
                              -25 + p.x * std::sin(angle) + p.y * std::cos(angle)});
        }
        return turned;
    };
    return {turn(upper), turn(lower)};
}

// A reflexed profile with an open trailing edge whose lower surface ends 0.005 short of the
// upper one. Normalising puts its lower end beyond the chord, where x is clamped to 1, beside
// the trailing edge; normalised again, the two points at x = 1 turn it by 0.33 %.
Surfaces reflexed_open_trailing_edge() {
    return {{{150, 0.5}, {140, 1.4}, {120, 4.5}, {75, 10.5}, {30, 11}, {5, 6}, {0, 2}},
            {{0, 2}, {5, -1}, {30, -3}, {75, -2.5}, {120, -0.6}, {140, 0.1}, {149.995, -0.5}}};
}

Surfaces transformed(const Surfaces &profile, double scale, double angle, Point offset) {
    auto apply = [&](const Points &points) {
        Points out;
        for (const Point &p : points) {
            out.push_back({offset.x + scale * (p.x * std::cos(angle) - p.y * std::sin(angle)),
                           offset.y + scale * (p.x * std::sin(angle) + p.y * std::cos(angle))});
        }
        return out;
    };
    return {apply(profile.first), apply(profile.second)};
}

bool bit_identical(const Points &a, const Points &b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(Point)) != 0) {
            return false;
        }
    }
    return true;
}

// Each coordinate within 1e-12 of the expected one, relative to the unit chord or to the value
// itself where that is larger.
::testing::AssertionResult agree(const Points &actual, const Points &expected, double factor = 1.0) {
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure() << actual.size() << " points instead of " << expected.size();
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
        for (const auto &[a, e] : {std::pair{actual[i].x, expected[i].x * factor},
                                   std::pair{actual[i].y, expected[i].y * factor}}) {
            if (!(std::fabs(a - e) <= 1e-12 * std::max(factor, std::fabs(e)))) {
                return ::testing::AssertionFailure()
                       << "point " << i << ": " << a << " instead of " << e << " (factor " << factor << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(UnitChordForm, NumbersOfAnySizeGiveTheSameFormWithoutOverflow) {
    const double largest = std::numeric_limits<double>::max();
    struct Case {
        const char *what;
        double scale;
        Point offset;
        double expected_factor; // the unit-chord form is that of the original times this
    };
    const Case cases[] = {
        {"chord 1e200 far off the origin", 1e200, {3e202, -5e201}, 1},
        {"chord 1e300", 1e300, {0, 0}, 1},
        {"chord 2^700, exactly a power of two", 0x1p700, {0x1p705, 0}, 1},
        {"x spanning almost every double, whose differences overflow",
         largest * 0.9,
         {-largest * 0.45, 0},
         1},
    };
    for (const Surfaces &profile : {naca_23112(), inclined_hand_made(), reflexed_open_trailing_edge()}) {
        // The profile at about unit chord, and its form as numbers of ordinary size give it.
        const auto unit = _normalize_for_dat_standard(profile.first, profile.second);
        const auto [unit_upper, unit_lower] = _normalize_for_dat_standard(unit.first, unit.second);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            const Surfaces scaled = transformed(unit, c.scale, 0, c.offset);
            const auto [upper, lower] = _normalize_for_dat_standard(scaled.first, scaled.second);
            EXPECT_TRUE(agree(upper, unit_upper, c.expected_factor));
            EXPECT_TRUE(agree(lower, unit_lower, c.expected_factor));
        }
    }
}

TEST(UnitChordForm, AProfileFarBelowTheShortestChordKeepsItsDigits) {
    // 2^-520 long: every point lies within the edge tolerance of both ends, so both edges sit at
    // the mean y, 0, and the chord counts as 1e-12. Each number is then scaled by
    // 2^-520 / 1e-24; the direct products, near 2^-1040, would be subnormal and lose 18 bits.
    const double size = 0x1p-520;
    const Points unit_upper = {{1, 0.1}, {0.5, 0.3}, {0, 0}};
    const Points unit_lower = {{0, 0}, {0.5, -0.3}, {1, -0.1}};
    auto scaled = [&](const Points &points) {
        Points out;
        for (const Point &p : points) {
            out.push_back({p.x * size, p.y * size});
        }
        return out;
    };
    const auto [upper, lower] = _normalize_for_dat_standard(scaled(unit_upper), scaled(unit_lower));
    const auto factor = static_cast<double>(static_cast<long double>(size) * size / 1e-24L);
    EXPECT_TRUE(agree(upper, unit_upper, factor));
    EXPECT_TRUE(agree(lower, unit_lower, factor));
}

TEST(StoredForm, EveryNormalisedProfileIsRecognisedThoughNormalisingAgainWouldMoveIt) {
    // The faults that the recognition prevents: normalised once more, these profiles move.
    for (const Surfaces &profile : {inclined_hand_made(), reflexed_open_trailing_edge()}) {
        const auto once = _normalize_for_dat_standard(profile.first, profile.second);
        const auto twice = _normalize_for_dat_standard(once.first, once.second);
        EXPECT_FALSE(bit_identical(once.first, twice.first) && bit_identical(once.second, twice.second));
        EXPECT_TRUE(_is_in_stored_form(once.first, once.second));
    }

    // Any size, turn and place, open trailing edges included.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> angle(-1.5, 1.5), exponent(-3, 6), offset(-1e3, 1e3);
    for (int trial = 0; trial < 300; ++trial) {
        const Surfaces base = trial % 3 == 0   ? naca_23112(5 + trial % 60)
                              : trial % 3 == 1 ? inclined_hand_made()
                                               : reflexed_open_trailing_edge();
        const double scale = std::pow(10.0, exponent(random));
        Surfaces profile =
            transformed(base, scale, angle(random), {offset(random) * scale, offset(random) * scale});
        if (trial % 4 == 0) {
            std::swap(profile.first, profile.second); // given upside down
        }
        const auto [upper, lower] = _normalize_for_dat_standard(profile.first, profile.second);
        EXPECT_TRUE(_is_in_stored_form(upper, lower)) << "trial " << trial << ", scale " << scale;
    }
}

TEST(StoredForm, ProfilesOffTheUnitChordAreNot) {
    const Surfaces unit = naca_23112();
    const auto [upper, lower] = _normalize_for_dat_standard(unit.first, unit.second);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *what;
        Surfaces profile;
    };
    const Case cases[] = {
        {"raw coordinates", naca_23112()},
        {"moved up by 0.01", transformed({upper, lower}, 1, 0, {0, 0.01})},
        {"turned by 2 degrees", transformed({upper, lower}, 1, 0.035, {0, 0})},
        {"chord 0.99", transformed({upper, lower}, 0.99, 0, {0, 0})},
        {"upside down", {lower, upper}},
        {"upper in rising x", {Points(upper.rbegin(), upper.rend()), lower}},
        {"a NaN", {upper, Points{{0, 0}, {0.5, nan}, {1, 0}}}},
        {"a single point", {Points{{0, 0}}, {}}},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(_is_in_stored_form(c.profile.first, c.profile.second)) << c.what;
    }
}
