// "Generuj szablon do PDF" > "Na wielu stronach...": the selected profile at one chord or at a
// chord series, each template at full size over as many pages as it needs. The chords are asked
// as the other template commands ask them, the paper and the overlap in the dialog with its page
// grid; the print calibration applies as in every PDF template.
#include "gui/commands/template_prompts.h"
#include "gui/dialogs/tiled_pdf_dialog.h"
#include "gui/velmora_app.h"
#include "template_jobs.h"
#include "tiled_pdf_export.h"

#include <QMainWindow>

#include <string>

namespace velmora {

void VelmoraApp::_generate_tiled_pdf() {
    const auto profile = _get_selected_profile();
    if (!profile) {
        ui.warning(root, "Brak wyboru", "Wybierz profil do wygenerowania PDF na wielu stronach.");
        return;
    }
    const auto chords = ask_chord_or_series(ui, root);
    if (!chords || !within_limits(ui, root, [&] { check_chord_series(*chords); })) {
        return;
    }
    const bool one = chords->count == 1;
    SeriesDocument document = build_profile_series(*profile, *chords, pdf_scale_factor);
    if (one) {
        document.title = profile->name + " - template";
    }
    TiledPdfDialog dialog(root, ui, document.variants, document.display_chords_mm, rib_features,
                          pdf_scale_factor);
    ui.run_modal(dialog);
    if (!dialog.result) {
        return;
    }
    const std::string file_name =
        one ? single_template_file_name(profile->name, chords->first_chord_mm, ".pdf")
            : profile_series_file_name(profile->name, chords->count, ".pdf");
    const auto path = ui.ask_save_file(
        root, {"Zapisz szablon PDF na wielu stronach", ".pdf", file_name, {{"PDF", "*.pdf"}}});
    if (!path || path->empty()) {
        return;
    }
    std::size_t pages = 0;
    try {
        pages = generate_tiled_pdf(*path, document.variants, document.title, document.display_chords_mm,
                                   *dialog.result);
    } catch (const PdfGenerationError &error) {
        ui.error(root, "Blad PDF", error.what());
        return;
    }
    const std::string what =
        one ? "szablon PDF" : "serie " + std::to_string(chords->count) + " profili w pliku PDF";
    ui.information(root, "Sukces",
                   _with_rib_features("Wygenerowano " + what + " na wielu stronach (" +
                                      std::to_string(pages) + " stron " + dialog.result->paper + ")."));
    _ask_open_generated_pdf(*path);
}

} // namespace velmora
