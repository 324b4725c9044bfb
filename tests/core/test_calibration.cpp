/*
 * Checks the printer scale calibration kept in pdf_calibration.ini. read_calibration_file returns
 * a factor with an optional message for the user, falling back to 1 for a missing, unreadable or
 * unusable file. read_calibration_factor returns just the factor. calibrate_scale_factor
 * multiplies an old factor by expected over measured size and refuses results outside 0.5..2.0.
 * write_calibration_factor rewrites the file with only the calibration section, and each fixture
 * test gets a fresh temporary folder.
 */
#include "calibration.h"

#include "file_io.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace velmora;

namespace {

class CalibrationFile : public ::testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path file = dir / "pdf_calibration.ini";
};

// No file means factor 1 and no message, unlike the unusable files below, which all produce a
// message.
TEST_F(CalibrationFile, AMissingFileGivesOneSilently) {
    const CalibrationReading reading = read_calibration_file(file);
    EXPECT_EQ(reading.factor, 1.0);
    EXPECT_EQ(reading.problem, std::nullopt);
}

struct ReadCase {
    const char *name;
    std::string content;
    double factor;
    const char *problem = nullptr; // part of the reason the user is told, when the factor is unusable
};

// Each row goes through both readers, which must agree. Out-of-range values are told apart from
// text that is not a finite number. Duplicate keys or sections, a key before any section, a stray
// line, or bytes that are not UTF-8 reject the file as not INI. A missing section or key,
// including a section named in another case, is reported as no key.
TEST_F(CalibrationFile, ReadsTheFactorOrOneForAnythingUnusable) {
    const char *not_ini = "nie jest tekstem INI";
    const char *no_key = "Brak w nim klucza scale_factor";
    const char *not_a_number = "nie jest liczba";
    const char *out_of_range = "jest poza zakresem od 0.5 do 2.0";
    // Comments after the value, with ; or #, are cut off, even with no space before the #. A
    // byte-order mark, CR LF endings and indented comment lines are all accepted.
    const std::vector<ReadCase> cases = {
        {"as written", "[calibration]\nscale_factor = 1.030927835052\n\n", 1.030927835052},
        {"CR LF and blanks around the value", "[calibration]\r\nscale_factor =   0.97  \r\n\r\n", 0.97},
        {"other sections, comments, key case",
         "# note\n[other]\nx = 1\n[calibration]\n; c\nScale_Factor: 2e0\n", 2.0},
        {"byte-order mark", "\xEF\xBB\xBF[calibration]\nscale_factor = 1.25\n", 1.25},
        {"indented comment lines", "  # a\n[calibration]\n\t; b\nscale_factor = 1.25\n", 1.25},
        {"comment after the value", "[calibration]\nscale_factor = 1.25 ; measured 2024\n", 1.25},
        {"comment right after the value", "[calibration]\nscale_factor = 0.98#x\n", 0.98},
        {"smallest factor", "[calibration]\nscale_factor = 0.5\n", 0.5},
        {"value 0", "[calibration]\nscale_factor = 0\n", 1.0, out_of_range},
        {"value -1", "[calibration]\nscale_factor = -1\n", 1.0, out_of_range},
        {"a tenth, from 970 typed for 97.0", "[calibration]\nscale_factor = 0.103092783505\n", 1.0,
         out_of_range},
        {"just above 2", "[calibration]\nscale_factor = 2.000000000001\n", 1.0, out_of_range},
        {"letters", "[calibration]\nscale_factor = abc\n", 1.0, not_a_number},
        {"decimal comma", "[calibration]\nscale_factor = 1,5\n", 1.0, not_a_number},
        {"empty value", "[calibration]\nscale_factor =\n", 1.0, not_a_number},
        {"only a comment", "[calibration]\nscale_factor = ; 1.5\n", 1.0, not_a_number},
        {"nan", "[calibration]\nscale_factor = nan\n", 1.0, not_a_number},
        {"inf", "[calibration]\nscale_factor = inf\n", 1.0, not_a_number},
        {"too large to be finite", "[calibration]\nscale_factor = 1e999\n", 1.0, not_a_number},
        {"no key", "[calibration]\nother = 1.5\n", 1.0, no_key},
        {"no section", "[other]\nscale_factor = 1.5\n", 1.0, no_key},
        {"section name is case-sensitive", "[Calibration]\nscale_factor = 1.5\n", 1.0, no_key},
        {"empty file", "", 1.0, no_key},
        {"duplicate key", "[calibration]\nscale_factor = 1.5\nscale_factor = 1.5\n", 1.0, not_ini},
        {"duplicate section", "[calibration]\nscale_factor = 1.5\n[calibration]\n", 1.0, not_ini},
        {"key before section", "scale_factor = 1.5\n[calibration]\nscale_factor = 1.5\n", 1.0, not_ini},
        {"line that is not INI", "[calibration]\nscale_factor = 1.5\njunk\n", 1.0, not_ini},
        {"not UTF-8", "[calibration]\nscale_factor = 1.5\n# \xFF\n", 1.0, not_ini},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::write_file(file, c.content);
        const CalibrationReading reading = read_calibration_file(file);
        EXPECT_EQ(reading.factor, c.factor);
        EXPECT_EQ(read_calibration_factor(file), c.factor);
        if (c.problem == nullptr) {
            EXPECT_EQ(reading.problem, std::nullopt);
        } else {
            ASSERT_TRUE(reading.problem.has_value());
            EXPECT_THAT(*reading.problem,
                        ::testing::StartsWith("Plik kalibracji pdf_calibration.ini nie zawiera "
                                              "uzywalnego wspolczynnika"));
            // The message gives the full path on a line of its own.
            EXPECT_THAT(*reading.problem, ::testing::HasSubstr("\n" + file.string() + "\n"));
            EXPECT_THAT(*reading.problem, ::testing::HasSubstr(c.problem));
        }
    }
}

// Not read at all: a folder, a FIFO (whose reading would wait for a writer at every start) and a
// file far too large to be the calibration.
TEST_F(CalibrationFile, APathThatIsNotARegularFileIsNotReadAndIsTold) {
    for (const auto &make : std::vector<std::function<void()>>{
             [&] { std::filesystem::create_directory(file); },
             [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
             [&] {
                 test::write_file(file, "[calibration]\nscale_factor = 1.25\n");
                 // The file starts with a valid calibration, so only its 2 MiB size can cause the
                 // refusal.
                 std::filesystem::resize_file(file, 2 * 1024 * 1024);
             },
         }) {
        make();
        const CalibrationReading reading = read_calibration_file(file);
        EXPECT_EQ(reading.factor, 1.0);
        ASSERT_TRUE(reading.problem.has_value());
        EXPECT_THAT(*reading.problem, ::testing::HasSubstr("pdf_calibration.ini"));
        // Removed so the next way of making the path starts with nothing there.
        std::filesystem::remove(file);
    }
}

// The new factor is old * expected / measured and must lie within 0.5..2.0 inclusive. 1.5 * 100 /
// 75 = 2.0 passes, but 1.5 * 100 / 74, about 2.03, is refused. multiplier is this calibration's
// own ratio, expected / measured.
TEST(Calibrate, MultipliesTheFactorAndRefusesOneNoPrinterNeeds) {
    const struct {
        double old_factor, expected, measured;
        double factor; // 0: refused
    } cases[] = {
        {1.0, 100, 97, 100.0 / 97.0},
        {1.0, 50, 100, 0.5}, // both bounds allowed
        {1.0, 200, 100, 2.0},
        {1.5, 100, 75, 2.0},
        {1.0, 97, 970, 0}, // 970 typed for 97.0
        {1.0, 970, 97, 0},
        {1.5, 100, 74, 0}, // each calibration on its own is fine, together they are not
        {1.0, 1e308, 0.01, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.expected) + " / " + std::to_string(c.measured));
        if (c.factor != 0) {
            const Calibration calibration = calibrate_scale_factor(c.old_factor, c.expected, c.measured);
            EXPECT_EQ(calibration.factor, c.factor);
            EXPECT_EQ(calibration.multiplier, c.expected / c.measured);
        } else {
            EXPECT_THROW(calibrate_scale_factor(c.old_factor, c.expected, c.measured), CalibrationRangeError);
        }
    }
    try {
        calibrate_scale_factor(1.0, 97, 970);
        FAIL() << "accepted";
    } catch (const CalibrationRangeError &refusal) {
        // The refusal quotes both sizes, the rejected factor 97 / 970 = 0.1 to six decimals, and
        // the allowed range. It also says the calibration was not changed.
        EXPECT_STREQ(
            refusal.what(),
            "Wymiar oczekiwany 97 mm i wymiar rzeczywisty 970 mm dalyby wspolczynnik kalibracji ponizej 0.5 "
            "(0.100000), a drukarka potrzebuje wspolczynnika od 0.5 do 2.0. Sprawdz, czy oba wymiary "
            "podano w milimetrach i z przecinkiem we wlasciwym miejscu (np. 97,0, a nie 970). Kalibracji "
            "nie zmieniono.");
    }
    try {
        calibrate_scale_factor(1.0, 1e308, 0.01);
        FAIL() << "accepted";
    } catch (const CalibrationRangeError &refusal) {
        EXPECT_THAT(refusal.what(),
                    ::testing::StartsWith("Wymiar oczekiwany 1e+308 mm i wymiar rzeczywisty 0.01 mm "
                                          "dalyby wspolczynnik kalibracji powyzej 2.0, a drukarka"));
    }
}

// Writing replaces the whole file, dropping the [other] section. The factor is written to twelve
// decimals, with native line endings and a blank last line. 100 / 97 reads back as its 12-decimal
// rounding, and no other file is left in the folder.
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
    EXPECT_TRUE(read_calibration_file(file).problem.has_value());
}

TEST_F(CalibrationFile, FailedWriteIsAFileErrorAndLeavesNothingBehind) {
    // Both a parent folder that does not exist and a folder standing where the file goes raise
    // FileIoError. Afterwards the folder holds only that folder, so no partial or side file
    // remains.
    EXPECT_THROW(write_calibration_factor(dir / "missing" / "pdf_calibration.ini", 2.0), FileIoError);
    std::filesystem::create_directory(file); // a folder in the file's place cannot be replaced
    EXPECT_THROW(write_calibration_factor(file, 2.0), FileIoError);
    EXPECT_EQ(test::list_directory(dir.path()), std::vector<std::string>{"pdf_calibration.ini"});
}

} // namespace
