// A series whose shapes blend step by step from a first to a last stored profile while the
// chords change linearly, as PDF or DXF.
#include "dxf_export.h"
#include "gui/commands/template_prompts.h"
#include "gui/velmora_app.h"
#include "pdf_export.h"
#include "template_jobs.h"

#include <QMainWindow>
#include <string>
#include <vector>

namespace velmora {

namespace {

std::optional<std::filesystem::path> ask_target(VelmoraApp &app, const ChosenSeries &series,
                                                const char *title, const std::string &extension,
                                                const char *type_label) {
    return app.ui.ask_save_file(
        app.root, {title, extension, series.file_name(extension), {{type_label, "*" + extension}}});
}

} // namespace

void VelmoraApp::_generate_series_two_profiles_pdf() {
    const auto series = choose_two_profile_series(*this);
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
    std::size_t pages = 0;
    try {
        pages = generate_airfoil_variants_series_pdf(*path, document.variants, document.title,
                                                     document.display_chords_mm, rib_features);
    } catch (const PdfGenerationError &failure) {
        ui.error(root, "Blad PDF", failure.what());
        return;
    }
    // The pages the document really has, landscape pages of long members included.
    ui.information(root, "Sukces",
                   _with_rib_features("Wygenerowano serie przejsciowa " + std::to_string(series->choice.count) +
                                      " profili w pliku PDF (" + std::to_string(pages) + " stron A4)."));
    _ask_open_generated_pdf(*path);
}

void VelmoraApp::_generate_series_two_profiles_dxf() {
    const auto series = choose_two_profile_series(*this);
    if (!series) {
        return;
    }
    const auto path = ask_target(*this, *series, "Zapisz serie przejsciowa DXF", ".dxf", "DXF");
    if (!path) {
        return;
    }
    const SeriesDocument document = build_blended_series(series->first, series->last, series->chords());
    try {
        generate_airfoil_variants_series_dxf(*path, document.variants, document.title, rib_features);
    } catch (const DxfGenerationError &failure) {
        ui.error(root, "Blad DXF", failure.what());
        return;
    }
    ui.information(root, "Sukces",
                   _with_rib_features("Wygenerowano serie przejsciowa " +
                                      std::to_string(series->choice.count) + " profili w pliku DXF."));
    _ask_open_generated_dxf(*path);
}

} // namespace velmora
