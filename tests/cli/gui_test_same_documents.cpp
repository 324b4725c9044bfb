// velmora-cli and the window's commands make the same documents from the same values: every
// template command run both ways on one library of published profiles at one print
// calibration, and the files compared byte for byte (the writers put no date or random id in
// a file, so equal input gives equal bytes).
#include "app_paths.h"
#include "calibration.h"
#include "cli_process.h"
#include "dat_io.h"
#include "gui/dialogs/two_profiles_series_dialog.h"
#include "gui/velmora_app.h"
#include "scripted_interaction.h"
#include "test_support.h"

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

struct SameDocumentCase {
    std::string file;
    Command command;
    // Queues the window's answers up to the save dialog, which is answered with the file.
    std::function<void(ScriptedInteraction &)> answers;
    std::vector<std::string> cli_args; // the output option's value follows them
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
};

TEST(SameDocuments, TheCommandLineWritesTheWindowsTemplatesByteForByte) {
    test::TempDir dir;
    write_calibration_factor(dir / kCalibrationFileName, 100.0 / 97.0);
    {
        AirfoilDatabase db(dir / kDatabaseFileName);
        for (const char *file : {"naca2412.dat", "e387.dat"}) {
            const auto content = import_dat_file(test::data_path(std::string("airfoils/") + file));
            db.add_profile(content.name, content.upper, content.lower);
        }
    }
    ScriptedInteraction ui;
    VelmoraApp app(dir.path(), ui, "20250305");
    std::filesystem::create_directory(dir / "window");
    std::filesystem::create_directory(dir / "cli");

    for (const auto &c : kCases) {
        SCOPED_TRACE(c.file);
        app._select_profile_by_id(test::stored_profile_id(*app.db, "NACA 2412"));
        ui.clear_records();
        c.answers(ui);
        ui.answer_file(dir / "window" / c.file).answer_yes_no(false);
        app.run_command(c.command);
        ASSERT_TRUE(ui.all_answers_used());
        ASSERT_FALSE(ui.messages().empty());
        ASSERT_EQ(ui.messages().front().title, "Sukces") << ui.messages().front().text;

        std::vector<std::string> args{"--library", (dir / kDatabaseFileName).string(), "--calibration",
                                      (dir / kCalibrationFileName).string()};
        args.insert(args.end(), c.cli_args.begin(), c.cli_args.end());
        args.push_back((dir / "cli" / c.file).string());
        const auto run = test::run_cli(args);
        ASSERT_EQ(run.status, 0) << run.err;

        const std::string window_bytes = test::read_file(dir / "window" / c.file);
        EXPECT_GT(window_bytes.size(), 1000u);
        EXPECT_TRUE(window_bytes == test::read_file(dir / "cli" / c.file)) << "the two files differ";
    }
}

} // namespace
