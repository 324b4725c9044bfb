/*
 * Tests the chord-series limits, the series builders and the file-name helpers. The checks refuse
 * counts and chords outside the limits with a TemplateLimitError whose message echoes the
 * offending value, and the builders are expected to refuse before building any member. Series
 * documents pair each drawn variant with the chord shown for it, scaled by an optional calibration
 * factor or blended between two profiles. The name helpers reduce any profile name to a file-name
 * part of at most 120 bytes that cannot change the target folder.
 */
#include "template_jobs.h"

#include "geometry/blending.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace velmora;
using ::testing::HasSubstr;

namespace {

// Two minimal three-point profiles, upper surface from the trailing edge at x = 1 to the leading
// edge at x = 0 and lower back again; Thick differs only in its middle heights, so a blend shows
// in those points.
const AirfoilProfile kThin{
    1, "Thin", {{1.0, 0.0}, {0.5, 0.04}, {0.0, 0.0}}, {{0.0, 0.0}, {0.5, -0.02}, {1.0, 0.0}}};
const AirfoilProfile kThick{
    2, "Thick", {{1.0, 0.0}, {0.5, 0.1}, {0.0, 0.0}}, {{0.0, 0.0}, {0.5, -0.08}, {1.0, 0.0}}};

// The message of the refusal, or nothing when the check passes.
template <typename Check> std::optional<std::string> refusal_of(Check check) {
    // Only TemplateLimitError is caught; any other exception leaves the lambda and fails the test.
    try {
        check();
        return std::nullopt;
    } catch (const TemplateLimitError &error) {
        return std::string(error.what());
    }
}

} // namespace

TEST(TemplateLimits, CountsAndChordsUpToTheLimitsPassAndBeyondAreRefusedWithTheirValue) {
    const double inf = std::numeric_limits<double>::infinity();
    // The limits exercised are a count from 1 to 10000 and each chord above 0 and at most 10000
    // mm. Values past a limit are echoed, with 1e300 printed as 1e+300 and infinity as Infinity,
    // while NaN fails the positive-chord check instead of the upper bound.
    struct Case {
        long long count;
        double first;
        double last;
        std::optional<std::string> refusal;
    } cases[] = {
        {1, 0.01, 0.01, std::nullopt},
        {10'000, 10'000.0, 0.01, std::nullopt},
        {10'001, 100.0, 100.0, "Seria moze miec najwyzej 10000 profili (podano 10001)."},
        {1'000'000'000, 100.0, 100.0, "Seria moze miec najwyzej 10000 profili (podano 1000000000)."},
        {0, 100.0, 100.0, "Liczba profili musi byc co najmniej 1."},
        {3, 10'000.5, 100.0, "Cieciwa moze miec najwyzej 10000 mm (podano 10000.50 mm)."},
        {3, 100.0, 1e300, "Cieciwa moze miec najwyzej 10000 mm (podano 1e+300 mm)."},
        {3, 100.0, inf, "Cieciwa moze miec najwyzej 10000 mm (podano Infinity mm)."},
        {3, std::nan(""), 100.0, "Cieciwa musi byc wieksza od 0."},
        {3, 100.0, 0.0, "Cieciwa musi byc wieksza od 0."},
        // A series of one never draws its last chord.
        {1, 100.0, 1e300, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(refusal_of([&] {
                      check_chord_series({c.count, c.first, c.last});
                  }),
                  c.refusal)
            << c.count << " from " << c.first << " to " << c.last;
    }
    // The optional second argument raises the minimum count, here to 2.
    EXPECT_EQ(refusal_of([] {
                  check_chord_series({1, 100.0, 100.0}, 2);
              }),
              "Liczba profili musi byc co najmniej 2.");
}

// Each builder is expected to refuse a billion members before building any; a blended series is
// refused even for one member.
TEST(TemplateLimits, BuildersRefuseBeforeAllocatingTheSeries) {
    // Built, a billion members would exhaust memory; refused, they cost nothing.
    const ChordSeriesOptions huge{1'000'000'000, 100.0, 200.0};
    EXPECT_THROW(build_chord_series(huge), TemplateLimitError);
    EXPECT_THROW(build_profile_series(kThin, huge), TemplateLimitError);
    EXPECT_THROW(build_blended_series(kThin, kThick, huge), TemplateLimitError);
    EXPECT_THROW(build_blended_series(kThin, kThick, {1, 100.0, 100.0}), TemplateLimitError);
}

TEST(SeriesDocuments, OneProfileAtEveryChordDrawnCalibratedAndLabelledAsTyped) {
    // The third argument is a calibration factor: displayed chords 100, 150 and 200 mm are drawn
    // at 150, 225 and 300 mm, and exact equality holds because these products are exact in binary.
    const SeriesDocument document = build_profile_series(kThin, {3, 100.0, 200.0}, 1.5);
    EXPECT_EQ(document.title, "Thin - series");
    EXPECT_EQ(document.display_chords_mm, (std::vector<double>{100.0, 150.0, 200.0}));
    ASSERT_EQ(document.variants.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const TemplateVariant &variant = document.variants[i];
        EXPECT_EQ(variant.name, "Thin");
        EXPECT_EQ(variant.chord_mm, document.display_chords_mm[i] * 1.5);
        EXPECT_EQ(variant.upper.size(), kThin.upper.size());
    }
}

TEST(SeriesDocuments, AChordListIsDrawnInItsOwnOrderWithinTheLimits) {
    // Explicit chords keep their given order instead of being sorted; 120.5 × 2.0 = 241.0 exactly.
    const SeriesDocument document = build_profile_series_at(kThin, {150.0, 80.0, 120.5}, 2.0);
    EXPECT_EQ(document.title, "Thin - series");
    EXPECT_EQ(document.display_chords_mm, (std::vector<double>{150.0, 80.0, 120.5}));
    ASSERT_EQ(document.variants.size(), 3u);
    EXPECT_EQ(document.variants[2].chord_mm, 241.0);

    // A chord list obeys the same count and chord limits: an empty list, a negative chord and
    // 10001 entries are refused, while 10000 pass.
    EXPECT_EQ(refusal_of([] { check_chord_list({}); }), "Liczba profili musi byc co najmniej 1.");
    EXPECT_EQ(refusal_of([] { check_chord_list({100.0, -1.0}); }), "Cieciwa musi byc wieksza od 0.");
    EXPECT_EQ(refusal_of([] { check_chord_list(std::vector<double>(10'001, 100.0)); }),
              "Seria moze miec najwyzej 10000 profili (podano 10001).");
    EXPECT_EQ(refusal_of([] { check_chord_list(std::vector<double>(10'000, 100.0)); }), std::nullopt);
}

TEST(SeriesDocuments, TwoProfilesBlendFromTheFirstToTheLast) {
    // Five members run from 200 to 100 mm in 25 mm steps, with no factor, so drawn and displayed
    // chords match. Member k must equal the interpolation at fraction k / 4 (0, 0.25, 0.5, 0.75,
    // 1), compared at each surface's middle point.
    const SeriesDocument document = build_blended_series(kThin, kThick, {5, 200.0, 100.0});
    EXPECT_EQ(document.title, "Thin -> Thick series");
    EXPECT_EQ(document.display_chords_mm, (std::vector<double>{200.0, 175.0, 150.0, 125.0, 100.0}));
    ASSERT_EQ(document.variants.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        const TemplateVariant &member = document.variants[k];
        EXPECT_EQ(member.name, "Thin -> Thick");
        EXPECT_EQ(member.chord_mm, document.display_chords_mm[k]);
        const auto [upper, lower] = _interpolate_profiles(kThin, kThick, static_cast<double>(k) / 4.0);
        ASSERT_EQ(member.upper.size(), upper.size());
        EXPECT_EQ(member.upper[upper.size() / 2].y, upper[upper.size() / 2].y) << "member " << k;
        EXPECT_EQ(member.lower[lower.size() / 2].y, lower[lower.size() / 2].y) << "member " << k;
    }
}

// Separators, reserved and control characters become '_', leading dots are dropped, an empty or
// all-dot result becomes "profil", and the cut at 120 bytes never splits a multi-byte sequence.
// For "../../escape", the slashes give ".._.._escape", and dropping the leading dots leaves
// "_.._escape".
TEST(ProposedFileNames, ProfileNamesCannotSteerThePathOrItsLength) {
    struct Case {
        std::string name;
        std::string cleaned;
    } cases[] = {
        {"NACA 2412", "NACA 2412"},
        {"x/c y/c", "x_c y_c"},
        {"../../escape", "_.._escape"},
        {"..hidden", "hidden"},
        {"...", "profil"},
        {"", "profil"},
        {"a\\b<c>d:e\"f|g?h*i", "a_b_c_d_e_f_g_h_i"},
        {"line\nbreak\ttab\x7f"
         "del",
         "line_break_tab_del"},
        {std::string("nul\0byte", 8), "nul_byte"},
        {"Wing \xc5\xbc"
         "agiel",
         "Wing \xc5\xbc"
         "agiel"},
        {std::string(10'000, 'a'), std::string(120, 'a')},
        // A two-byte letter across the 120th byte is dropped whole.
        {std::string(119, 'a') + "\xc5\xbc"
                                 "b",
         std::string(119, 'a')},
        {std::string(118, 'a') + "\xc5\xbc"
                                 "b",
         std::string(118, 'a') + "\xc5\xbc"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(clean_file_name_part(c.name), c.cleaned) << c.name;
    }
}

TEST(ProposedFileNames, EachKindCleansEveryProfileNameItHolds) {
    // The chord is written with one decimal, so 99.96 rounds to 100.0.
    EXPECT_EQ(single_template_file_name("P1", 150.0, ".pdf"), "P1_150.0mm.pdf");
    EXPECT_EQ(single_template_file_name("a/b", 99.96, ".dxf"), "a_b_100.0mm.dxf");
    EXPECT_EQ(profile_series_file_name("P1", 7, ".dxf"), "P1_series_7.dxf");
    EXPECT_EQ(blended_series_file_name("../A", "B:C", 5, ".pdf"), "_A_to_B_C_5.pdf");
    EXPECT_EQ(dat_file_name("x/c y/c"), "x_c y_c.dat");
    const std::string long_name(10'000, 'n');
    // Each 10000-byte name is cut to 120 bytes; with "_to_" (4), "_10000" (6) and ".pdf" (4) the
    // whole name is 254 bytes.
    EXPECT_EQ(blended_series_file_name(long_name, long_name, 10'000, ".pdf").size(), 120u + 4 + 120 + 6 + 4);
}
