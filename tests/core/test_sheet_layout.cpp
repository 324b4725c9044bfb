/*
 * Tests laying out ribs on sheets: how labels shrink to fit, what each placed rib keeps, file
 * names for a series of sheets, and the cut made by rib features. Helpers build Clark Y variants
 * and test each label's box against the rib outline with an even-odd point-in-polygon test.
 */
#include "sheet_layout.h"

#include "dat_io.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using ::testing::ElementsAre;

namespace {

// The airfoil data file is read again on every call.
TemplateVariant clark_y(double chord, const std::string &name = "Clark Y") {
    const DatFileContent dat = import_dat_file(test::data_path("airfoils/clarky_noheader.dat"));
    return {name, dat.upper, dat.lower, chord};
}

SheetLayoutOptions sheet_options(double width, double length) {
    SheetLayoutOptions options;
    options.sheet_width_mm = width;
    options.sheet_length_mm = length;
    return options;
}

// A ray from (x, y) to the right flips the result at each edge it crosses. Only edges straddling y
// pass the first test, so the division never sees equal y values. j starts at the last vertex so
// the closing edge is tested too.
bool inside(const std::vector<Point> &polygon, double x, double y) {
    bool in = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point &a = polygon[i], &b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
            in = !in;
        }
    }
    return in;
}

// The label's text box, as wide as Helvetica sets it, lies inside the outline: its corners and
// the middles of its long sides are inside, and no point of the outline is inside the box.
void expect_label_inside(const SheetRib &rib, const LabelPlacement &label, const LabelStyle &style) {
    // Half the label width is the Helvetica em width times width_factor times the em size. For
    // example, 10 em at factor 1 and 4 mm gives 20 mm.
    const double half = helvetica_width_em(label.text) * style.width_factor * label.em_mm / 2.0;
    const double left = label.baseline_centre.x - half, right = label.baseline_centre.x + half;
    // The box spans from descent below the baseline to ascent above it, both in ems.
    const double bottom = label.baseline_centre.y - style.descent_em * label.em_mm;
    const double top = label.baseline_centre.y + style.ascent_em * label.em_mm;
    for (const double x : {left, (left + right) / 2.0, right}) {
        for (const double y : {bottom, top}) {
            EXPECT_TRUE(inside(rib.outline, x, y)) << label.text << " at " << x << ", " << y;
        }
    }
    // The corners and midpoints can all be inside while a thin outline tip pokes into the box, so
    // no outline vertex may lie strictly inside it.
    for (const Point &p : rib.outline) {
        EXPECT_FALSE(p.x > left && p.x < right && p.y > bottom && p.y < top) << label.text;
    }
}

} // namespace

TEST(SheetLayout, LabelsShortenToFitInsideTheirRib) {
    const LabelStyle style{4.0, 1.5, 0.5, 1.15, 0.75, 0.25};
    const struct {
        double chord;
        std::string text;
        bool inside;
    } cases[] = {
        {250.0, "#1 Clark Y | 250.00 mm", true}, // the whole label at 4 mm
        {40.0, "#1 Clark Y | 40.00 mm", true},   // smaller
        {30.0, "#1 | 30.00 mm", true},           // no room for the name
        {25.0, "#1", true},                      // the number alone
        {15.0, "#1", false},                     // nothing fits: the number, small, at the thickest
    };
    // Shortening goes in order: the full label, then a smaller size, then without the name, then
    // the number alone. When even that fails, inside is false and the size is the smallest.
    for (const auto &c : cases) {
        const SheetLayout layout = lay_out_on_sheets({clark_y(c.chord)}, {});
        const SheetRib &rib = layout.sheets.at(0).at(0);
        const LabelPlacement label = rib_label(rib, style);
        EXPECT_EQ(label.text, c.text) << c.chord;
        EXPECT_EQ(label.inside, c.inside) << c.chord;
        if (label.inside) {
            EXPECT_GE(label.em_mm, style.smallest_em_mm);
            EXPECT_LE(label.em_mm, style.largest_em_mm);
            expect_label_inside(rib, label, style);
        } else {
            EXPECT_EQ(label.em_mm, style.smallest_em_mm);
        }
    }
    const SheetLayout big = lay_out_on_sheets({clark_y(250.0)}, {});
    // At 250 mm the full label fits at the largest size, 4 mm.
    EXPECT_EQ(rib_label(big.sheets[0][0], style).em_mm, 4.0);
}

TEST(SheetLayout, RibsKeepTheirIndexNameChordsAndChordLine) {
    // Six ribs on narrow sheets, so that some are turned; labels show the chords given for them.
    std::vector<TemplateVariant> variants;
    std::vector<double> typed;
    for (int i = 0; i < 6; ++i) {
        variants.push_back(clark_y(200.0, "R" + std::to_string(i)));
        // Typed chords of 194 differ from the drawn 200, so the test can tell label_chord_mm from
        // chord_mm.
        typed.push_back(194.0);
    }
    const SheetLayout layout = lay_out_on_sheets(variants, sheet_options(80.0, 220.0), typed);
    std::vector<bool> seen(6, false);
    bool any_turned = false;
    for (const auto &sheet : layout.sheets) {
        for (const SheetRib &rib : sheet) {
            seen.at(rib.index) = true;
            EXPECT_EQ(rib.name, "R" + std::to_string(rib.index));
            EXPECT_EQ(rib.chord_mm, 200.0);
            EXPECT_EQ(rib.label_chord_mm, 194.0);
            any_turned = any_turned || rib.rotated;
            // The chord line runs through the leading and trailing edges of a stored profile.
            ASSERT_TRUE(rib.chord_line_y.has_value());
            const auto [left, right] =
                std::minmax_element(rib.outline.begin(), rib.outline.end(),
                                    [](const Point &a, const Point &b) { return a.x < b.x; });
            // A turned rib has its leading edge at the highest x instead of the lowest.
            const Point &leading_edge = rib.rotated ? *right : *left;
            EXPECT_NEAR(leading_edge.y, *rib.chord_line_y, 1e-9);
        }
    }
    EXPECT_THAT(seen, ::testing::Each(true));
    EXPECT_TRUE(any_turned);
    // One typed chord for six variants is refused.
    EXPECT_THROW(lay_out_on_sheets(variants, {}, std::vector<double>{200.0}), SheetLayoutError);
}

TEST(SheetLayout, FilesOfASeriesOfSheets) {
    EXPECT_THAT(sheet_file_paths("/a/ribs.svg", 1), ElementsAre("/a/ribs.svg"));
    EXPECT_THAT(sheet_file_paths("/a/ribs.svg", 3),
                ElementsAre("/a/ribs_1.svg", "/a/ribs_2.svg", "/a/ribs_3.svg"));
    // The suffix goes before the last extension only. A name without an extension just gets the
    // suffix appended.
    EXPECT_THAT(sheet_file_paths("ribs.v2.dxf", 2), ElementsAre("ribs.v2_1.dxf", "ribs.v2_2.dxf"));
    EXPECT_THAT(sheet_file_paths("/a/ribs", 2), ElementsAre("/a/ribs_1", "/a/ribs_2"));
}

TEST(SheetLayout, RibFeaturesCutEveryPartAndKeepTheOutlineForPaper) {
    RibFeatures features;
    features.le_stock_mm = 5.0;
    features.te_stock_mm = 15.0;
    features.top_sheeting = {1.5, 0.0, 30.0};
    features.spars.push_back({25.0, true, 6.0, 6.0, RibFace::Top});
    std::vector<TemplateVariant> variants = {clark_y(200.0), clark_y(180.0), clark_y(160.0)};
    // Each layout is run once without and once with the paper outline kept.
    for (const bool paper : {false, true}) {
        SheetLayoutOptions options = sheet_options(100.0, 300.0);
        options.rib_features = features;
        options.keep_airfoil_outline = paper;
        const SheetLayout layout = lay_out_on_sheets(variants, options);
        for (const auto &sheet : layout.sheets) {
            for (const SheetRib &rib : sheet) {
                const auto [left, right] =
                    std::minmax_element(rib.outline.begin(), rib.outline.end(),
                                        [](const Point &a, const Point &b) { return a.x < b.x; });
                // The cut rib is the chord less 5 + 15 mm of stock; for example, 200 mm gives 180
                // mm.
                EXPECT_NEAR(right->x - left->x, rib.chord_mm - 20.0, 1e-3);
                ASSERT_EQ(rib.spar_marks.size(), 1u);
                EXPECT_EQ(rib.airfoil_outline.empty(), !paper);
                if (paper) {
                    // The contour lies within the outline it was cut from, moved with it.
                    const auto [low, high] =
                        std::minmax_element(rib.outline.begin(), rib.outline.end(),
                                            [](const Point &a, const Point &b) { return a.y < b.y; });
                    const auto [a_low, a_high] =
                        std::minmax_element(rib.airfoil_outline.begin(), rib.airfoil_outline.end(),
                                            [](const Point &a, const Point &b) { return a.y < b.y; });
                    EXPECT_GE(low->y, a_low->y - 1e-3); // the rib is exact to 0.1 micrometre
                    EXPECT_LE(high->y, a_high->y + 1e-3);
                    const auto [a_left, a_right] =
                        std::minmax_element(rib.airfoil_outline.begin(), rib.airfoil_outline.end(),
                                            [](const Point &a, const Point &b) { return a.x < b.x; });
                    // The kept outline still spans the full chord.
                    EXPECT_NEAR(a_right->x - a_left->x, rib.chord_mm, 1e-9);
                    // The rib starts 5 mm inside the outline's left edge. When turned it starts 15
                    // mm inside, as the trailing edge is then on the left.
                    EXPECT_NEAR(left->x - a_left->x, rib.rotated ? 15.0 : 5.0, 1e-3);
                }
            }
        }
    }
    // 250 mm of stock exceeds every chord, the largest being 200 mm, so the layout is refused.
    features.le_stock_mm = 150.0;
    features.te_stock_mm = 100.0;
    SheetLayoutOptions options = sheet_options(100.0, 300.0);
    options.rib_features = features;
    EXPECT_THROW(lay_out_on_sheets(variants, options), SheetLayoutError);
}
