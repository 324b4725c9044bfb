#pragma once
// Where the program lives and when it was built, for the window title and the two files
// that it keeps beside itself.

#include <ctime>
#include <filesystem>
#include <string>

namespace velmora {

// The two files that the program keeps in its application directory.
inline constexpr const char *kDatabaseFileName = "database.sqlite";
inline constexpr const char *kCalibrationFileName = "pdf_calibration.ini";

// The directory of the running executable, absolute, with symbolic links resolved.
std::filesystem::path get_application_dir();

// The executable's modification time in local time as "%Y%m%d".
std::string get_build_date_token();

// The same for a given file; the title test uses a file with a known modification time.
std::string build_date_token_for(const std::filesystem::path &executable);

} // namespace velmora
