#pragma once
// The print calibration file: one INI section "calibration" with the key "scale_factor",
// the factor by which every PDF template is enlarged or shrunk so that it prints true to size.

#include <filesystem>
#include <string>

namespace velmora {

inline constexpr double kDefaultScaleFactor = 1.0;

// The factor stored in the file, or 1.0 when there is no usable one: no file, a file that
// cannot be read or is not UTF-8 INI text, no section or key, or a value that is not a finite
// number greater than 0. Never fails.
double read_calibration_factor(const std::filesystem::path &file);

// The whole file for a factor: the section header, "scale_factor = " with the factor to 12
// decimals, and an empty line, each ended by the native line ending.
std::string calibration_file_text(double factor);

// Replaces the file's whole content with calibration_file_text in one step. Throws FileIoError.
void write_calibration_factor(const std::filesystem::path &file, double factor);

} // namespace velmora
