// velmora-cli's templates as a process: a list of chords, which the window has no prompt for,
// read back by real readers (pdftotext for the labels, ezdxf for the drawn chords), the print
// calibration applied to PDF only, and a document written whole to standard output.
#include "calibration.h"
#include "cli_fixture.h"
#include "pdf_export.h"

#include <gmock/gmock.h>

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

} // namespace
