// A series whose shapes blend step by step from a first to a last stored profile while the
// chords change linearly, as PDF or DXF.
#include "dxf_export.h"
#include "geometry/blending.h"
#include "geometry/series.h"
#include "gui/dialogs/two_profiles_series_dialog.h"
#include "gui/velmora_app.h"
#include "pdf_export.h"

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

    std::string member_name() const { return first.name + " -> " + last.name; }
    std::string title() const { return member_name() + " series"; }
    std::string file_name(const std::string &extension) const {
        return first.name + "_to_" + last.name + "_" + std::to_string(choice.count) + extension;
    }
    std::vector<double> typed_chords() const {
        return _build_chord_series(choice.first_chord, choice.last_chord, choice.count);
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
    auto first = app.db->get_profile_by_id(dialog.result->first_id);
    auto last = app.db->get_profile_by_id(dialog.result->last_id);
    if (!first || !last) {
        app.ui.error(app.root, "Blad", "Nie udalo sie pobrac wybranych profili z bazy.");
        return std::nullopt;
    }
    return ChosenSeries{std::move(*first), std::move(*last), *dialog.result};
}

// Member k is blended at k / (count - 1) and drawn at chords[k]; count is chords.size() >= 2.
std::vector<TemplateVariant> blended_members(const ChosenSeries &series, const std::vector<double> &chords) {
    std::vector<TemplateVariant> members;
    members.reserve(chords.size());
    const double steps = static_cast<double>(chords.size() - 1);
    for (std::size_t k = 0; k < chords.size(); ++k) {
        auto [upper, lower] =
            _interpolate_profiles(series.first, series.last, static_cast<double>(k) / steps);
        members.push_back({series.member_name(), std::move(upper), std::move(lower), chords[k]});
    }
    return members;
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
    const std::vector<double> typed = series->typed_chords();
    const std::vector<double> corrected = _apply_pdf_calibration(typed);
    try {
        generate_airfoil_variants_series_pdf(*path, blended_members(*series, corrected), series->title(),
                                             typed);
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
    try {
        generate_airfoil_variants_series_dxf(*path, blended_members(*series, series->typed_chords()),
                                             series->title());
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
