/*
 * Drives the PDF calibration commands through scripted answers and checks the factor the app
 * holds, the messages shown and the ini file written in the data folder. The fixture builds a
 * fresh app over a temporary folder. calibrate() queues the expected size, and the actual size
 * only when an expected one was given, then runs the command and requires every queued answer to
 * be used. Each calibration multiplies the current factor by expected / actual, the file keeps it
 * with twelve decimals, and a restarted app reads it back.
 */
#include "file_io.h"
#include "gui/velmora_app.h"
#include "pdf_export.h"
#include "scripted_interaction.h"
#include "test_support.h"
#include "text/numbers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using test::RecordedMessage;
using ::testing::ElementsAre;
using ::testing::StartsWith;

namespace {

const std::string kNl(kNativeLineEnding);

// Builds the exact file content the command writes, with kNl line endings and a trailing blank
// line, so whole-file comparisons can be used.
std::string calibration_file_with(const std::string &factor_text) {
    return "[calibration]" + kNl + "scale_factor = " + factor_text + kNl + kNl;
}

class CalibrationCommands : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScriptedInteraction ui;
    std::unique_ptr<VelmoraApp> app = std::make_unique<VelmoraApp>(dir.path(), ui, "20240101");
    std::filesystem::path ini = dir / "pdf_calibration.ini";

    void calibrate(std::optional<double> expected, std::optional<double> actual) {
        ui.answer_decimal(expected);
        // A cancelled first prompt ends the command, so no second answer is queued, and
        // all_answers_used then proves the second prompt never appeared.
        if (expected) {
            ui.answer_decimal(actual);
        }
        app->run_command(&VelmoraApp::_calibrate_pdf_proportions);
        EXPECT_TRUE(ui.all_answers_used());
    }
};

// The success message shows the new accumulated factor and this run's own multiplier, both with
// six decimals.
RecordedMessage saved_message(const std::string &factor, const std::string &multiplier) {
    return {MessageKind::Information, "Kalibracja zapisana",
            "Zapisano kalibracje PDF.\nNowy wspolczynnik: " + factor +
                "\nMnoznik z tej kalibracji: " + multiplier};
}

TEST_F(CalibrationCommands, CalibrationsAccumulateAndAreStoredForTheNextStart) {
    EXPECT_EQ(app->pdf_scale_factor, 1.0);
    calibrate(100, 97);
    ASSERT_EQ(ui.prompts().size(), 2u);
    for (const auto &[prompt, text] : {std::pair{ui.prompts()[0], "Podaj wymiar oczekiwany (mm):"},
                                       std::pair{ui.prompts()[1], "Podaj wymiar rzeczywisty (mm):"}}) {
        EXPECT_EQ(prompt.kind, "decimal");
        EXPECT_EQ(prompt.title, "Kalibracja PDF");
        EXPECT_EQ(prompt.text, text);
        EXPECT_EQ(prompt.minimum, 0.01);
    }
    EXPECT_THAT(ui.messages(), ElementsAre(saved_message("1.030928", "1.030928")));
    EXPECT_EQ(test::read_file(ini), calibration_file_with("1.030927835052"));
    // Applying the factor to a length multiplies by it: 100 mm becomes 100 × 100 / 97.
    EXPECT_EQ(app->_apply_pdf_calibration(100.0), 100.0 * (100.0 / 97.0));

    ui.clear_records();
    calibrate(100, 101);
    EXPECT_THAT(ui.messages(), ElementsAre(saved_message("1.020721", "0.990099")));
    // The second run multiplies rather than replaces: 1.030928 × 100 / 101 ≈ 1.020721, with
    // 0.990099 as the multiplier for this run.
    const double factor = 100.0 / 97.0 * (100.0 / 101.0);
    EXPECT_EQ(app->pdf_scale_factor, factor);
    EXPECT_EQ(test::read_file(ini), calibration_file_with(format_fixed(factor, 12)));

    // Expected equal to actual changes nothing but still writes the file.
    std::filesystem::remove(ini);
    ui.clear_records();
    calibrate(50, 50);
    EXPECT_THAT(ui.messages(), ElementsAre(saved_message("1.020721", "1.000000")));
    EXPECT_TRUE(std::filesystem::exists(ini));

    app.reset();
    VelmoraApp restarted(dir.path(), ui, "20240101");
    // The restarted app sees the twelve-decimal text from the file, not the exact double held
    // before.
    EXPECT_EQ(restarted.pdf_scale_factor, std::stod(format_fixed(factor, 12)));
}

TEST_F(CalibrationCommands, AFactorNoPrinterNeedsIsRefusedAndNothingChanges) {
    test::write_file(ini, calibration_file_with("1.250000000000"));
    app = std::make_unique<VelmoraApp>(dir.path(), ui, "20240101");
    // 1.25 × 97 / 970 = 0.125 falls below the 0.5 floor, so the factor and the file both stay at
    // 1.25.
    calibrate(97, 970); // 970 typed for 97.0
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages()[0].title, "Blad kalibracji");
    EXPECT_THAT(
        ui.messages()[0].text,
        StartsWith("Wymiar oczekiwany 97 mm i wymiar rzeczywisty 970 mm dalyby wspolczynnik kalibracji "
                   "ponizej 0.5 (0.125000)"));
    EXPECT_EQ(app->pdf_scale_factor, 1.25);
    EXPECT_EQ(test::read_file(ini), calibration_file_with("1.250000000000"));

    // Up to the bound itself: 1.25 x 160 / 100 = 2.0.
    ui.clear_records();
    // A result of exactly 2.0 is saved, so the upper limit is inclusive, and the refused run above
    // left the factor at 1.25 to start from.
    calibrate(160, 100);
    EXPECT_THAT(ui.messages(), ElementsAre(saved_message("2.000000", "1.600000")));
}

TEST_F(CalibrationCommands, CancellingEitherPromptChangesNothing) {
    // First the first prompt is cancelled, so the 0 is never queued. Then the second prompt is
    // cancelled. Both leave no message, factor 1.0 and no file.
    for (const auto &[expected, actual] :
         {std::pair<std::optional<double>, std::optional<double>>{std::nullopt, 0}, {100.0, std::nullopt}}) {
        ui.clear_records();
        calibrate(expected, actual);
        EXPECT_TRUE(ui.messages().empty());
        EXPECT_EQ(app->pdf_scale_factor, 1.0);
        EXPECT_FALSE(std::filesystem::exists(ini));
    }
}

TEST_F(CalibrationCommands, UnwritableFileIsReportedAndTheFactorStaysAsTheFileHasIt) {
    test::write_file(ini, calibration_file_with("1.250000000000"));
    app = std::make_unique<VelmoraApp>(dir.path(), ui, "20240101");
    ASSERT_EQ(app->pdf_scale_factor, 1.25);
    // A folder in the file's place: the file cannot be replaced, whatever the user's rights.
    std::filesystem::remove(ini);
    std::filesystem::create_directory(ini);

    // Writing fails, so the value from this run is not adopted, and the factor loaded from the
    // file stays.
    calibrate(100, 97);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages()[0].title, "Blad");
    EXPECT_THAT(ui.messages()[0].text,
                StartsWith("Operacja nie powiodla sie:\nNie udalo sie zapisac pliku:\n"));
    EXPECT_EQ(app->pdf_scale_factor, 1.25);
}

TEST_F(CalibrationCommands, CalibrationTemplateIsDrawnWithTheFactorAndOfferedForOpening) {
    const auto pdf = dir / "calibration.pdf";
    app->pdf_scale_factor = 100.0 / 97.0;
    // The save dialog gets the PDF path, and the yes/no question after success is answered yes,
    // which opens the file.
    ui.answer_file(pdf).answer_yes_no(true);
    app->run_command(&VelmoraApp::_generate_calibration_pdf);

    ASSERT_FALSE(ui.prompts().empty());
    const auto &save = ui.prompts()[0].save;
    EXPECT_EQ(save.title, "Zapisz szablon kalibracji PDF");
    EXPECT_EQ(save.default_extension, ".pdf");
    EXPECT_EQ(save.initial_file, "pdf_calibration_template.pdf");
    ASSERT_EQ(save.types.size(), 1u);
    EXPECT_EQ(save.types[0].label, "PDF");
    EXPECT_EQ(save.types[0].pattern, "*.pdf");
    EXPECT_EQ(ui.messages()[0],
              (RecordedMessage{
                  MessageKind::Information, "Sukces",
                  "Wygenerowano szablon kalibracji. Linia powinna miec dokladnie 100 mm po wydruku."}));
    EXPECT_EQ(ui.prompts().back().kind, "yes_no");
    EXPECT_THAT(ui.opened_files(), ElementsAre(pdf));

    // The page is the one drawn for 100 mm times the factor.
    const auto reference = dir / "reference.pdf";
    // The saved page must match, byte for byte, a template drawn directly for 100 mm times the
    // factor.
    generate_pdf_calibration_template(reference, 100.0 * (100.0 / 97.0));
    EXPECT_EQ(test::read_file(pdf), test::read_file(reference));
}

TEST_F(CalibrationCommands, CalibrationTemplateTooLongForThePageIsAPdfError) {
    const auto pdf = dir / "calibration.pdf";
    // At 1.9 the 190 mm line no longer fits A4, so the command reports a PDF error, writes nothing
    // and asks no yes/no question.
    app->pdf_scale_factor = 1.9;
    ui.answer_file(pdf);
    app->run_command(&VelmoraApp::_generate_calibration_pdf);
    EXPECT_THAT(ui.messages(),
                ElementsAre(RecordedMessage{MessageKind::Error, "Blad PDF",
                                            "Linia kalibracji nie miesci sie na stronie A4."}));
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_TRUE(ui.all_answers_used());

    ui.clear_records();
    // Cancelling the file dialog ends the command silently.
    ui.answer_file(std::nullopt);
    app->run_command(&VelmoraApp::_generate_calibration_pdf);
    EXPECT_TRUE(ui.messages().empty());
}

} // namespace
