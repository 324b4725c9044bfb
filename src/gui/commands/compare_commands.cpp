// Overlaying two stored profiles in one drawing.
#include "gui/dialogs/compare_profiles_dialog.h"
#include "gui/velmora_app.h"

#include <QMainWindow>

namespace velmora {

void VelmoraApp::_open_compare_profiles_dialog() {
    std::vector<AirfoilProfile> stored = db->list_profiles();
    // With fewer than two stored profiles, no dialog opens.
    if (stored.size() < 2) {
        ui.warning(root, "Za malo profili", "Do porownania potrzebne sa co najmniej 2 profile.");
        return;
    }
    const auto selected = _get_selected_profile();
    // The selected profile's id is passed when there is one, and otherwise nullopt.
    CompareProfilesDialog dialog(root, std::move(stored), selected ? selected->id : std::nullopt);
    ui.run_modal(dialog);
}

} // namespace velmora
