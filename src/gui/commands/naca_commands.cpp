// "Nowy NACA...": a NACA section made from its designation and stored as the editor stores a
// new profile, while the dialog is open, so a refusal costs the user nothing typed. The stored
// section is selected, as a builder wants to see it at once.
#include "gui/dialogs/naca_profile_dialog.h"
#include "gui/velmora_app.h"

#include <QMainWindow>

namespace velmora {

void VelmoraApp::_open_new_naca_dialog() {
    std::optional<AirfoilProfile> stored;
    {
        NacaProfileDialog dialog(root, ui);
        dialog.store_entered = [&](const AirfoilProfile &entered) {
            return _store_new_profile(&dialog, entered);
        };
        ui.run_modal(dialog);
        stored = std::move(dialog.result);
    }
    if (!stored) {
        return;
    }
    _refresh_profiles();
    // The store gives back no id; names are unique, so the name finds the new profile.
    for (const auto &profile : profiles) {
        if (profile.name == stored->name && profile.id) {
            _select_profile_by_id(*profile.id);
            break;
        }
    }
}

} // namespace velmora
