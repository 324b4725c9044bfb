// The profile editor's two commands: a new profile and changing the selected one. The editor
// collects the name and the points and hands them here when the user saves; they are stored
// while the editor is still open, so a refusal (a taken name, a locked or read-only library, a
// full disk) is shown over the editor and nothing typed is lost. It closes once stored.
#include "db.h"
#include "gui/dialogs/new_profile_dialog.h"
#include "gui/velmora_app.h"

#include <QMainWindow>
#include <exception>

namespace velmora {

namespace {

// Runs one step of storing; a failure is told over the editor and gives false. Nothing may
// escape: the step runs inside the editor's own event loop.
template <typename Step> bool stored_or_told(UserInteraction &ui, QWidget *editor, Step step) {
    try {
        return step();
    } catch (const ProfileNameConflictError &) {
        ui.error(editor, "Blad", "Profil o takiej nazwie juz istnieje.");
    } catch (const std::exception &failure) {
        ui.error(editor, "Blad", std::string("Nie udalo sie zapisac profilu:\n") + failure.what());
    }
    return false;
}

std::optional<std::int64_t> stored_id_of(AirfoilDatabase &db, const std::string &name) {
    for (const auto &profile : db.list_profiles()) {
        if (profile.name == name) {
            return profile.id;
        }
    }
    return std::nullopt;
}

} // namespace

void VelmoraApp::_open_new_profile_dialog() {
    bool stored = false;
    {
        NewProfileDialog dialog(root, ui);
        dialog.store_entered = [&](const AirfoilProfile &entered) {
            return stored = _store_new_profile(&dialog, entered);
        };
        ui.run_modal(dialog);
    }
    if (stored) {
        _refresh_profiles();
    }
}

bool VelmoraApp::_store_new_profile(QWidget *dialog, const AirfoilProfile &entered) {
    return stored_or_told(ui, dialog, [&] {
        db->add_profile(entered.name, entered.upper, entered.lower);
        return true;
    });
}

void VelmoraApp::_open_modify_profile_dialog() {
    const auto profile = _get_selected_profile();
    if (!profile) {
        ui.warning(root, "Brak wyboru", "Wybierz profil do modyfikacji.");
        return;
    }
    std::optional<std::int64_t> stored_id;
    {
        NewProfileDialog dialog(root, ui, "Modyfikuj profil", profile->name, profile->upper, profile->lower,
                                "Zapisz zmiany");
        dialog.store_entered = [&](const AirfoilProfile &edited) {
            return stored_or_told(ui, &dialog, [&] {
                db->update_profile(*profile->id, edited.name, edited.upper, edited.lower);
                if (db->get_profile_by_id(*profile->id)) {
                    stored_id = profile->id;
                    return true;
                }
                // The row is gone: another running program deleted it while the editor was open,
                // and the update changed nothing. The edit is kept unless the user lets it go.
                if (!ui.ask_yes_no(&dialog, "Profil usuniety",
                                   "Profilu " + profile->name +
                                       " nie ma juz w bazie: zostal usuniety, byc moze przez inny program.\n"
                                       "Czy zapisac zmiany jako nowy profil " +
                                       edited.name + "?")) {
                    return false;
                }
                db->add_profile(edited.name, edited.upper, edited.lower);
                stored_id = stored_id_of(*db, edited.name);
                return true;
            });
        };
        ui.run_modal(dialog);
        if (!dialog.result) {
            return;
        }
    }
    _refresh_profiles();
    if (stored_id) {
        _select_profile_by_id(*stored_id);
    }
}

} // namespace velmora
