// velmora-cli and the window's commands make the same documents from the same values: every
// template command run both ways on one library of published profiles at one print
// calibration, with and without rib features, and on sheets, and the files compared byte for
// byte (the writers put no date or random id in a file, so equal input gives equal bytes).
#include "app_paths.h"
#include "calibration.h"
#include "cli_process.h"
#include "dat_io.h"
#include "gui/dialogs/sheet_layout_dialog.h"
#include "gui/dialogs/tiled_pdf_dialog.h"
#include "gui/dialogs/two_profiles_series_dialog.h"
#include "gui/velmora_app.h"
#include "rib_fixtures.h"
#include "scripted_interaction.h"
#include "test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace velmora;
using test::ScriptedInteraction;

namespace {

using Command = void (VelmoraApp::*)();

// One template request made both ways: a window command with the answers its dialogs need, and the
// same request as velmora-cli arguments. file names both outputs and is also the answer to the
// window's save dialog.
struct SameDocumentCase {
    std::string file;
    Command command;
    // Queues the window's answers up to the save dialog, which is answered with the file.
    std::function<void(ScriptedInteraction &)> answers;
    std::vector<std::string> cli_args;      // the output option's value follows them
    std::vector<std::string> rib_args = {}; // the window gets the same features in its settings
};

// The D-box panel's features (test::d_box) as the command line types them.
const std::vector<std::string> kDBoxArgs{
    "--sheeting-top", "1.5:0-30",       "--sheeting-bottom", "1,5:0-30", "--spar",     "25%:6x6:top",
    "--spar",         "25%:6x6:bottom", "--le-stock",        "5",        "--te-stock", "15"};

// The sheet dialog filled in and confirmed: a sheet for machines, or a paper for the compact PDF.
std::function<void(ScriptedInteraction &)> sheet_dialog(const char *width, const char *length,
                                                        const char *gap, bool rotate) {
    // The modal answer types text into the dialog's fields, clicks its generate button as a user
    // would, and reports the dialog as accepted.
    return [=](ScriptedInteraction &ui) {
        ui.answer_modal([=](QDialog &dialog) {
            // A reference dynamic_cast throws std::bad_cast when a different dialog opens, so a
            // case whose answers are out of step fails at once.
            auto &sheets = dynamic_cast<SheetLayoutDialog &>(dialog);
            sheets.width_field->setText(width);
            sheets.length_field->setText(length);
            sheets.gap_field->setText(gap);
            sheets.rotation_check->setChecked(rotate);
            QTest::mouseClick(sheets.generate_button, Qt::LeftButton);
            return QDialog::Accepted;
        });
    };
}

// Only paper and gap are set; width, length and rotation keep whatever the dialog shows.
std::function<void(ScriptedInteraction &)> paper_dialog(const char *paper, const char *gap) {
    return [=](ScriptedInteraction &ui) {
        ui.answer_modal([=](QDialog &dialog) {
            auto &sheets = dynamic_cast<SheetLayoutDialog &>(dialog);
            sheets.paper_combo->setCurrentText(paper);
            sheets.gap_field->setText(gap);
            QTest::mouseClick(sheets.generate_button, Qt::LeftButton);
            return QDialog::Accepted;
        });
    };
}

// The dialog of a template over several pages filled in and confirmed.
std::function<void(ScriptedInteraction &)> tiled_dialog(const char *paper, const char *overlap) {
    // Paper and overlap are typed here; the matching case either gives them as --paper and
    // --overlap or leaves them to the command line's defaults.
    return [=](ScriptedInteraction &ui) {
        ui.answer_modal([=](QDialog &dialog) {
            auto &tiled = dynamic_cast<TiledPdfDialog &>(dialog);
            tiled.paper_combo->setCurrentText(paper);
            tiled.overlap_field->setText(overlap);
            QTest::mouseClick(tiled.generate_button, Qt::LeftButton);
            return QDialog::Accepted;
        });
    };
}

// Answers in order.
std::function<void(ScriptedInteraction &)>
then(std::initializer_list<std::function<void(ScriptedInteraction &)>> steps) {
    // The steps are copied because the array behind an initializer_list ends with the full
    // expression of the call, while the returned function runs later.
    std::vector<std::function<void(ScriptedInteraction &)>> all(steps);
    return [all](ScriptedInteraction &ui) {
        for (const auto &step : all) {
            step(ui);
        }
    };
}

// A series count of 3 with chords 100 and 206, the same values as --series 3 100 206 on the
// command line.
const auto kSeries3 = [](ScriptedInteraction &ui) {
    ui.answer_integer(3).answer_decimal(100.0).answer_decimal(206.0);
};

// The two-profile dialog filled in and confirmed.
std::function<void(ScriptedInteraction &)> blend_dialog(const char *first, const char *last,
                                                        const char *count, const char *first_chord,
                                                        const char *last_chord) {
    return [=](ScriptedInteraction &ui) {
        ui.answer_modal([=](QDialog &dialog) {
            auto &series = dynamic_cast<TwoProfilesSeriesDialog &>(dialog);
            series.first_combo->setCurrentText(first);
            series.last_combo->setCurrentText(last);
            series.count_field->setText(count);
            series.first_chord_field->setText(first_chord);
            series.last_chord_field->setText(last_chord);
            QTest::mouseClick(series.generate_button, Qt::LeftButton);
            return QDialog::Accepted;
        });
    };
}

// Some cases type a decimal comma on one side and a point on the other (150,5 and 150.5, 2,5 and
// 2.5), or the paper in another case (Letter and letter, A3 and a3), so both spellings must give
// the same bytes. Where the command line omits an option the window was given, its default must
// equal the window's value: A4 with a 10 mm overlap for tiled-series, A4 with gap 3 for the
// compact blends, and a 100 by 1000 sheet with gap 3 and rotation for blend.svg and
// blend-sheets.dxf. tiled-one answers a count of 1 and one chord, while the command line uses
// --chord.
const SameDocumentCase kCases[] = {
    {"one.pdf",
     &VelmoraApp::_generate_selected_pdf,
     [](auto &ui) { ui.answer_decimal(150.5); },
     {"pdf", "NACA 2412", "--chord", "150,5", "-o"}},
    {"one.dxf",
     &VelmoraApp::_generate_selected_dxf,
     [](auto &ui) { ui.answer_decimal(150.5); },
     {"dxf", "NACA 2412", "--chord", "150.5", "-o"}},
    {"series.pdf",
     &VelmoraApp::_generate_series_pdf,
     [](auto &ui) { ui.answer_integer(3).answer_decimal(100.0).answer_decimal(206.0); },
     {"pdf", "NACA 2412", "--series", "3", "100", "206", "-o"}},
    {"series.dxf",
     &VelmoraApp::_generate_series_dxf,
     [](auto &ui) { ui.answer_integer(3).answer_decimal(100.0).answer_decimal(206.0); },
     {"dxf", "NACA 2412", "--series", "3", "100", "206", "-o"}},
    {"blend.pdf",
     &VelmoraApp::_generate_series_two_profiles_pdf,
     blend_dialog("E387", "NACA 2412", "5", "200", "150,5"),
     {"blend", "E387", "NACA 2412", "--count", "5", "--first", "200", "--last", "150,5", "--pdf"}},
    {"blend.dxf",
     &VelmoraApp::_generate_series_two_profiles_dxf,
     blend_dialog("E387", "NACA 2412", "5", "200", "150,5"),
     {"blend", "E387", "NACA 2412", "--count", "5", "--first", "200", "--last", "150,5", "--dxf"}},
    // The rib cut with the same features.
    {"rib-one.pdf",
     &VelmoraApp::_generate_selected_pdf,
     [](auto &ui) { ui.answer_decimal(180.0); },
     {"pdf", "NACA 2412", "--chord", "180", "-o"},
     kDBoxArgs},
    {"rib-series.dxf",
     &VelmoraApp::_generate_series_dxf,
     [](auto &ui) { ui.answer_integer(3).answer_decimal(160.0).answer_decimal(226.0); },
     {"dxf", "NACA 2412", "--series", "3", "160", "226", "-o"},
     kDBoxArgs},
    {"rib-blend.pdf",
     &VelmoraApp::_generate_series_two_profiles_pdf,
     blend_dialog("E387", "NACA 2412", "5", "200", "150,5"),
     {"blend", "E387", "NACA 2412", "--count", "5", "--first", "200", "--last", "150,5", "--pdf"},
     kDBoxArgs},
    // Over several pages.
    {"tiled-one.pdf",
     &VelmoraApp::_generate_tiled_pdf,
     then({[](auto &ui) { ui.answer_integer(1).answer_decimal(420.0); }, tiled_dialog("Letter", "15")}),
     {"pdf", "NACA 2412", "--chord", "420", "--tile", "--paper", "letter", "--overlap", "15", "-o"}},
    {"tiled-series.pdf",
     &VelmoraApp::_generate_tiled_pdf,
     then({[](auto &ui) { ui.answer_integer(3).answer_decimal(300.0).answer_decimal(600.0); },
           tiled_dialog("A4", "10")}),
     {"pdf", "NACA 2412", "--series", "3", "300", "600", "--tile", "-o"},
     kDBoxArgs},
    // Nested on sheets, and on compact pages.
    {"one.svg",
     &VelmoraApp::_export_selected_svg,
     then({[](auto &ui) { ui.answer_decimal(150.5); }, sheet_dialog("75", "915", "3", true)}),
     {"svg", "NACA 2412", "--chord", "150,5", "--sheet", "75x915", "-o"}},
    {"series.svg",
     &VelmoraApp::_export_series_svg,
     then({[](auto &ui) { ui.answer_integer(12).answer_decimal(300.0).answer_decimal(200.0); },
           sheet_dialog("60", "700", "2,5", false)}),
     {"svg", "NACA 2412", "--series", "12", "300", "200", "--sheet", "60x700", "--gap", "2.5",
      "--no-rotation", "-o"}},
    {"blend.svg",
     &VelmoraApp::_export_series_two_profiles_svg,
     then({blend_dialog("E387", "NACA 2412", "9", "250", "150"), sheet_dialog("100", "1000", "3", true)}),
     {"blend", "E387", "NACA 2412", "--count", "9", "--first", "250", "--last", "150", "--svg"}},
    {"sheets.dxf",
     &VelmoraApp::_export_series_dxf_sheets,
     then({[](auto &ui) { ui.answer_integer(12).answer_decimal(300.0).answer_decimal(200.0); },
           sheet_dialog("75", "915", "3", true)}),
     {"dxf", "NACA 2412", "--series", "12", "300", "200", "--nest", "--sheet", "75x915", "-o"}},
    {"blend-sheets.dxf",
     &VelmoraApp::_export_series_two_profiles_dxf_sheets,
     then({blend_dialog("E387", "NACA 2412", "9", "250", "150"), sheet_dialog("100", "1000", "3", true)}),
     {"blend", "E387", "NACA 2412", "--count", "9", "--first", "250", "--last", "150", "--nest", "--dxf"}},
    {"compact.pdf",
     &VelmoraApp::_generate_compact_series_pdf,
     then({kSeries3, paper_dialog("A3", "4")}),
     {"pdf", "NACA 2412", "--series", "3", "100", "206", "--compact", "--paper", "a3", "--gap", "4", "-o"}},
    {"blend-compact.pdf",
     &VelmoraApp::_generate_compact_series_two_profiles_pdf,
     then({blend_dialog("E387", "NACA 2412", "6", "200", "150"), paper_dialog("A4", "3")}),
     {"blend", "E387", "NACA 2412", "--count", "6", "--first", "200", "--last", "150", "--compact", "--pdf"}},
    // Sheets and compact pages of ribs cut with the same features.
    {"rib-blend.svg",
     &VelmoraApp::_export_series_two_profiles_svg,
     then({blend_dialog("E387", "NACA 2412", "9", "250", "150"), sheet_dialog("75", "915", "3", true)}),
     {"blend", "E387", "NACA 2412", "--count", "9", "--first", "250", "--last", "150", "--sheet", "75x915",
      "--svg"},
     kDBoxArgs},
    {"rib-sheets.dxf",
     &VelmoraApp::_export_series_dxf_sheets,
     then({[](auto &ui) { ui.answer_integer(12).answer_decimal(300.0).answer_decimal(200.0); },
           sheet_dialog("75", "915", "3", true)}),
     {"dxf", "NACA 2412", "--series", "12", "300", "200", "--nest", "--sheet", "75x915", "-o"},
     kDBoxArgs},
    {"rib-compact.pdf",
     &VelmoraApp::_generate_compact_series_two_profiles_pdf,
     then({blend_dialog("E387", "NACA 2412", "6", "200", "150"), paper_dialog("A4", "3")}),
     {"blend", "E387", "NACA 2412", "--count", "6", "--first", "200", "--last", "150", "--compact", "--pdf"},
     kDBoxArgs},
};

TEST(SameDocuments, TheCommandLineWritesTheWindowsTemplatesByteForByte) {
    test::TempDir dir;
    // A factor other than 1 makes both sides apply the print calibration, so the comparison also
    // covers the corrected chords.
    write_calibration_factor(dir / kCalibrationFileName, 100.0 / 97.0);
    {
        // The library is filled in a scope of its own, so this handle to it is closed before the
        // window and the command line use the file.
        AirfoilDatabase db(dir / kDatabaseFileName);
        for (const char *file : {"naca2412.dat", "e387.dat"}) {
            const auto content = import_dat_file(test::data_path(std::string("airfoils/") + file));
            db.add_profile(content.name, content.upper, content.lower);
        }
    }
    ScriptedInteraction ui;
    // The window works in the same folder, so it finds the library and the calibration under the
    // same standard file names the command line is given below.
    VelmoraApp app(dir.path(), ui, "20250305");

    // The cases run in order on one window, one library and one calibration.
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.file);
        // Each case in folders of its own: a job on several sheets writes several files.
        const auto window_dir = dir / "window" / c.file;
        const auto cli_dir = dir / "cli" / c.file;
        std::filesystem::create_directories(window_dir);
        std::filesystem::create_directories(cli_dir);
        // The window takes rib features from its settings and the command line takes them from
        // rib_args. Each case sets the features, so one case's D-box does not carry into the next.
        app.rib_features = c.rib_args.empty() ? RibFeatures{} : test::d_box();
        // The single-profile and series commands draw the selected profile, the one the command
        // line names as NACA 2412; the two-profile dialogs pick their profiles by name.
        app._select_profile_by_id(test::stored_profile_id(*app.db, "NACA 2412"));
        // Earlier records are cleared so that all_answers_used and messages below refer to this
        // case only.
        ui.clear_records();
        c.answers(ui);
        // The save dialog is answered after the case's own answers, followed by false for the
        // yes/no question queued last.
        ui.answer_file(window_dir / c.file).answer_yes_no(false);
        app.run_command(c.command);
        // An unused answer means the window asked fewer questions than the case expects, so its
        // document may not be the one intended.
        ASSERT_TRUE(ui.all_answers_used());
        ASSERT_FALSE(ui.messages().empty());
        // When this fails, the message text is printed alongside it.
        ASSERT_EQ(ui.messages().front().title, "Sukces") << ui.messages().front().text;

        std::vector<std::string> args{"--library", (dir / kDatabaseFileName).string(), "--calibration",
                                      (dir / kCalibrationFileName).string()};
        args.insert(args.end(), c.cli_args.begin(), c.cli_args.end());
        // cli_args ends with the output option (-o, --pdf, --svg or --dxf), so the path goes right
        // after it and the rib options come after the path.
        args.push_back((cli_dir / c.file).string());
        args.insert(args.end(), c.rib_args.begin(), c.rib_args.end());
        const auto run = test::run_cli(args);
        ASSERT_EQ(run.status, 0) << run.err;

        // Equal listings mean a job spread over several sheets wrote the same number of files,
        // with the same names, on both sides.
        const auto files = test::list_directory(window_dir);
        ASSERT_EQ(test::list_directory(cli_dir), files);
        for (const auto &file : files) {
            SCOPED_TRACE(file);
            const std::string window_bytes = test::read_file(window_dir / file);
            // A size floor keeps two equally empty or cut-short files from passing as the same
            // document.
            EXPECT_GT(window_bytes.size(), 1000u);
            // Comparing with == inside EXPECT_TRUE keeps a failure from printing two whole binary
            // files.
            EXPECT_TRUE(window_bytes == test::read_file(cli_dir / file)) << "the two files differ";
        }
    }
}

} // namespace
