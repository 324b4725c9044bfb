#pragma once
// Where the program lives and when it was built, for the window title, and where it keeps its
// two files: beside itself when it runs from a folder of its own (a build folder, an unpacked
// archive), in the user's data folder when it is installed or its folder cannot be written.

#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace velmora {

// The two files that the program keeps in its application directory.
inline constexpr const char *kDatabaseFileName = "database.sqlite";
inline constexpr const char *kCalibrationFileName = "pdf_calibration.ini";

// The directory of the running executable, absolute, with symbolic links resolved.
std::filesystem::path get_application_dir();

// The folder for the program's files cannot be found, created or written. what() is the ready
// Polish message; it names the folder.
class DataFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The environment variables that choose the user's data folder; nullopt for an unset one.
struct DataFolderEnvironment {
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> home;
};

// XDG_DATA_HOME and HOME as this process has them.
DataFolderEnvironment current_data_folder_environment();

// True for a folder where the system's package manager installs programs (/usr and below).
bool is_installed_location(const std::filesystem::path &app_dir);

// The folder that holds database.sqlite and pdf_calibration.ini. The application directory
// itself when the executable is not installed and that folder can be written. Otherwise
// "velmora" in the user's data folder: $XDG_DATA_HOME when it is set to an absolute path (the
// XDG rules ignore an empty or relative one), else $HOME/.local/share. The folder and any
// missing parent are created with the permissions 0700. Throws DataFolderError when HOME and
// XDG_DATA_HOME are both unusable, or the folder cannot be created or written; nothing is
// created then but the parents that could be.
std::filesystem::path get_data_dir(const std::filesystem::path &app_dir,
                                   const DataFolderEnvironment &environment);

// The same for the running executable and this process's environment.
std::filesystem::path get_data_dir();

// The executable's modification time in local time as "%Y%m%d".
std::string get_build_date_token();

// The same for a given file; the title test uses a file with a known modification time.
std::string build_date_token_for(const std::filesystem::path &executable);

} // namespace velmora
