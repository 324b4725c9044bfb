// Ribs nested on sheets: SVG files for a laser and DXF files for a CNC, one a sheet, and the
// compact PDF series on paper. Each command takes its series as the other template commands do
// (the selected profile at one chord or a chord series, or two profiles blended), shows the
// sheet dialog with its preview, and writes. Machines get the typed chords; paper gets the
// print calibration like every PDF template.
#include "compact_pdf_export.h"
#include "dxf_export.h"
#include "gui/commands/template_prompts.h"
#include "gui/dialogs/sheet_layout_dialog.h"
#include "gui/velmora_app.h"
#include "sheet_dxf_export.h"
#include "svg_export.h"
#include "template_jobs.h"
#include "text/numbers.h"

#include <QMainWindow>

#include <string>
#include <vector>

namespace velmora {

namespace {

// What differs between the three sheet outputs besides the writer. Only the target decides
// behaviour: it picks the writer in write_on_sheets, and CompactPdf alone takes the print scale
// and the paper report.
struct SheetFileKind {
    SheetTarget target;
    const char *label;       // "SVG"
    const char *extension;   // ".svg"
    const char *save_title;  // the save dialog's title
    const char *error_title; // the writers' errors are shown under this title
};

constexpr SheetFileKind kSvg{SheetTarget::Svg, "SVG", ".svg", "Zapisz arkusze SVG", "Blad SVG"};
constexpr SheetFileKind kDxfSheets{SheetTarget::Dxf, "DXF", ".dxf", "Zapisz arkusze DXF", "Blad DXF"};
// This is the only kind that turns on the print calibration in scale_factor_for and the paper
// branch of write_on_sheets.
constexpr SheetFileKind kCompactPdf{SheetTarget::CompactPdf, "PDF", ".pdf", "Zapisz zwarta serie PDF",
                                    "Blad PDF"};

// A series ready for the sheet dialog, and the file name proposed for it.
struct SheetSeries {
    SeriesDocument document;
    // The profile count reported in the success message. It is 1 for a single template, otherwise
    // the count that was typed or chosen in the two-profile dialog.
    long long count = 0;
    std::string file_name;
};

// The rib features of "Ustawienia zebra...", which every template command cuts.
RibFeatures rib_features_of(const VelmoraApp &app) {
    return app.rib_features;
}

// Only the compact PDF goes to paper, so only it takes the print calibration. SVG and DXF sheets
// are built at the typed chords, with a factor of 1.0.
double scale_factor_for(const VelmoraApp &app, const SheetFileKind &kind) {
    return kind.target == SheetTarget::CompactPdf ? app.pdf_scale_factor : 1.0;
}

// When nothing is selected, warns under "Brak wyboru" and names the file type. The empty result is
// passed on so the caller ends the command.
std::optional<AirfoilProfile> selected_profile(VelmoraApp &app, const SheetFileKind &kind) {
    auto profile = app._get_selected_profile();
    if (!profile) {
        app.ui.warning(app.root, "Brak wyboru",
                       std::string("Wybierz profil do eksportu ") + kind.label + " na arkuszach.");
    }
    return profile;
}

// One template is built as a one-member series whose first and last chords are both the typed
// chord, e.g. 150 mm gives {1, 150, 150}. Its title is then replaced by the profile name with " -
// template".
std::optional<SheetSeries> one_template(VelmoraApp &app, const SheetFileKind &kind) {
    const auto profile = selected_profile(app, kind);
    if (!profile) {
        return std::nullopt;
    }
    const auto chord = ask_chord(app.ui, app.root);
    // The limit check runs only when a chord was typed. A refused chord has already been reported
    // by within_limits.
    if (!chord || !within_limits(app.ui, app.root, [&] { check_chord_mm(*chord); })) {
        return std::nullopt;
    }
    SeriesDocument document =
        build_profile_series(*profile, {1, *chord, *chord}, scale_factor_for(app, kind));
    document.title = profile->name + " - template";
    return SheetSeries{std::move(document), 1,
                       single_template_file_name(profile->name, *chord, kind.extension)};
}

std::optional<SheetSeries> profile_series(VelmoraApp &app, const SheetFileKind &kind) {
    const auto profile = selected_profile(app, kind);
    if (!profile) {
        return std::nullopt;
    }
    const auto chords = ask_series(app.ui, app.root);
    if (!chords || !within_limits(app.ui, app.root, [&] { check_chord_series(*chords); })) {
        return std::nullopt;
    }
    // The proposed file name carries the profile name and the typed count.
    return SheetSeries{build_profile_series(*profile, *chords, scale_factor_for(app, kind)), chords->count,
                       profile_series_file_name(profile->name, chords->count, kind.extension)};
}

std::optional<SheetSeries> blended_series(VelmoraApp &app, const SheetFileKind &kind) {
    const auto series = choose_two_profile_series(app);
    // choose_two_profile_series has already told the user why it ended, so an empty result only
    // returns.
    if (!series) {
        return std::nullopt;
    }
    return SheetSeries{
        build_blended_series(series->first, series->last, series->chords(), scale_factor_for(app, kind)),
        series->choice.count, series->file_name(kind.extension)};
}

// Lists at most the first eight file names, one per line, and adds the last one after "..." when
// there are more. For example, 11 files give names 1 to 8, then "... " with file 11, leaving out
// files 9 and 10.
std::string file_list(const std::vector<std::filesystem::path> &files) {
    constexpr std::size_t kListed = 8;
    std::string list;
    for (std::size_t i = 0; i < files.size() && i < kListed; ++i) {
        list += "\n" + files[i].filename().string();
    }
    if (files.size() > kListed) {
        list += "\n... " + files.back().filename().string();
    }
    return list;
}

std::string sheets_message(const SheetSeries &series, const SheetFileKind &kind,
                           const SheetLayoutOptions &sheet, const std::vector<std::filesystem::path> &files) {
    // Width and length are formatted by format_trimmed with two decimals.
    const std::string size =
        format_trimmed(sheet.sheet_width_mm, 2) + " x " + format_trimmed(sheet.sheet_length_mm, 2);
    // One file means one sheet, so this wording leaves out the sheet count and the file list.
    if (files.size() == 1) {
        return "Wygenerowano " + std::to_string(series.count) + " profili na jednym arkuszu " + size +
               " mm w pliku " + kind.label + ".";
    }
    return "Wygenerowano " + std::to_string(series.count) + " profili na " + std::to_string(files.size()) +
           " arkuszach " + size + " mm, kazdy w osobnym pliku " + kind.label + ":" + file_list(files);
}

// The steps after the series: the sheet dialog, the target, the writer, the report.
void write_on_sheets(VelmoraApp &app, const SheetFileKind &kind, const std::optional<SheetSeries> &series) {
    // The series is empty when its step ended: no selection, a cancelled prompt or a refused
    // limit. Each of those has already been told to the user.
    if (!series) {
        return;
    }
    const bool paper = kind.target == SheetTarget::CompactPdf;
    // Only the paper target passes the display chords to the dialog. The SVG and DXF targets pass
    // nullopt.
    SheetLayoutDialog dialog(app.root, app.ui, kind.target, series->document.variants,
                             paper ? std::optional(series->document.display_chords_mm) : std::nullopt,
                             rib_features_of(app), scale_factor_for(app, kind));
    app.ui.run_modal(dialog);
    // The sheet dialog comes before the save dialog, so a cancelled layout ends the command before
    // a file name is asked.
    if (!dialog.result) {
        return;
    }
    const auto path = app.ui.ask_save_file(app.root, {kind.save_title,
                                                      kind.extension,
                                                      series->file_name,
                                                      {{kind.label, std::string("*") + kind.extension}}});
    // A cancelled save dialog and an empty path both end the command without writing.
    if (!path || path->empty()) {
        return;
    }
    const SeriesDocument &document = series->document;
    std::vector<std::filesystem::path> files;
    std::size_t pages = 0;
    try {
        // The SVG and DXF writers return their list of files. The compact PDF writer returns its
        // page count and writes to the chosen path.
        switch (kind.target) {
        case SheetTarget::Svg:
            files = generate_nested_svg(*path, document.variants, document.title, dialog.result->sheet);
            break;
        case SheetTarget::Dxf:
            files = generate_nested_dxf(*path, document.variants, document.title, dialog.result->sheet);
            break;
        case SheetTarget::CompactPdf:
            pages = generate_compact_series_pdf(*path, document.variants, document.title,
                                                document.display_chords_mm, dialog.result->paper);
            // Puts the PDF path in files so that files.front() below names it.
            files = {*path};
            break;
        }
    } catch (const SheetLayoutError &error) {
        app.ui.error(app.root, kind.error_title, error.what());
        return;
    } catch (const PdfGenerationError &error) {
        app.ui.error(app.root, kind.error_title, error.what());
        return;
    } catch (const DxfGenerationError &error) {
        app.ui.error(app.root, kind.error_title, error.what());
        return;
    }
    // The paper report gives the writer's page count and the paper name chosen in the dialog,
    // instead of the sheet list.
    if (paper) {
        app.ui.information(app.root, "Sukces",
                           app._with_rib_features("Wygenerowano zwarta serie " +
                                                  std::to_string(series->count) + " profili w pliku PDF (" +
                                                  std::to_string(pages) + " stron " +
                                                  dialog.result->paper.paper + ")."));
        app._ask_open_generated_pdf(files.front());
        return;
    }
    app.ui.information(app.root, "Sukces",
                       app._with_rib_features(sheets_message(*series, kind, dialog.result->sheet, files)));
    // Opening is offered for the first file only.
    if (kind.target == SheetTarget::Svg) {
        app._ask_open_generated_svg(files.front());
    } else {
        app._ask_open_generated_dxf(files.front());
    }
}

} // namespace

// Each command pairs one file kind with one way to take the series. The series step runs first,
// and write_on_sheets sees only its result.
void VelmoraApp::_export_selected_svg() {
    write_on_sheets(*this, kSvg, one_template(*this, kSvg));
}

void VelmoraApp::_export_series_svg() {
    write_on_sheets(*this, kSvg, profile_series(*this, kSvg));
}

void VelmoraApp::_export_series_two_profiles_svg() {
    write_on_sheets(*this, kSvg, blended_series(*this, kSvg));
}

// Here the DXF sheets and the compact PDF are offered only as a chord series or a blended series.
// one_template is used for SVG alone.
void VelmoraApp::_export_series_dxf_sheets() {
    write_on_sheets(*this, kDxfSheets, profile_series(*this, kDxfSheets));
}

void VelmoraApp::_export_series_two_profiles_dxf_sheets() {
    write_on_sheets(*this, kDxfSheets, blended_series(*this, kDxfSheets));
}

void VelmoraApp::_generate_compact_series_pdf() {
    write_on_sheets(*this, kCompactPdf, profile_series(*this, kCompactPdf));
}

void VelmoraApp::_generate_compact_series_two_profiles_pdf() {
    write_on_sheets(*this, kCompactPdf, blended_series(*this, kCompactPdf));
}

} // namespace velmora
