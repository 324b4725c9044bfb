#include "calibration.h"

#include "file_io.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

class CalibrationFile : public ::testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path file = dir / "pdf_calibration.ini";
};

TEST_F(CalibrationFile, MissingFileGivesOne) {
    EXPECT_EQ(read_calibration_factor(file), 1.0);
}

struct ReadCase {
    const char *name;
    std::string content;
    double factor;
};

TEST_F(CalibrationFile, ReadsTheFactorOrOneForAnythingUnusable) {
    const std::vector<ReadCase> cases = {
        {"as written", "[calibration]\nscale_factor = 1.030927835052\n\n", 1.030927835052},
        {"CR LF and blanks around the value", "[calibration]\r\nscale_factor =   0.97  \r\n\r\n", 0.97},
        {"other sections, comments, key case",
         "# note\n[other]\nx = 1\n[calibration]\n; c\nScale_Factor: 2e0\n", 2.0},
        {"value 0", "[calibration]\nscale_factor = 0\n", 1.0},
        {"value -1", "[calibration]\nscale_factor = -1\n", 1.0},
        {"letters", "[calibration]\nscale_factor = abc\n", 1.0},
        {"decimal comma", "[calibration]\nscale_factor = 1,5\n", 1.0},
        {"empty value", "[calibration]\nscale_factor =\n", 1.0},
        {"nan", "[calibration]\nscale_factor = nan\n", 1.0},
        {"inf", "[calibration]\nscale_factor = inf\n", 1.0},
        {"too large to be finite", "[calibration]\nscale_factor = 1e999\n", 1.0},
        {"no key", "[calibration]\nother = 1.5\n", 1.0},
        {"no section", "[other]\nscale_factor = 1.5\n", 1.0},
        {"section name is case-sensitive", "[Calibration]\nscale_factor = 1.5\n", 1.0},
        {"empty file", "", 1.0},
        {"duplicate key", "[calibration]\nscale_factor = 1.5\nscale_factor = 1.5\n", 1.0},
        {"duplicate section", "[calibration]\nscale_factor = 1.5\n[calibration]\n", 1.0},
        {"key before section", "scale_factor = 1.5\n[calibration]\nscale_factor = 1.5\n", 1.0},
        {"line that is not INI", "[calibration]\nscale_factor = 1.5\njunk\n", 1.0},
        {"not UTF-8", "[calibration]\nscale_factor = 1.5\n# \xFF\n", 1.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::write_file(file, c.content);
        EXPECT_EQ(read_calibration_factor(file), c.factor);
    }
}

TEST_F(CalibrationFile, UnopenableFileGivesOne) {
    std::filesystem::create_directory(file);
    EXPECT_EQ(read_calibration_factor(file), 1.0);
}

TEST_F(CalibrationFile, WritesThreeLinesWithTwelveDecimalsAndReadsThemBack) {
    const std::string nl(kNativeLineEnding);
    test::write_file(file, "[calibration]\nscale_factor = 3\n[other]\nkept = no\n");
    write_calibration_factor(file, 100.0 / 97.0);
    EXPECT_EQ(test::read_file(file), "[calibration]" + nl + "scale_factor = 1.030927835052" + nl + nl);
    EXPECT_EQ(read_calibration_factor(file), 1.030927835052);
    EXPECT_EQ(test::list_directory(dir.path()), std::vector<std::string>{"pdf_calibration.ini"});

    // Too small to show in 12 decimals: written as zero, read back as unusable.
    write_calibration_factor(file, 4e-13);
    EXPECT_EQ(test::read_file(file), "[calibration]" + nl + "scale_factor = 0.000000000000" + nl + nl);
    EXPECT_EQ(read_calibration_factor(file), 1.0);
}

TEST_F(CalibrationFile, FailedWriteIsAFileErrorAndLeavesNothingBehind) {
    EXPECT_THROW(write_calibration_factor(dir / "missing" / "pdf_calibration.ini", 2.0), FileIoError);
    std::filesystem::create_directory(file); // a folder in the file's place cannot be replaced
    EXPECT_THROW(write_calibration_factor(file, 2.0), FileIoError);
    EXPECT_EQ(test::list_directory(dir.path()), std::vector<std::string>{"pdf_calibration.ini"});
}

} // namespace
