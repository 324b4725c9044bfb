/*
 * Tests nested DXF sheet output by reading each file back through ezdxf with a Python helper
 * script. panel builds a linear chord series of Clark Y variants. read_with_ezdxf turns the
 * script's lines into polylines with bounding boxes, texts, and other facts. The tests check the
 * sheet frame, the margins, layers, per-sheet file names, and Windows-1250 text.
 */
#include "sheet_dxf_export.h"

#include "dat_io.h"
#include "geometry/series.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Every variant shares the one airfoil read from the data file; only the chord differs, taken from
// _build_chord_series.
std::vector<TemplateVariant> panel(long long count, double first, double last) {
    const DatFileContent dat = import_dat_file(test::data_path("airfoils/clarky_noheader.dat"));
    std::vector<TemplateVariant> variants;
    for (double chord : _build_chord_series(first, last, count)) {
        variants.push_back({"Clark Y", dat.upper, dat.lower, chord});
    }
    return variants;
}

struct Polyline {
    std::string layer;
    bool closed = false;
    // Extremes start at plus or minus 1e300 so the first vertex read replaces them.
    double min_x = 1e300, max_x = -1e300, min_y = 1e300, max_y = -1e300;
};

struct SeenDrawing {
    std::vector<std::string> facts; // every line that is not a vertex
    std::vector<Polyline> polylines;
    std::vector<std::string> texts; // "LAYER: text"
};

// The drawing as ezdxf reads it.
SeenDrawing read_with_ezdxf(const std::filesystem::path &dxf) {
    // Needs /usr/bin/python3 with ezdxf. A failed run is reported, but its output is still parsed.
    const auto result = test::run_program(
        {"/usr/bin/python3", test::data_path("dxf/describe_dxf.py").string(), dxf.string()});
    EXPECT_EQ(result.exit_code, 0) << "ezdxf could not read " << dxf;
    SeenDrawing seen;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "POLYLINE") {
            Polyline p;
            std::string word;
            // After the layer, one word is skipped and the next is taken as the closed flag, which
            // is "True" when closed.
            words >> p.layer >> word >> word;
            p.closed = word == "True";
            seen.polylines.push_back(p);
        } else if (first == "TEXT") {
            std::string layer;
            words >> layer;
            // A text is kept as its layer plus everything after the first ": " of the line.
            seen.texts.push_back(layer + ": " + line.substr(line.find(": ") + 2));
        } else if (!line.empty() && line[0] == ' ' && !seen.polylines.empty()) {
            Polyline &p = seen.polylines.back();
            const double x = std::stod(first);
            double y = 0.0;
            words >> y;
            p.min_x = std::min(p.min_x, x);
            p.max_x = std::max(p.max_x, x);
            p.min_y = std::min(p.min_y, y);
            p.max_y = std::max(p.max_y, y);
            continue;
        }
        if (first != "POLYLINE" && first != "TEXT") {
            seen.facts.push_back(line);
        }
    }
    return seen;
}

} // namespace

TEST(SheetDxf, ATenRibPanelOnOneSheetAsEzdxfReadsIt) {
    test::TempDir dir;
    const auto variants = panel(10, 200.0, 150.0);
    const auto files = generate_nested_dxf(dir / "panel.dxf", variants, "Clark Y - series");
    ASSERT_THAT(files, ElementsAre(dir / "panel.dxf"));
    const SeenDrawing seen = read_with_ezdxf(files[0]);
    // AC1009 is the DXF R12 version, and insunits 4 means millimetres.
    EXPECT_THAT(seen.facts, ElementsAre("version AC1009", "insunits 4"));

    // One frame plus ten outlines means all ten ribs fit on a single 1000 by 100 sheet.
    ASSERT_EQ(seen.polylines.size(), 11u);
    EXPECT_EQ(seen.polylines[0].layer, "ARKUSZ");
    EXPECT_DOUBLE_EQ(seen.polylines[0].max_x, 1000.0);
    EXPECT_DOUBLE_EQ(seen.polylines[0].max_y, 100.0);
    std::vector<double> chords;
    for (std::size_t i = 1; i < seen.polylines.size(); ++i) {
        const Polyline &p = seen.polylines[i];
        EXPECT_EQ(p.layer, "AIRFOIL");
        EXPECT_TRUE(p.closed);
        // Every outline keeps at least 3 mm from each sheet edge.
        EXPECT_GE(p.min_x, 3.0 - 1e-6);
        EXPECT_GE(p.min_y, 3.0 - 1e-6);
        EXPECT_LE(p.max_x, 997.0 + 1e-6);
        EXPECT_LE(p.max_y, 97.0 + 1e-6);
        chords.push_back(p.max_x - p.min_x);
    }
    std::sort(chords.begin(), chords.end());
    for (std::size_t i = 0; i < variants.size(); ++i) {
        // After sorting, the widths must run from 150 to 200 mm in nine equal steps; for example,
        // i = 9 gives 200.
        EXPECT_NEAR(chords[i], 150.0 + 50.0 * i / 9.0, 1e-5);
    }
    ASSERT_EQ(seen.texts.size(), 10u);
    EXPECT_THAT(seen.texts, ::testing::Contains("LABELS: #1 Clark Y | 200.00 mm"));
}

TEST(SheetDxf, RibsCutWithFeaturesGoOnTheirOwnLayerAndSheetsAreNumbered) {
    test::TempDir dir;
    SheetLayoutOptions options;
    options.sheet_width_mm = 60.0;
    options.sheet_length_mm = 450.0;
    // A trailing-edge stock alone is enough to put the ribs on ZEBRO instead of AIRFOIL.
    options.rib_features.te_stock_mm = 15.0;
    const auto files = generate_nested_dxf(dir / "ribs.dxf", panel(8, 200.0, 150.0), "t", options);
    // A 60 by 450 sheet cannot hold all eight ribs, so more than one file is written.
    ASSERT_GT(files.size(), 1u);
    std::size_t ribs = 0;
    for (std::size_t k = 0; k < files.size(); ++k) {
        // With several sheets, each file name gets a suffix _k, counting from 1.
        EXPECT_EQ(files[k].filename(), "ribs_" + std::to_string(k + 1) + ".dxf");
        const SeenDrawing seen = read_with_ezdxf(files[k]);
        for (const Polyline &p : seen.polylines) {
            ribs += p.layer == "ZEBRO";
            EXPECT_TRUE(p.layer == "ZEBRO" || p.layer == "ARKUSZ") << p.layer;
        }
    }
    EXPECT_EQ(ribs, 8u);
    // The title carries the sheet number over the total; it is checked on the first sheet.
    EXPECT_THAT(test::read_file(files[0]), HasSubstr("t | arkusz 1/" + std::to_string(files.size())));
}

TEST(SheetDxf, PolishNamesAreWrittenInTheirCodePageAndReadBack) {
    test::TempDir dir;
    std::vector<TemplateVariant> variants = panel(2, 200.0, 150.0);
    for (TemplateVariant &variant : variants) {
        variant.name = "Żebro łączące";
    }
    const auto files = generate_nested_dxf(dir / "pl.dxf", variants, "Skrzydło - series");
    ASSERT_EQ(files.size(), 1u);
    const auto seen = test::run_program(
        {"/usr/bin/python3", test::data_path("dxf/describe_dxf.py").string(), "--texts", files[0].string()});
    EXPECT_EQ(seen.exit_code, 0);
    // The header names code page ANSI_1250, and the Polish title reads back unchanged.
    EXPECT_THAT(seen.output, HasSubstr("codepage ANSI_1250\ntitle Skrzydło - series\n"));
    EXPECT_THAT(seen.output, HasSubstr("text #1 Żebro łączące | 200.00 mm\n"));
}
