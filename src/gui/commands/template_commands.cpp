// Templates of the selected profile: one template or a chord series, as PDF or as DXF.
// PDF chords pass through the print calibration; DXF chords are drawn as typed. Only the
// writers' own errors are shown here: a file-system failure goes on to the command dispatcher,
// so no success message ever follows a file that was not written.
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

// What differs between the PDF and the DXF commands besides the writer.
struct TemplateFileKind {
    const char *label;       // file type label, "PDF"
    const char *extension;   // ".pdf"
    const char *error_title; // the writer's errors are shown under this title
};

constexpr TemplateFileKind kPdf{"PDF", ".pdf", "Blad PDF"};
constexpr TemplateFileKind kDxf{"DXF", ".dxf", "Blad DXF"};

std::optional<std::filesystem::path> ask_target(UserInteraction &ui, QWidget *parent,
                                                const TemplateFileKind &kind, const std::string &title,
                                                const std::string &initial_file) {
    const SaveDialogOptions options{
        title, kind.extension, initial_file, {FileTypeFilter{kind.label, std::string("*") + kind.extension}}};
    auto path = ui.ask_save_file(parent, options);
    if (path && path->empty()) {
        return std::nullopt;
    }
    return path;
}

// Runs the writer; its own error kind becomes an error box and a false result. Anything else
// (a file that cannot be written) is left to the caller's caller.
template <typename WriterError, typename Write>
bool write_or_report(UserInteraction &ui, QWidget *parent, const TemplateFileKind &kind, Write write) {
    try {
        write();
        return true;
    } catch (const WriterError &error) {
        ui.error(parent, kind.error_title, error.what());
        return false;
    }
}

} // namespace

void VelmoraApp::_generate_selected_pdf() {
    const auto profile = _get_selected_profile();
    if (!profile) {
        ui.warning(root, "Brak wyboru", "Wybierz profil do wygenerowania PDF.");
        return;
    }
    const auto chord_mm = ask_chord(ui, root);
    if (!chord_mm || !within_limits(ui, root, [&] { check_chord_mm(*chord_mm); })) {
        return;
    }
    const auto path = ask_target(ui, root, kPdf, "Zapisz szablon PDF",
                                 single_template_file_name(profile->name, *chord_mm, kPdf.extension));
    if (!path) {
        return;
    }
    const double corrected_chord_mm = _apply_pdf_calibration(*chord_mm);
    const bool written = write_or_report<PdfGenerationError>(ui, root, kPdf, [&] {
        generate_airfoil_template_pdf(*path, profile->name, profile->upper, profile->lower,
                                      corrected_chord_mm, *chord_mm, rib_features);
    });
    if (!written) {
        return;
    }
    ui.information(root, "Sukces", _with_rib_features("Szablon PDF zostal wygenerowany."));
    _ask_open_generated_pdf(*path);
}

void VelmoraApp::_generate_selected_dxf() {
    const auto profile = _get_selected_profile();
    if (!profile) {
        ui.warning(root, "Brak wyboru", "Wybierz profil do wygenerowania DXF.");
        return;
    }
    const auto chord_mm = ask_chord(ui, root);
    if (!chord_mm || !within_limits(ui, root, [&] { check_chord_mm(*chord_mm); })) {
        return;
    }
    const auto path = ask_target(ui, root, kDxf, "Zapisz szablon DXF",
                                 single_template_file_name(profile->name, *chord_mm, kDxf.extension));
    if (!path) {
        return;
    }
    const bool written = write_or_report<DxfGenerationError>(ui, root, kDxf, [&] {
        generate_airfoil_template_dxf(*path, profile->name, profile->upper, profile->lower, *chord_mm,
                                      rib_features);
    });
    if (!written) {
        return;
    }
    ui.information(root, "Sukces", _with_rib_features("Szablon DXF zostal wygenerowany."));
    _ask_open_generated_dxf(*path);
}

void VelmoraApp::_generate_series_pdf() {
    const auto profile = _get_selected_profile();
    if (!profile) {
        ui.warning(root, "Brak wyboru", "Wybierz profil do wygenerowania serii PDF.");
        return;
    }
    const auto series = ask_series(ui, root);
    if (!series || !within_limits(ui, root, [&] { check_chord_series(*series); })) {
        return;
    }
    const auto path = ask_target(ui, root, kPdf, "Zapisz serie szablonow PDF",
                                 profile_series_file_name(profile->name, series->count, kPdf.extension));
    if (!path) {
        return;
    }
    // Drawn at the calibrated chords, labelled and ruled with the typed ones.
    const SeriesDocument document = build_profile_series(*profile, *series, pdf_scale_factor);
    std::size_t pages = 0;
    const bool written = write_or_report<PdfGenerationError>(ui, root, kPdf, [&] {
        pages = generate_airfoil_variants_series_pdf(*path, document.variants, document.title,
                                                     document.display_chords_mm, rib_features);
    });
    if (!written) {
        return;
    }
    // The pages the document really has: two profiles to a portrait page, and a landscape page
    // for each profile too long for a portrait slot.
    ui.information(root, "Sukces",
                   _with_rib_features("Wygenerowano serie " + std::to_string(series->count) +
                                      " profili w pliku PDF (" + std::to_string(pages) + " stron A4)."));
    _ask_open_generated_pdf(*path);
}

void VelmoraApp::_generate_series_dxf() {
    const auto profile = _get_selected_profile();
    if (!profile) {
        ui.warning(root, "Brak wyboru", "Wybierz profil do wygenerowania serii DXF.");
        return;
    }
    const auto series = ask_series(ui, root);
    if (!series || !within_limits(ui, root, [&] { check_chord_series(*series); })) {
        return;
    }
    const auto path = ask_target(ui, root, kDxf, "Zapisz serie profili DXF",
                                 profile_series_file_name(profile->name, series->count, kDxf.extension));
    if (!path) {
        return;
    }
    const SeriesDocument document = build_profile_series(*profile, *series);
    const bool written = write_or_report<DxfGenerationError>(ui, root, kDxf, [&] {
        generate_airfoil_variants_series_dxf(*path, document.variants, document.title, rib_features);
    });
    if (!written) {
        return;
    }
    ui.information(
        root, "Sukces",
        _with_rib_features("Wygenerowano serie " + std::to_string(series->count) + " profili w pliku DXF."));
    _ask_open_generated_dxf(*path);
}

} // namespace velmora
