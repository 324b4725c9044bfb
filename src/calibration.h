#pragma once
// The print calibration file: one INI section "calibration" with the key "scale_factor",
// the factor by which every PDF template is enlarged or shrunk so that it prints true to size.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace velmora {

inline constexpr double kDefaultScaleFactor = 1.0;
// No printer or viewer scales a page by half or double; a factor outside comes from a length
// typed wrong (970 for 97.0) and would make every later template useless.
inline constexpr double kSmallestScaleFactor = 0.5;
inline constexpr double kLargestScaleFactor = 2.0;

// From 0.5 to 2.0, both bounds included.
bool is_usable_scale_factor(double factor);

// What reading the calibration file found: the factor, 1.0 when there is no usable one, and
// the message that tells the user why when the file is there but gives no usable factor. A
// missing file is no problem: it is what the program has before its first calibration.
struct CalibrationReading {
    double factor = kDefaultScaleFactor;
    std::optional<std::string> problem;
};

// Reads the file: a UTF-8 byte-order mark, whole-line comments and a ";" or "#" comment after
// the value are taken. A path that is not a regular file is not read. Never fails.
CalibrationReading read_calibration_file(const std::filesystem::path &file);

// The factor of read_calibration_file alone.
double read_calibration_factor(const std::filesystem::path &file);

// A new factor refused as no printer needs it. what() is the ready Polish message naming both
// lengths typed.
class CalibrationRangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Calibration {
    double multiplier = 1.0; // expected / measured
    double factor = 1.0;     // the old factor times the multiplier
};

// One calibration from the lengths that the calibration page should and does measure. Throws
// CalibrationRangeError when the new factor falls outside 0.5 to 2.0.
Calibration calibrate_scale_factor(double old_factor, double expected_mm, double measured_mm);

// The whole file for a factor: the section header, "scale_factor = " with the factor to 12
// decimals, and an empty line, each ended by the native line ending.
std::string calibration_file_text(double factor);

// Replaces the file's whole content with calibration_file_text in one step. Throws FileIoError.
void write_calibration_factor(const std::filesystem::path &file, double factor);

} // namespace velmora
