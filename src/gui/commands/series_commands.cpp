// A series whose shapes blend step by step from a first to a last stored profile while the
// chords change linearly, as PDF or DXF.
#include "dxf_export.h"
#include "gui/dialogs/two_profiles_series_dialog.h"
#include "gui/velmora_app.h"
#include "pdf_export.h"
#include "template_jobs.h"

#include <QMainWindow>
#include <string>
#include <vector>

namespace velmora {

namespace {

// The two profiles read afresh after the dialog, and what the user chose there.
struct ChosenSeries {
    AirfoilProfile first;
    AirfoilProfile last;
    TwoProfilesSeriesChoice choice;

    ChordSeriesOptions chords() const { return {choice.count, choice.first_chord, choice.last_chord}; }
    std::string file_name(const std::string &extension) const {
        return blended_series_file_name(first.name, last.name, choice.count, extension);
    }
};

// The steps both commands share: two stored profiles at least, the dialog, and the chosen
// profiles read again from the store (one may have been deleted meanwhile). Nothing when the
// command ends here; every reason to end has been told to the user already.
std::optional<ChosenSeries> choose_series(VelmoraApp &app) {
    std::vector<AirfoilProfile> profiles = app.db->list_profiles();
    if (profiles.size() < 2) {
        app.ui.warning(app.root, "Za malo profili",
                       "Do tej operacji potrzebne sa co najmniej 2 profile w bazie.");
        return std::nullopt;
    }
    const auto selected = app._get_selected_profile();
    TwoProfilesSeriesDialog dialog(app.root, app.ui, std::move(profiles),
                                   selected ? selected->id : std::nullopt);
    app.ui.run_modal(dialog);
    if (!dialog.result) {
        return std::nullopt;
    }
    // The dialog takes any count and chord above its minimum; what no template can be made at
    // is refused before anything is read or built.
    const TwoProfilesSeriesChoice &choice = *dialog.result;
    try {
        check_chord_series({choice.count, choice.first_chord, choice.last_chord}, 2);
    } catch (const TemplateLimitError &refusal) {
        app.ui.error(app.root, "Blad", refusal.what());
        return std::nullopt;
    }
    auto first = app.db->get_profile_by_id(dialog.result->first_id);
    auto last = app.db->get_profile_by_id(dialog.result->last_id);
    if (!first || !last) {
        app.ui.error(app.root, "Blad", "Nie udalo sie pobrac wybranych profili z bazy.");
        return std::nullopt;
    }
    return ChosenSeries{std::move(*first), std::move(*last), *dialog.result};
}

std::optional<std::filesystem::path> ask_target(VelmoraApp &app, const ChosenSeries &series,
                                                const char *title, const std::string &extension,
                                                const char *type_label) {
    return app.ui.ask_save_file(
        app.root, {title, extension, series.file_name(extension), {{type_label, "*" + extension}}});
}

} // namespace

void VelmoraApp::_generate_series_two_profiles_pdf() {
    const auto series = choose_series(*this);
    if (!series) {
        return;
    }
    const auto path = ask_target(*this, *series, "Zapisz serie przejsciowa PDF", ".pdf", "PDF");
    if (!path) {
        return;
    }
    // Drawn at the calibrated chords, labelled and ruled with the typed ones.
    const SeriesDocument document =
        build_blended_series(series->first, series->last, series->chords(), pdf_scale_factor);
    try {
        generate_airfoil_variants_series_pdf(*path, document.variants, document.title,
                                             document.display_chords_mm);
    } catch (const PdfGenerationError &failure) {
        ui.error(root, "Blad PDF", failure.what());
        return;
    }
    const long long count = series->choice.count;
    ui.information(root, "Sukces",
                   "Wygenerowano serie przejsciowa " + std::to_string(count) + " profili w pliku PDF (" +
                       std::to_string((count + 1) / 2) + " stron A4).");
    _ask_open_generated_pdf(*path);
}

void VelmoraApp::_generate_series_two_profiles_dxf() {
    const auto series = choose_series(*this);
    if (!series) {
        return;
    }
    const auto path = ask_target(*this, *series, "Zapisz serie przejsciowa DXF", ".dxf", "DXF");
    if (!path) {
        return;
    }
    const SeriesDocument document = build_blended_series(series->first, series->last, series->chords());
    try {
        generate_airfoil_variants_series_dxf(*path, document.variants, document.title);
    } catch (const DxfGenerationError &failure) {
        ui.error(root, "Blad DXF", failure.what());
        return;
    }
    ui.information(root, "Sukces",
                   "Wygenerowano serie przejsciowa " + std::to_string(series->choice.count) +
                       " profili w pliku DXF.");
    _ask_open_generated_dxf(*path);
}

} // namespace velmora
