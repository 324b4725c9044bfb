/*
 * Checks the one-page compact PDF of a rib series against the ordinary two-to-a-page series. Each
 * test builds NACA 2412 variants from the test data file with calibrated chords and writes a PDF
 * into its own TempDir. It then inspects that PDF only through external tools: pdfinfo for the
 * page count and size, pdftotext for the labels, and qpdf's uncompressed form for the coordinates
 * of every stroked path. The helpers share no state with each other.
 */
#include "compact_pdf_export.h"

#include "dat_io.h"
#include "geometry/series.h"
#include "pdf_export.h"
#include "test_support.h"
#include "text/numbers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>

using namespace velmora;
using ::testing::HasSubstr;

namespace {

// The generators receive the typed chords scaled by this factor, while the labels still show the
// typed values; a typed 150 mm is drawn as about 154.64 mm.
constexpr double kFactor = 100.0 / 97.0;

// NACA 2412 at the typed chords times the calibration factor, as the PDF commands build them.
std::vector<TemplateVariant> calibrated(const std::vector<double> &typed) {
    // The file is read again on each call. Every variant gets the same surface lists and differs
    // only in its chord, so each outline's width depends on the chord alone.
    const DatFileContent dat = import_dat_file(test::data_path("airfoils/naca2412.dat"));
    std::vector<TemplateVariant> variants;
    for (double chord : typed) {
        variants.push_back({"NACA 2412", dat.upper, dat.lower, chord * kFactor});
    }
    return variants;
}

std::string output_of(const std::vector<std::string> &argv) {
    const test::CommandResult result = test::run_program(argv);
    // EXPECT rather than ASSERT, so the output is still returned after a failed tool run; the
    // tool's name tags the failure.
    EXPECT_EQ(result.exit_code, 0) << argv.front();
    return result.output;
}

int page_count(const std::filesystem::path &pdf) {
    std::smatch m;
    const std::string info = output_of({"pdfinfo", pdf.string()});
    // A missing Pages line gives -1, which fails the comparison instead of throwing from
    // std::stoi.
    return std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
}

// Every stroked path of the page's content as its list of points (move, line and curve ends).
std::vector<std::vector<Point>> stroked_paths(const std::filesystem::path &pdf, int page) {
    const std::filesystem::path qdf = pdf.string() + ".qdf";
    // QDF mode with object streams off writes each page's content stream uncompressed and marks it
    // with a "%% Contents for page N" comment, which is what the search below looks for.
    output_of({"qpdf", "--qdf", "--object-streams=disable", pdf.string(), qdf.string()});
    const std::string file = test::read_file(qdf);
    const std::size_t marker = file.find("%% Contents for page " + std::to_string(page) + "\n");
    // Adding seven skips the characters of "stream\n", so the content starts on the line after the
    // keyword.
    const std::size_t begin = file.find("stream\n", marker) + 7;
    std::istringstream content(file.substr(begin, file.find("endstream", begin) - begin));
    std::vector<std::vector<Point>> paths;
    std::vector<Point> current;
    std::string line;
    while (std::getline(content, line)) {
        std::istringstream words(line);
        // PDF content is postfix: the operands come first and the operator is the last token of
        // the line.
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        if (w.empty()) {
            continue;
        }
        const std::string &op = w.back();
        // A move or a line carries x and y. A curve carries six numbers and only its end point
        // (the fifth and sixth) is kept, so x_extent measures end points, not control points.
        if ((op == "m" || op == "l") && w.size() == 3) {
            current.push_back({std::stod(w[0]), std::stod(w[1])});
        } else if (op == "c" && w.size() == 7) {
            current.push_back({std::stod(w[4]), std::stod(w[5])});
        } else if (op == "S") {
            paths.push_back(current);
            current.clear();
        }
    }
    return paths;
}

double x_extent(const std::vector<Point> &points) {
    // The points must not be empty. The width is the largest x minus the smallest, so points at x
    // 10, 40 and 25 give 30.
    const auto [left, right] = std::minmax_element(points.begin(), points.end(),
                                                   [](const Point &a, const Point &b) { return a.x < b.x; });
    return right->x - left->x;
}

} // namespace

TEST(CompactPdf, SixRibsOnOnePageWithTheirLabelsAndOneCalibratedRuler) {
    test::TempDir dir;
    const std::vector<double> typed = _build_chord_series(150.0, 200.0, 6);
    const auto variants = calibrated(typed);
    const auto pdf = dir / "compact.pdf";
    // The return value is the number of pages written.
    EXPECT_EQ(generate_compact_series_pdf(pdf, variants, "NACA 2412 - series", typed), 1u);
    EXPECT_EQ(page_count(pdf), 1);
    // This is A4 in landscape: 297 x 210 mm at 72 pt per 25.4 mm.
    EXPECT_THAT(output_of({"pdfinfo", pdf.string()}), HasSubstr("841.89 x 595.276 pts"));

    // The two-to-a-page series of the same ribs takes five pages.
    generate_airfoil_variants_series_pdf(dir / "series.pdf", variants, "NACA 2412 - series", typed);
    EXPECT_EQ(page_count(dir / "series.pdf"), 5);

    const std::string text = output_of({"pdftotext", "-raw", pdf.string(), "-"});
    EXPECT_THAT(text, HasSubstr("NACA 2412 - series | strona 1/1"));
    for (std::size_t i = 0; i < typed.size(); ++i) {
        // Labels number the ribs from 1 and show the typed chord with two decimals, not the
        // calibrated one.
        EXPECT_THAT(text, HasSubstr("#" + std::to_string(i + 1) + " NACA 2412 | " +
                                    format_fixed(typed[i], 2) + " mm"));
    }
    // Exactly six hashes means no text other than the rib labels carries one.
    EXPECT_EQ(std::count(text.begin(), text.end(), '#'), 6);

    // One ruler, 100 mm x the factor, and each outline as wide as its calibrated chord.
    const auto paths = stroked_paths(pdf, 1);
    int rulers = 0;
    std::vector<double> chords_pt;
    for (const auto &path : paths) {
        // A ruler is a two-point horizontal stroke (its ends within 1e-3 pt in y) whose length
        // matches 100 mm times the factor within 0.01 pt; a ruler drawn at a plain 100 mm would
        // not count.
        if (path.size() == 2 && std::fabs(path[0].y - path[1].y) < 1e-3 &&
            std::fabs(x_extent(path) - mm_to_pt(100.0 * kFactor)) < 0.01) {
            ++rulers;
        }
        // More than ten points separates the airfoil outlines from rulers and other short strokes.
        if (path.size() > 10) {
            chords_pt.push_back(x_extent(path));
        }
    }
    EXPECT_EQ(rulers, 1);
    ASSERT_EQ(chords_pt.size(), 6u);
    // The sorted widths pair with the typed chords only because typed comes in ascending order.
    std::sort(chords_pt.begin(), chords_pt.end());
    for (std::size_t i = 0; i < typed.size(); ++i) {
        EXPECT_NEAR(chords_pt[i], mm_to_pt(typed[i] * kFactor), 0.01) << typed[i];
    }
}

TEST(CompactPdf, RibFeaturesDrawTheContourInsideTheThinOutline) {
    test::TempDir dir;
    CompactPdfOptions options;
    options.rib_features.le_stock_mm = 5.0;
    // Together the stocks remove 5 + 15 = 20 mm from each chord, which the contour check below
    // subtracts.
    options.rib_features.te_stock_mm = 15.0;
    options.rib_features.spars.push_back({25.0, true, 6.0, 6.0, RibFace::Top});
    const std::vector<double> typed = _build_chord_series(150.0, 200.0, 4);
    const auto pdf = dir / "ribs.pdf";
    EXPECT_EQ(generate_compact_series_pdf(pdf, calibrated(typed), "t", typed, options), 1u);
    // Each contour is its chord less both stocks; each outline is the whole chord.
    int contours = 0, outlines = 0;
    for (const auto &path : stroked_paths(pdf, 1)) {
        for (const double chord : typed) {
            // Each path is compared against every chord. Contours are counted whatever their point
            // count, but outlines only when they have more than ten points.
            contours += std::fabs(x_extent(path) - mm_to_pt(chord * kFactor - 20.0)) < 0.01;
            outlines += path.size() > 10 && std::fabs(x_extent(path) - mm_to_pt(chord * kFactor)) < 0.01;
        }
    }
    EXPECT_EQ(contours, 4);
    EXPECT_EQ(outlines, 4);
}

TEST(CompactPdf, PaperSizesAndTemplatesTooLargeForThePage) {
    test::TempDir dir;
    const auto pdf = dir / "big.pdf";
    // The earlier content is known, so the check after the failure shows that a layout error
    // leaves the existing file untouched.
    test::write_file(pdf, "old");
    // Calibrated, 280 mm becomes 280 x 100 / 97 = 288.66 mm, the chord the message reports for rib
    // #2.
    const std::vector<double> typed = {150.0, 280.0};
    try {
        generate_compact_series_pdf(pdf, calibrated(typed), "t", typed);
        FAIL() << "no error";
    } catch (const SheetLayoutError &error) {
        EXPECT_THAT(error.what(),
                    HasSubstr("Profil #2 (NACA 2412, cieciwa 288.66 mm) nie miesci sie na stronie A4 "
                              "(pole 273 x 179 mm) z odstepem 3 mm: jest za dlugi o 21.66 mm."));
    }
    EXPECT_EQ(test::read_file(pdf), "old");

    CompactPdfOptions a3;
    a3.paper = "a3";
    // The same two ribs fit on one A3 page, which is 1190.55 x 841.89 pt in landscape.
    EXPECT_EQ(generate_compact_series_pdf(pdf, calibrated(typed), "t", typed, a3), 1u);
    EXPECT_THAT(output_of({"pdfinfo", pdf.string()}), HasSubstr("1190.55 x 841.89 pts"));

    CompactPdfOptions unknown;
    unknown.paper = "B5";
    // Paper names match regardless of case, as "a3" and "LETTER" show, but a name missing from the
    // table throws.
    EXPECT_THROW(generate_compact_series_pdf(pdf, calibrated(typed), "t", typed, unknown), SheetLayoutError);
    EXPECT_EQ(find_paper_size("LETTER")->width_mm, 215.9);
}
