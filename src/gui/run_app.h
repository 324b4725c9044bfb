#pragma once
// Starting the program: the application directory, the store in it, the main window.

#include "app_paths.h"
#include "gui/user_interaction.h"
#include "gui/velmora_app.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace velmora {

// Builds the main window on the library in `app_dir`. When the library cannot be opened (the
// file cannot be opened or created, or a stored row cannot be read), shows the error
// "Blad" / "Nie udalo sie otworzyc bazy profili:\n{path}\n{error}", writes the same to standard
// error and gives nothing; the database file is left as it was.
std::unique_ptr<VelmoraApp> start_velmora(UserInteraction &ui, const std::filesystem::path &app_dir,
                                          std::string build_date = get_build_date_token());

// Starts as above and runs the main window until it is closed. Gives the exit status: 0 after
// the window was closed, 1 when start-up failed.
int run_velmora(UserInteraction &ui, const std::filesystem::path &app_dir,
                std::string build_date = get_build_date_token());

// The folder of the program's files for an executable in `app_dir` (get_data_dir: beside it, or
// the user's data folder once installed). When that folder cannot be used, shows the error
// "Blad" with the reason, which names the folder, writes it to standard error and gives nothing.
std::optional<std::filesystem::path> find_data_dir(UserInteraction &ui, const std::filesystem::path &app_dir,
                                                   const DataFolderEnvironment &environment);

// The whole program: the Qt application, then run_velmora on the folder of its files.
int run_app(int argc, char **argv);

} // namespace velmora
