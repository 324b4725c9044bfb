// The print calibration: the factor by which every PDF drawing is enlarged or shrunk, its
// file, and the two commands that print the calibration page and take the measured length.
#include "calibration.h"
#include "gui/velmora_app.h"
#include "pdf_export.h"
#include "text/numbers.h"

#include <QMainWindow>

namespace velmora {

namespace {

constexpr const char *kCalibrationTitle = "Kalibracja PDF";
constexpr double kMinimumDimensionMm = 0.01;
// The calibration line should measure this on paper; it is drawn this long times the factor.
constexpr double kCalibrationLineMm = 100.0;

} // namespace

double VelmoraApp::_load_pdf_scale_factor() {
    CalibrationReading reading = read_calibration_file(calibration_file);
    if (reading.problem) {
        startup_warnings.push_back({"Kalibracja PDF", std::move(*reading.problem)});
    }
    return reading.factor;
}

void VelmoraApp::_save_pdf_scale_factor(double factor) {
    write_calibration_factor(calibration_file, factor);
}

double VelmoraApp::_apply_pdf_calibration(double length_mm) const {
    return length_mm * pdf_scale_factor;
}

void VelmoraApp::_generate_calibration_pdf() {
    const auto path = ui.ask_save_file(
        root, {"Zapisz szablon kalibracji PDF", ".pdf", "pdf_calibration_template.pdf", {{"PDF", "*.pdf"}}});
    if (!path) {
        return;
    }
    try {
        generate_pdf_calibration_template(*path, _apply_pdf_calibration(kCalibrationLineMm));
    } catch (const PdfGenerationError &error) {
        ui.error(root, "Blad PDF", error.what());
        return;
    }
    ui.information(root, "Sukces",
                   "Wygenerowano szablon kalibracji. Linia powinna miec dokladnie 100 mm po wydruku.");
    _ask_open_generated_pdf(*path);
}

void VelmoraApp::_calibrate_pdf_proportions() {
    const auto expected =
        ui.ask_decimal(root, kCalibrationTitle, "Podaj wymiar oczekiwany (mm):", kMinimumDimensionMm);
    if (!expected) {
        return;
    }
    const auto actual =
        ui.ask_decimal(root, kCalibrationTitle, "Podaj wymiar rzeczywisty (mm):", kMinimumDimensionMm);
    if (!actual) {
        return;
    }
    Calibration calibration;
    try {
        calibration = calibrate_scale_factor(pdf_scale_factor, *expected, *actual);
    } catch (const CalibrationRangeError &refusal) {
        ui.error(root, "Blad kalibracji", refusal.what());
        return;
    }
    // The file is written first: when that fails, the failure is shown and the factor in
    // memory stays the one the file holds.
    _save_pdf_scale_factor(calibration.factor);
    pdf_scale_factor = calibration.factor;
    ui.information(root, "Kalibracja zapisana",
                   "Zapisano kalibracje PDF.\nNowy wspolczynnik: " + format_fixed(pdf_scale_factor, 6) +
                       "\nMnoznik z tej kalibracji: " + format_fixed(calibration.multiplier, 6));
}

} // namespace velmora
