/*
 * Starts the program in stages: a Qt application with Polish Qt texts, then the data folder, then
 * the main window on the database in that folder. A stage that fails shows an error box, writes
 * the same text to standard error and ends with exit status 1. Two QtUserInteraction objects are
 * used. The first has no folder memory, because the data folder is not known yet. The second keeps
 * its memory in a file inside that folder.
 */
#include "gui/run_app.h"

#include "gui/qt_translations.h"
#include "gui/qt_user_interaction.h"
#include "recent_folders.h"

#include <QApplication>
#include <exception>
#include <iostream>

namespace velmora {

std::unique_ptr<VelmoraApp> start_velmora(UserInteraction &ui, const std::filesystem::path &app_dir,
                                          std::string build_date) {
    try {
        // Any std::exception thrown while VelmoraApp is built is caught. The message names the
        // database path inside app_dir, followed by the exception's own text.
        return std::make_unique<VelmoraApp>(app_dir, ui, std::move(build_date));
    } catch (const std::exception &failure) {
        const std::string text = "Nie udalo sie otworzyc bazy profili:\n" +
                                 path_to_qstring(app_dir / kDatabaseFileName).toStdString() + "\n" +
                                 failure.what();
        std::cerr << text << std::endl;
        ui.error(nullptr, "Blad", text);
        return nullptr;
    }
}

int run_velmora(UserInteraction &ui, const std::filesystem::path &app_dir, std::string build_date) {
    const auto app = start_velmora(ui, app_dir, std::move(build_date));
    // A failed start returns 1 without running any event loop.
    if (!app) {
        return 1;
    }
    return app->run();
}

std::optional<std::filesystem::path> find_data_dir(UserInteraction &ui, const std::filesystem::path &app_dir,
                                                   const DataFolderEnvironment &environment) {
    try {
        return get_data_dir(app_dir, environment);
    } catch (const DataFolderError &failure) {
        std::cerr << failure.what() << std::endl;
        ui.error(nullptr, "Blad", failure.what());
        return std::nullopt;
    }
}

int run_app(int argc, char **argv) {
    QApplication application(argc, argv);
    // The result is ignored. Without the catalogue Qt's texts stay English and start-up goes on.
    install_polish_qt_translations(application);
    // The folder of the program's files holds the dialogs' recent folders too, so it is found
    // first; a refusal is shown by dialogs that remember nothing.
    QtUserInteraction startup_ui;
    const auto data_dir = find_data_dir(startup_ui, get_application_dir(), current_data_folder_environment());
    if (!data_dir) {
        return 1;
    }
    QtUserInteraction ui(*data_dir / kRecentFoldersFileName);
    // build_date takes its default from run_velmora's declaration.
    return run_velmora(ui, *data_dir);
}

} // namespace velmora
