// The rib settings: the menu entry that opens them (checked while any feature is on), their
// dialog and file, and the note that every template command adds to its success message.
#include "gui/dialogs/rib_settings_dialog.h"
#include "gui/velmora_app.h"
#include "rib_settings.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace velmora {

void VelmoraApp::_build_rib_menu(QMenuBar *bar) {
    QMenu *rib_menu = bar->addMenu(QStringLiteral("Ze&bro"));
    rib_settings_action = rib_menu->addAction(QStringLiteral("&Ustawienia zebra..."));
    rib_settings_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    rib_settings_action->setCheckable(true);
    QObject::connect(rib_settings_action, &QAction::triggered, root, [this] {
        run_command(&VelmoraApp::_open_rib_settings_dialog);
        // Choosing a checkable entry flips its mark; the mark tells the features, not the click.
        _show_rib_features_state();
    });
    _show_rib_features_state();
}

void VelmoraApp::_show_rib_features_state() {
    if (rib_settings_action) {
        rib_settings_action->setChecked(has_rib_features(rib_features));
    }
}

void VelmoraApp::_open_rib_settings_dialog() {
    RibSettingsDialog dialog(root, ui, rib_features, _get_selected_profile());
    ui.run_modal(dialog);
    if (!dialog.result) {
        return;
    }
    // The file first: when it cannot be written, the features in use stay those it holds.
    write_rib_settings(rib_settings_file, *dialog.result);
    rib_features = *dialog.result;
    _show_rib_features_state();
    ui.information(root, "Ustawienia zebra",
                   has_rib_features(rib_features)
                       ? "Zapisano ustawienia zebra. Szablony PDF i DXF beda rysowac zebro.\n" +
                             rib_features_description(rib_features)
                       : "Zapisano ustawienia zebra: bez zebra, szablony rysuja sam profil.");
}

std::string VelmoraApp::_with_rib_features(const std::string &success_text) const {
    if (!has_rib_features(rib_features)) {
        return success_text;
    }
    return success_text + "\n" + rib_features_description(rib_features);
}

} // namespace velmora
