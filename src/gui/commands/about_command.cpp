// "O programie": the version and where the program keeps its library and its print calibration,
// so that a user can find the files to back them up.
#include "gui/qt_user_interaction.h"
#include "gui/velmora_app.h"

#include <QMainWindow>

namespace velmora {

void VelmoraApp::_show_about() {
    ui.information(root, "O programie",
                   root->windowTitle().toStdString() +
                       "\n\nBiblioteka profili: " + path_to_qstring(db_path).toStdString() +
                       "\nKalibracja wydruku: " + path_to_qstring(calibration_file).toStdString());
}

} // namespace velmora
