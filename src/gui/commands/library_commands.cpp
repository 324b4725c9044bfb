// The library commands: storing a new profile, copying and deleting profiles, and moving them in
// and out as DAT files. Failures of the file system or of the database are not caught here: they
// reach run_command, which shows them, so no success message ever follows a failure.
#include "dat_io.h"
#include "db.h"
#include "gui/velmora_app.h"
#include "template_jobs.h"
#include "text/unicode_text.h"

#include <QLabel>
#include <QMainWindow>
#include <QString>
#include <unordered_set>

namespace velmora {

namespace {

// "1 wiersz", "3 wiersze", "5 wierszy", "22 wiersze".
std::string line_count_text(std::size_t count) {
    const std::size_t last_digit = count % 10;
    const std::size_t last_two = count % 100;
    const char *noun = count == 1                                                               ? "wiersz"
                       : last_digit >= 2 && last_digit <= 4 && (last_two < 12 || last_two > 14) ? "wiersze"
                                                                                                : "wierszy";
    return std::to_string(count) + " " + noun;
}

} // namespace

bool VelmoraApp::_save_profile(const std::string &name, const std::vector<Point> &upper,
                               const std::vector<Point> &lower) {
    try {
        db->add_profile(name, upper, lower);
    } catch (const ProfileNameConflictError &) {
        ui.error(root, "Blad", "Profil o takiej nazwie juz istnieje.");
        return false;
    }
    _refresh_profiles();
    return true;
}

std::string VelmoraApp::_build_copy_name(const std::string &base_name) {
    // Read afresh: the cached list may be older than the store, and the search text must not
    // hide a taken name.
    std::unordered_set<std::string> taken;
    for (const auto &profile : db->list_profiles()) {
        taken.insert(profile.name);
    }
    for (unsigned long long suffix = 2;; ++suffix) {
        std::string candidate = base_name + "_" + std::to_string(suffix);
        if (!taken.contains(candidate)) {
            return candidate;
        }
    }
}

void VelmoraApp::_copy_selected_profile() {
    const auto profile = _get_selected_profile();
    if (!profile) {
        ui.warning(root, "Brak wyboru", "Wybierz profil do skopiowania.");
        return;
    }
    const std::string new_name = _build_copy_name(profile->name);
    try {
        db->add_profile(new_name, profile->upper, profile->lower);
    } catch (const ProfileNameConflictError &) {
        ui.error(root, "Blad", "Nie udalo sie utworzyc kopii profilu.");
        return;
    }
    _refresh_profiles();
    // The store gives back no id; the new name is unique, so it finds the copy.
    for (const auto &stored : profiles) {
        if (stored.name == new_name && stored.id) {
            _select_profile_by_id(*stored.id);
            break;
        }
    }
    ui.information(root, "Sukces", "Utworzono kopie profilu: " + new_name);
}

void VelmoraApp::_delete_selected_profile() {
    const auto profile = _get_selected_profile();
    if (!profile) {
        ui.warning(root, "Brak wyboru", "Wybierz profil do usuniecia.");
        return;
    }
    if (!ui.ask_yes_no(root, "Potwierdz usuniecie", "Czy na pewno usunac profil: " + profile->name + "?",
                       DefaultAnswer::No)) {
        return;
    }
    db->delete_profile(*profile->id);
    _refresh_profiles();
    info_label->setText(QStringLiteral("Profil zostal usuniety."));
    metrics_label->clear();
}

void VelmoraApp::_import_dat() {
    const auto path =
        ui.ask_open_file(root, {"Wybierz plik DAT", {{"DAT files", "*.dat"}, {"All files", "*.*"}}});
    if (!path) {
        return;
    }
    DatFileContent content;
    try {
        content = import_dat_file(*path);
    } catch (const std::exception &failure) {
        // Too few points and unreadable files alike: the user picked the file and should see why.
        ui.error(root, "Blad importu", failure.what());
        return;
    }
    const auto entered = ui.ask_text(root, "Nazwa profilu", "Podaj nazwe profilu:", content.name);
    if (!entered) {
        return;
    }
    const std::string_view name = trim_unicode(*entered);
    if (name.empty()) {
        return;
    }
    if (_save_profile(std::string(name), content.upper, content.lower) && content.skipped_line_count > 0) {
        // A header or a comment is harmless, but a damaged line is a missing point.
        ui.information(root, "Import DAT",
                       "Zapisano profil " + std::string(name) + ". Pominieto " +
                           line_count_text(content.skipped_line_count) +
                           " pliku bez pary wspolrzednych (naglowki, komentarze lub uszkodzone wiersze). "
                           "Sprawdz na podgladzie, czy profilowi nie brakuje punktow.");
    }
}

void VelmoraApp::_export_selected_to_dat() {
    const auto profile = _get_selected_profile();
    if (!profile) {
        ui.warning(root, "Brak wyboru", "Wybierz profil do eksportu.");
        return;
    }
    const auto path = ui.ask_save_file(
        root, {"Zapisz plik DAT", ".dat", dat_file_name(profile->name), {{"DAT files", "*.dat"}}});
    if (!path) {
        return;
    }
    export_dat_file(*path, profile->name, profile->upper, profile->lower);
    ui.information(root, "Sukces", "Profil zostal wyeksportowany do DAT.");
}

} // namespace velmora
