// The rib in the PDF and DXF templates, read back by the tools a builder's other programs use:
// poppler and qpdf for the PDF, ezdxf for the DXF.
#include "dat_io.h"
#include "dxf_export.h"
#include "pdf_export.h"
#include "rib_fixtures.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace velmora;
using ::testing::HasSubstr;

namespace {

constexpr double kPt = 72.0 / 25.4;

using test::d_box;

class RibTemplates : public ::testing::Test {
protected:
    test::TempDir dir;
    DatFileContent naca = import_dat_file(test::data_path("airfoils/naca2412.dat"));
};

std::string run_output(const std::vector<std::string> &argv) {
    const test::CommandResult result = test::run_program(argv);
    EXPECT_EQ(result.exit_code, 0) << argv.front();
    return result.output;
}

// The first page's content stream, uncompressed.
std::string page_content(const std::filesystem::path &pdf) {
    const std::filesystem::path qdf = pdf.string() + ".qdf";
    run_output({"qpdf", "--qdf", "--object-streams=disable", pdf.string(), qdf.string()});
    const std::string file = test::read_file(qdf);
    const std::size_t begin = file.find("stream\n", file.find("%% Contents for page 1\n")) + 7;
    return file.substr(begin, file.find("endstream", begin) - begin);
}

struct Path {
    std::string style; // the stroke colour and width set before it
    std::vector<Point> points;
    std::string painted; // the operator that paints it
};

// Every path of the content with the stroke style it is painted in.
std::vector<Path> paths_in(const std::string &content) {
    std::vector<Path> paths;
    std::string colour, width;
    Path current;
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string word; words >> word;) {
            tokens.push_back(word);
        }
        if (tokens.empty()) {
            continue;
        }
        const std::string &op = tokens.back();
        if (op == "RG") {
            colour = line;
        } else if (op == "w") {
            width = line;
        } else if (op == "m" || op == "l" || op == "c") {
            current.points.push_back(
                {std::stod(tokens[tokens.size() - 3]), std::stod(tokens[tokens.size() - 2])});
        } else if (op == "S" || op == "s") {
            current.style = colour + " / " + width;
            current.painted = op;
            paths.push_back(current);
            current = {};
        }
    }
    return paths;
}

} // namespace

TEST_F(RibTemplates, PdfDrawsTheRibSolidOverTheGreyOutlineTrueToTheTypedChord) {
    const auto pdf = dir / "rib.pdf";
    // Printed through a calibration of 97 / 100: drawn at 185.567 mm for the 180 mm typed.
    const double factor = 100.0 / 97.0;
    generate_airfoil_template_pdf(pdf, naca.name, naca.upper, naca.lower, 180.0 * factor, 180.0, d_box());

    const std::string text = run_output({"pdftotext", "-layout", pdf.string(), "-"});
    EXPECT_THAT(text, HasSubstr("Profil: NACA 2412 | Cieciwa: 180.00 mm | zebro: poszycie 1.5/1.5 mm 0-30 %, "
                                "2 dzwigary, listwy 5/15 mm"));

    const std::vector<Path> paths = paths_in(page_content(pdf));
    ASSERT_GE(paths.size(), 3u);
    // The outline's curve, then (its trailing edge being open) the straight join that closes it.
    const Path &outline = paths[paths.size() - 3];
    const Path &rib = paths.back();
    EXPECT_EQ(outline.style, "0.7 0.7 0.7 RG / 0.4 w");
    EXPECT_EQ(paths[paths.size() - 2].style, "0.7 0.7 0.7 RG / 0.4 w");
    EXPECT_EQ(rib.style, "0.1 0.1 0.1 RG / 1 w");
    EXPECT_EQ(rib.painted, "s") << "the rib is one closed path";

    // The rib runs from 5 mm behind the leading edge to 15 mm before the trailing edge, in true
    // millimetres scaled with the drawing like the outline.
    const auto x_extent = [](const Path &path) {
        const auto [left, right] = std::minmax_element(
            path.points.begin(), path.points.end(), [](const Point &a, const Point &b) { return a.x < b.x; });
        return std::pair{left->x, right->x};
    };
    const auto [outline_left, outline_right] = x_extent(outline);
    const auto [rib_left, rib_right] = x_extent(rib);
    EXPECT_NEAR(outline_right - outline_left, 180.0 * factor * kPt, 0.01 * kPt);
    EXPECT_NEAR(rib_left - outline_left, 5.0 * factor * kPt, 0.01 * kPt);
    EXPECT_NEAR(outline_right - rib_right, 15.0 * factor * kPt, 0.01 * kPt);
}

TEST_F(RibTemplates, SeriesRefuseAMemberWhoseRibCannotBeCutAndWriteNothing) {
    // 30 mm of stock leave nothing of the 25 mm member.
    RibFeatures features;
    features.le_stock_mm = 10.0;
    features.te_stock_mm = 20.0;
    const std::string rib_message =
        "Listwa natarcia (10 mm) i listwa splywu (20 mm) nie zostawiaja zebra przy cieciwie 25.00 mm.";
    const auto pdf = dir / "series.pdf";
    const auto dxf = dir / "series.dxf";
    test::write_file(pdf, "old");
    try {
        generate_airfoil_series_pdf(pdf, naca.name, naca.upper, naca.lower, {100.0, 25.0}, std::nullopt,
                                    features);
        ADD_FAILURE() << "no PDF error";
    } catch (const PdfGenerationError &error) {
        EXPECT_EQ(error.what(), "Profil #2: " + rib_message);
    }
    try {
        generate_airfoil_series_dxf(dxf, naca.name, naca.upper, naca.lower, {100.0, 25.0}, features);
        ADD_FAILURE() << "no DXF error";
    } catch (const DxfGenerationError &error) {
        EXPECT_EQ(error.what(), "Profil 2: " + rib_message);
    }
    // One profile alone: the message as the rib gives it.
    EXPECT_THROW(
        {
            try {
                generate_airfoil_template_dxf(dxf, naca.name, naca.upper, naca.lower, 25.0, features);
            } catch (const DxfGenerationError &error) {
                EXPECT_EQ(error.what(), rib_message);
                throw;
            }
        },
        DxfGenerationError);
    EXPECT_EQ(test::read_file(pdf), "old");
    EXPECT_FALSE(std::filesystem::exists(dxf));
}

TEST_F(RibTemplates, DxfHasTheRibAndTheSparsOnTheirOwnLayers) {
    if (!test::program_available("/usr/bin/python3")) {
        GTEST_SKIP() << "no /usr/bin/python3";
    }
    const auto dxf = dir / "ribs.dxf";
    generate_airfoil_series_dxf(dxf, naca.name, naca.upper, naca.lower, {200.0, 150.0}, d_box());

    // For each entity in file order: its type, layer, whether closed, and its x extent.
    const std::string script = R"py(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    t = e.dxftype()
    if t == "POLYLINE":
        xs = [v.dxf.location.x for v in e.vertices]
        print(t, e.dxf.layer, int(e.is_closed), "%.3f %.3f" % (min(xs), max(xs)))
    elif t == "LINE":
        print(t, e.dxf.layer, "%.3f %.3f %.1f" % (e.dxf.start.x, e.dxf.end.x, e.dxf.end.y - e.dxf.start.y))
    else:
        print(t, e.dxf.layer)
)py";
    const auto script_file = dir / "read.py";
    test::write_file(script_file, script);
    const std::string output = run_output({"/usr/bin/python3", script_file.string(), dxf.string()});
    // Each spar's centre line runs from the notch's floor to the airfoil's face: 6 mm of notch
    // and 1.5 mm of sheeting (the faces are nearly level at 25 %).
    EXPECT_EQ(output, "TEXT LABELS\n"
                      "POLYLINE AIRFOIL 1 0.000 200.000\n"
                      "POLYLINE ZEBRO 1 5.000 185.000\n"
                      "LINE DZWIGAR 50.000 50.000 7.5\n"
                      "LINE DZWIGAR 50.000 50.000 -7.5\n"
                      "TEXT LABELS\n"
                      "POLYLINE AIRFOIL 1 0.000 150.000\n"
                      "POLYLINE ZEBRO 1 5.000 135.000\n"
                      "LINE DZWIGAR 37.500 37.500 7.5\n"
                      "LINE DZWIGAR 37.500 37.500 -7.5\n");
}
