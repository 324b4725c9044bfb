// The profile editor's two commands: a new profile and changing the selected one. The editor
// only collects the name and the points; storing them is done here once it has closed.
#include "gui/dialogs/new_profile_dialog.h"
#include "gui/velmora_app.h"

#include <QMainWindow>

namespace velmora {

void VelmoraApp::_open_new_profile_dialog() {
    std::optional<AirfoilProfile> entered;
    {
        NewProfileDialog dialog(root, ui);
        ui.run_modal(dialog);
        entered = std::move(dialog.result);
    }
    if (!entered) {
        return;
    }
    _save_profile(entered->name, entered->upper, entered->lower);
}

void VelmoraApp::_open_modify_profile_dialog() {
    const auto profile = _get_selected_profile();
    if (!profile) {
        ui.warning(root, "Brak wyboru", "Wybierz profil do modyfikacji.");
        return;
    }
    std::optional<AirfoilProfile> edited;
    {
        NewProfileDialog dialog(root, ui, "Modyfikuj profil", profile->name, profile->upper, profile->lower,
                                "Zapisz zmiany");
        ui.run_modal(dialog);
        edited = std::move(dialog.result);
    }
    if (!edited) {
        return;
    }
    try {
        db->update_profile(*profile->id, edited->name, edited->upper, edited->lower);
    } catch (const ProfileNameConflictError &) {
        // The editor has closed already: what was entered in it is lost.
        ui.error(root, "Blad", "Profil o takiej nazwie juz istnieje.");
        return;
    }
    _refresh_profiles();
    _select_profile_by_id(*profile->id);
}

} // namespace velmora
