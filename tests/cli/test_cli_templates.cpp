// velmora-cli's templates as a process: a list of chords, which the window has no prompt for,
// read back by real readers (pdftotext for the labels, ezdxf for the drawn chords), the print
// calibration applied to PDF only, a document written whole to standard output, the rib's
// features as typed, and the files of a series nested on sheets.
#include "calibration.h"
#include "cli_fixture.h"
#include "pdf_export.h"
#include "tiled_pdf_export.h"

#include <gmock/gmock.h>
#include <pugixml.hpp>

#include <algorithm>
#include <set>

#include <cmath>

using namespace velmora;
using namespace velmora::test;
using ::testing::ElementsAre;

namespace {

// The text of every line a program prints, which must succeed.
std::vector<std::string> program_lines(const std::vector<std::string> &argv) {
    const auto result = run_program(argv);
    EXPECT_EQ(result.exit_code, 0) << argv.front();
    return lines_of(result.output);
}

// The x extent of every polyline, as ezdxf reads the file.
std::vector<double> dxf_widths(const std::filesystem::path &dxf) {
    std::vector<double> widths;
    double min_x = 0.0, max_x = 0.0;
    for (const auto &line :
         program_lines({"/usr/bin/python3", data_path("dxf/describe_dxf.py").string(), dxf.string()})) {
        if (line.rfind("POLYLINE ", 0) == 0) {
            widths.push_back(0.0);
            min_x = 1e300;
            max_x = -1e300;
        } else if (line.rfind("  ", 0) == 0 && !widths.empty()) {
            const double x = std::stod(line.substr(2));
            min_x = std::min(min_x, x);
            max_x = std::max(max_x, x);
            widths.back() = max_x - min_x;
        }
    }
    return widths;
}

class CliTemplates : public CliTest {};

TEST_F(CliTemplates, AChordListIsDrawnAtEveryChordTypedCalibratedForPdfOnly) {
    store("P1");
    write_calibration_factor(calibration, 1.25);

    ASSERT_TRUE(succeeded(cli({"pdf", "P1", "--chords", "80, 120.5,160", "-o", "list.pdf"})));
    std::vector<std::string> labels;
    for (const auto &line : program_lines({"pdftotext", (dir / "list.pdf").string(), "-"})) {
        if (line.find("Profil: ") != std::string::npos) {
            labels.push_back(line);
        }
    }
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_THAT(labels[0], ::testing::HasSubstr("80.00 mm"));
    EXPECT_THAT(labels[1], ::testing::HasSubstr("120.50 mm"));
    EXPECT_THAT(labels[2], ::testing::HasSubstr("160.00 mm"));
    // Drawn at the chords times the factor: the series writer given those chords draws the same.
    generate_airfoil_series_pdf(dir / "expected.pdf", "P1", kSymmetricUpper, kSymmetricLower,
                                {100, 150.625, 200}, std::vector<double>{80, 120.5, 160});
    EXPECT_EQ(read_file(dir / "list.pdf"), read_file(dir / "expected.pdf"));

    ASSERT_TRUE(succeeded(cli({"dxf", "P1", "--chords", "80,120.5,160", "-o", "list.dxf"})));
    const auto widths = dxf_widths(dir / "list.dxf");
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_NEAR(widths[0], 80.0, 1e-6);
    EXPECT_NEAR(widths[1], 120.5, 1e-6);
    EXPECT_NEAR(widths[2], 160.0, 1e-6);
}

TEST_F(CliTemplates, StandardOutputGetsTheWholeDocumentAndNothingElse) {
    store("P1");
    for (const std::string format : {"pdf", "dxf"}) {
        SCOPED_TRACE(format);
        const std::string file = "one." + format;
        ASSERT_TRUE(succeeded(cli({format, "P1", "--series", "2", "100", "150", "-o", file})));
        const auto piped = cli({format, "P1", "--series", "2", "100", "150", "-o", "-"});
        ASSERT_TRUE(succeeded(piped));
        EXPECT_EQ(piped.out, read_file(dir / file));
    }
    const auto blended =
        cli({"blend", "P1", "P1", "--count", "2", "--first", "100", "--last", "150", "--dxf", "-"});
    ASSERT_TRUE(succeeded(blended));
    EXPECT_EQ(blended.out.rfind("0\nSECTION\n", 0), 0u) << "a DXF document from its first line";
    EXPECT_THAT(list_directory(dir.path()), ElementsAre("library.sqlite", "one.dxf", "one.pdf"));
}

TEST_F(CliTemplates, RibFeaturesReachTheWritersAsTyped) {
    store("P1");
    write_calibration_factor(calibration, 1.25);
    ASSERT_TRUE(succeeded(
        cli({"pdf", "P1", "--chord", "200", "-o", "rib.pdf", "--sheeting-top", "1,5:0-30", "--spar",
             "25%:6x4:top", "--spar", "120:5x3mm:bottom", "--le-stock", "5mm", "--te-stock", "12.5"})));
    RibFeatures features;
    features.top_sheeting = {1.5, 0.0, 30.0};
    features.spars = {{25.0, true, 6.0, 4.0, RibFace::Top}, {120.0, false, 5.0, 3.0, RibFace::Bottom}};
    features.le_stock_mm = 5.0;
    features.te_stock_mm = 12.5;
    generate_airfoil_template_pdf(dir / "expected.pdf", "P1", kSymmetricUpper, kSymmetricLower, 250.0, 200.0,
                                  features);
    EXPECT_EQ(read_file(dir / "rib.pdf"), read_file(dir / "expected.pdf"));
}

// The ribs' group ids ("rib-7-P1") of an SVG sheet, after checking it is a sheet of that size.
std::vector<std::string> svg_rib_ids(const std::filesystem::path &file, const std::string &width_mm,
                                     const std::string &length_mm) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(file.c_str())) << file;
    const pugi::xml_node svg = doc.child("svg");
    EXPECT_EQ(std::string(svg.attribute("width").value()), length_mm + "mm");
    EXPECT_EQ(std::string(svg.attribute("height").value()), width_mm + "mm");
    std::vector<std::string> ids;
    for (const pugi::xpath_node &group : doc.select_nodes("//g[starts-with(@id, 'rib-')]")) {
        ids.push_back(group.node().attribute("id").value());
    }
    return ids;
}

TEST_F(CliTemplates, SheetsAreOneFileEachToldOneLineEachAndHoldEveryRibOnce) {
    store("P1");
    const auto one = cli({"svg", "P1", "--chord", "150", "-o", "one.svg"});
    ASSERT_TRUE(succeeded(one));
    EXPECT_EQ(one.out, "one.svg\narkusze: 1\n");
    EXPECT_EQ(svg_rib_ids(dir / "one.svg", "100", "1000"), std::vector<std::string>{"rib-1-P1"});

    std::filesystem::create_directory(dir / "out");
    const std::vector<std::string> many{"svg", "P1",      "--series", "25", "120",
                                        "240", "--sheet", "75x400",   "-o", "out/ribs.svg"};
    const auto run = cli(many);
    ASSERT_TRUE(succeeded(run));
    const auto lines = lines_of(run.out);
    ASSERT_GE(lines.size(), 3u);
    const std::size_t sheets = lines.size() - 1;
    EXPECT_EQ(lines.back(), "arkusze: " + std::to_string(sheets));
    std::vector<std::string> files;
    std::multiset<std::string> ids;
    for (std::size_t k = 1; k <= sheets; ++k) {
        files.push_back("ribs_" + std::to_string(k) + ".svg");
        EXPECT_EQ(lines[k - 1], "out/" + files.back());
        for (const auto &id : svg_rib_ids(dir / "out" / files.back(), "75", "400")) {
            ids.insert(id);
        }
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(list_directory(dir / "out"), files);
    std::multiset<std::string> expected;
    for (int i = 1; i <= 25; ++i) {
        expected.insert("rib-" + std::to_string(i) + "-P1");
    }
    EXPECT_EQ(ids, expected);

    // Every sheet's file is checked before the first is written: one that is there stops the job.
    write_file(dir / "out" / files.back(), "keep");
    std::filesystem::remove(dir / "out" / files.front());
    ASSERT_TRUE(failed_with(cli(many), 1));
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / files.front()));
    EXPECT_EQ(read_file(dir / "out" / files.back()), "keep");
    std::vector<std::string> forced = many;
    forced.push_back("--force");
    ASSERT_TRUE(succeeded(cli(forced)));
    EXPECT_EQ(list_directory(dir / "out"), files);
}

} // namespace

// --tile writes the core's tiled document at the paper and overlap typed, the chords calibrated
// for the drawing and labelled as typed; blend --pdf takes it too.
TEST_F(CliTemplates, TiledPagesAreTheCoresDocumentAtThePaperAndOverlapTyped) {
    store("P1");
    write_calibration_factor(calibration, 1.25);
    ASSERT_TRUE(succeeded(cli(
        {"pdf", "P1", "--chord", "400", "--tile", "--paper", "letter", "--overlap", "15", "-o", "big.pdf"})));
    TiledPdfOptions options;
    options.paper = "Letter";
    options.overlap_mm = 15;
    EXPECT_EQ(generate_tiled_pdf(dir / "expected.pdf", {{"P1", kSymmetricUpper, kSymmetricLower, 500.0}},
                                 "P1 - template", std::vector<double>{400.0}, options),
              2u);
    EXPECT_EQ(read_file(dir / "big.pdf"), read_file(dir / "expected.pdf"));

    ASSERT_TRUE(succeeded(cli({"blend", "P1", "P1", "--count", "2", "--first", "400", "--last", "300",
                               "--tile", "--pdf", "blend.pdf"})));
    std::vector<std::string> labels;
    for (const auto &line : program_lines({"pdftotext", (dir / "blend.pdf").string(), "-"})) {
        if (line.find(" | strona ") != std::string::npos) {
            labels.push_back(line.substr(line.find_first_not_of('\f'))); // a new page starts with a form feed
        }
    }
    EXPECT_THAT(labels, ElementsAre("P1 -> P1 | 400.00 mm | strona 1/4 (kolumna 1, wiersz 1)",
                                    "P1 -> P1 | 400.00 mm | strona 2/4 (kolumna 2, wiersz 1)",
                                    "P1 -> P1 | 300.00 mm | strona 3/4 (kolumna 1, wiersz 1)",
                                    "P1 -> P1 | 300.00 mm | strona 4/4 (kolumna 2, wiersz 1)"));
}
