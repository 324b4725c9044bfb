/*
 * These tests cover the main window's commands that blend two stored profiles into a transition
 * series written as PDF or DXF, and the dialog that compares two profiles. The fixture builds a
 * VelmoraApp on a temporary folder with a ScriptedInteraction. Its queued answers stand in for the
 * series dialog, the save dialog and the yes/no question, in the order the commands ask them.
 * run() clears the records, runs the command through run_command and checks that every queued
 * answer was used. The tests then check the recorded messages and prompts, and read the written
 * files back with pdfinfo, pdftotext or Python's ezdxf.
 */
#include "geometry/blending.h"
#include "gui/canvas/display_list_canvas.h"
#include "gui/dialogs/compare_profiles_dialog.h"
#include "gui/dialogs/two_profiles_series_dialog.h"
#include "gui/velmora_app.h"
#include "pdf_export.h"
#include "profile_fixtures.h"
#include "scripted_interaction.h"
#include "test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using test::RecordedMessage;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using Command = void (VelmoraApp::*)();

// What the modal dialog handler does with the series dialog before it returns.
using SeriesDialogAction = std::function<void(TwoProfilesSeriesDialog &)>;

void press_generate(TwoProfilesSeriesDialog &dialog) {
    QTest::mouseClick(dialog.generate_button, Qt::LeftButton);
}

// Splits the output at each '\n'. Text after the last newline is dropped, and a non-zero exit
// fails the expectation but still returns the lines.
std::vector<std::string> program_lines(const std::vector<std::string> &argv) {
    const test::CommandResult result = test::run_program(argv);
    EXPECT_EQ(result.exit_code, 0) << argv.front();
    std::vector<std::string> lines;
    std::string line;
    for (char c : result.output) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

// The save dialog of a series file of this kind ("PDF" or "DXF").
void expect_save_dialog(const test::RecordedPrompt &prompt, const std::string &kind,
                        const std::string &initial) {
    // Any kind other than "PDF" is treated as DXF.
    const std::string extension = kind == "PDF" ? ".pdf" : ".dxf";
    EXPECT_EQ(prompt.kind, "save");
    EXPECT_EQ(prompt.save.title, "Zapisz serie przejsciowa " + kind);
    EXPECT_EQ(prompt.save.default_extension, extension);
    EXPECT_EQ(prompt.save.initial_file, initial);
    // ASSERT returns from this void function, so types[0] is never read when the list is empty.
    ASSERT_EQ(prompt.save.types.size(), 1u);
    EXPECT_EQ(prompt.save.types[0].label, kind);
    EXPECT_EQ(prompt.save.types[0].pattern, "*" + extension);
}

class SeriesCommands : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScriptedInteraction ui;
    std::unique_ptr<VelmoraApp> app;

    // Each test gets a fresh app on its own empty folder, so tests share no database.
    void SetUp() override { app = std::make_unique<VelmoraApp>(dir.path(), ui, "20250101"); }

    void store(const std::vector<AirfoilProfile> &profiles) {
        for (const auto &profile : profiles) {
            app->db->add_profile(profile.name, profile.upper, profile.lower);
        }
        // Refreshing makes the app see the newly stored profiles, which the commands read their
        // count and names from.
        app->_refresh_profiles();
    }

    std::int64_t id_of(const std::string &name) { return test::stored_profile_id(*app->db, name); }

    // Queues the series dialog: the action drives it; a dialog still open afterwards is closed
    // as by its close button.
    void answer_series_dialog(SeriesDialogAction action) {
        ui.answer_modal([action](QDialog &dialog) {
            // The pointer form of the cast turns a wrong dialog into a failed expectation instead
            // of a thrown bad_cast.
            auto *series = dynamic_cast<TwoProfilesSeriesDialog *>(&dialog);
            EXPECT_NE(series, nullptr);
            if (series != nullptr) {
                action(*series);
            }
            // Rejected is returned whatever the action did. The commands in these tests generate
            // when the dialog's generate button was clicked, and do nothing when it was not.
            return QDialog::Rejected;
        });
    }

    void run(Command command) {
        ui.clear_records();
        app->run_command(command);
        // Fails if the command stopped before asking for everything the test queued.
        EXPECT_TRUE(ui.all_answers_used());
    }
};

TEST_F(SeriesCommands, FewerThanTwoStoredProfilesWarnAndOpenNoDialog) {
    // A single stored profile is one too few for every command below.
    store({test::section(0, "A", 0.05)});
    const std::pair<Command, const char *> cases[] = {
        {&VelmoraApp::_generate_series_two_profiles_pdf,
         "Do tej operacji potrzebne sa co najmniej 2 profile w bazie."},
        {&VelmoraApp::_generate_series_two_profiles_dxf,
         "Do tej operacji potrzebne sa co najmniej 2 profile w bazie."},
        {&VelmoraApp::_open_compare_profiles_dialog, "Do porownania potrzebne sa co najmniej 2 profile."},
    };
    // Each command warns with its own text, and none of them opens a dialog or prompt.
    for (const auto &[command, text] : cases) {
        run(command);
        EXPECT_THAT(ui.messages(),
                    ElementsAre(RecordedMessage{MessageKind::Warning, "Za malo profili", text}));
        EXPECT_TRUE(ui.prompts().empty());
    }
}

TEST_F(SeriesCommands, CancellingAnyStepEndsSilentlyAndWritesNothing) {
    store(test::abc_library());
    const SeriesDialogAction cancel = [](TwoProfilesSeriesDialog &dialog) {
        QTest::mouseClick(dialog.cancel_button, Qt::LeftButton);
    };
    const SeriesDialogAction close_window = [](TwoProfilesSeriesDialog &dialog) { dialog.close(); };
    const SeriesDialogAction leave_open = [](TwoProfilesSeriesDialog &) {};
    for (Command command :
         {&VelmoraApp::_generate_series_two_profiles_pdf, &VelmoraApp::_generate_series_two_profiles_dxf}) {
        // Cancel, the window's close and a dialog left open all end without a message, after the
        // series dialog's single prompt.
        for (const auto &action : {cancel, close_window, leave_open}) {
            answer_series_dialog(action);
            run(command);
            EXPECT_TRUE(ui.messages().empty());
            ASSERT_EQ(ui.prompts().size(), 1u);
            EXPECT_EQ(ui.prompts()[0].title, "Generuj serie z dwoch profili");
        }
        answer_series_dialog(press_generate);
        // Cancelling the save dialog also ends silently, after two prompts.
        ui.answer_file(std::nullopt);
        run(command);
        EXPECT_TRUE(ui.messages().empty());
        ASSERT_EQ(ui.prompts().size(), 2u);
        EXPECT_EQ(ui.prompts()[1].kind, "save");
    }
    // No command wrote anything: the folder still holds only the database.
    EXPECT_EQ(test::list_directory(dir.path()), std::vector<std::string>{"database.sqlite"});
}

TEST_F(SeriesCommands, AProfileDeletedWhileTheDialogIsOpenIsReported) {
    for (Command command :
         {&VelmoraApp::_generate_series_two_profiles_pdf, &VelmoraApp::_generate_series_two_profiles_dxf}) {
        // Each pass stores A and B again. The pass then deletes A itself, so the database holds
        // exactly two profiles and the names stay unique for id_of.
        store({test::section(0, "A", 0.05), test::section(0, "B", 0.1)});
        answer_series_dialog([this](TwoProfilesSeriesDialog &dialog) {
            // B is deleted while the dialog is open, so generating has to fetch the profiles again
            // and fails.
            app->db->delete_profile(id_of("B"));
            press_generate(dialog);
        });
        run(command);
        EXPECT_THAT(ui.messages(),
                    ElementsAre(RecordedMessage{MessageKind::Error, "Blad",
                                                "Nie udalo sie pobrac wybranych profili z bazy."}));
        EXPECT_EQ(ui.prompts().size(), 1u); // no save dialog
        app->db->delete_profile(id_of("A"));
    }
}

TEST_F(SeriesCommands, DialogOpensWithTheSelectedProfileFirst) {
    store(test::abc_library());
    // Selecting B makes it the first profile, and the last combo shows A.
    app->_select_profile_by_id(id_of("B"));
    std::pair<std::string, std::string> shown;
    answer_series_dialog([&](TwoProfilesSeriesDialog &dialog) {
        shown = {dialog.first_combo->currentText().toStdString(),
                 dialog.last_combo->currentText().toStdString()};
    });
    run(&VelmoraApp::_generate_series_two_profiles_dxf);
    EXPECT_EQ(shown, std::make_pair(std::string("B"), std::string("A")));
}

TEST_F(SeriesCommands, DxfSeriesDrawsTheTypedChordsWithTheirLabels) {
    store(test::abc_library());
    // The scale factor is set to show that it leaves DXF output alone, since the widths below
    // equal the typed chords.
    app->pdf_scale_factor = 1.25; // DXF drawings are never calibrated
    const auto target = dir / "out" / "series.dxf";
    // The subfolder is made first, because a missing folder is an error, as shown below.
    std::filesystem::create_directory(dir / "out");
    answer_series_dialog(press_generate); // A to B, 5 members, 200 to 100 mm
    ui.answer_file(target).answer_yes_no(true);
    run(&VelmoraApp::_generate_series_two_profiles_dxf);

    // The proposed name is made from the first and last names and the member count.
    expect_save_dialog(ui.prompts().at(1), "DXF", "A_to_B_5.dxf");
    EXPECT_THAT(ui.messages(),
                ElementsAre(RecordedMessage{MessageKind::Information, "Sukces",
                                            "Wygenerowano serie przejsciowa 5 profili w pliku DXF."},
                            RecordedMessage{MessageKind::Question, "Otworzyc DXF",
                                            "Czy chcesz teraz otworzyc wygenerowany plik DXF?"}));
    // Answering "yes" opens the written file.
    EXPECT_THAT(ui.opened_files(), ElementsAre(target));

    // Read back by a real reader: each label, then the width of the profile it names.
    const std::string script = "import ezdxf, sys\n"
                               "doc = ezdxf.readfile(sys.argv[1])\n"
                               "for e in doc.modelspace():\n"
                               "    if e.dxftype() == 'TEXT': print(e.dxf.text)\n"
                               "    if e.dxftype() == 'POLYLINE':\n"
                               "        xs = [v.dxf.location[0] for v in e.vertices]\n"
                               "        print('%.6f' % (max(xs) - min(xs)))\n";
    // The chords step evenly by (100 - 200) / 4 = -25 mm, giving 200, 175, 150, 125 and 100.
    EXPECT_THAT(program_lines({"/usr/bin/python3", "-c", script, target.string()}),
                ElementsAre("1: A -> B | Chord 200.00 mm", "200.000000", "2: A -> B | Chord 175.00 mm",
                            "175.000000", "3: A -> B | Chord 150.00 mm", "150.000000",
                            "4: A -> B | Chord 125.00 mm", "125.000000", "5: A -> B | Chord 100.00 mm",
                            "100.000000"));
    EXPECT_THAT(test::read_file(target), HasSubstr("A -> B series"));
}

TEST_F(SeriesCommands, PdfSeriesIsDrawnAtCalibratedChordsAndLabelledWithTypedOnes) {
    store(test::abc_library());
    app->pdf_scale_factor = 1.25;
    const auto target = dir / "series.pdf";
    answer_series_dialog([](TwoProfilesSeriesDialog &dialog) {
        dialog.last_combo->setCurrentText("C");
        // "150,5" is read as 150.5, so a decimal comma is accepted here too.
        dialog.first_chord_field->setText("150,5");
        dialog.last_chord_field->setText("90");
        press_generate(dialog);
    });
    ui.answer_file(target).answer_yes_no(false);
    run(&VelmoraApp::_generate_series_two_profiles_pdf);

    // The default count of 5 members appears in the name.
    expect_save_dialog(ui.prompts().at(1), "PDF", "A_to_C_5.pdf");
    EXPECT_THAT(
        ui.messages(),
        ElementsAre(RecordedMessage{MessageKind::Information, "Sukces",
                                    "Wygenerowano serie przejsciowa 5 profili w pliku PDF (3 stron A4)."},
                    RecordedMessage{MessageKind::Question, "Otworzyc PDF",
                                    "Czy chcesz teraz otworzyc wygenerowany plik PDF?"}));
    EXPECT_TRUE(ui.opened_files().empty());

    // The same document as the writer makes from the members blended from the stored profiles,
    // drawn at typed chord x 1.25 and labelled with the typed chord.
    const auto first = *app->db->get_profile_by_id(id_of("A"));
    const auto last = *app->db->get_profile_by_id(id_of("C"));
    // The chords step by (90 - 150.5) / 4 = -15.125 mm, giving 150.5, 135.375, 120.25, 105.125 and
    // 90.
    const std::vector<double> typed = {150.5, 135.375, 120.25, 105.125, 90};
    std::vector<TemplateVariant> members;
    for (int k = 0; k < 5; ++k) {
        // Member k is blended at fraction k / 4, which runs from 0 (all A) to 1 (all C).
        auto [upper, lower] = _interpolate_profiles(first, last, k / 4.0);
        // The member is drawn at the typed chord times the calibration, for example 150.5 x 1.25 =
        // 188.125 mm.
        members.push_back({"A -> C", upper, lower, typed[k] * 1.25});
    }
    const auto expected = dir / "expected.pdf";
    generate_airfoil_variants_series_pdf(expected, members, "A -> C series", typed);
    // The files are compared byte for byte, so the writer must give identical output for identical
    // input.
    EXPECT_EQ(test::read_file(target), test::read_file(expected));

    // What a reader sees: the title, three pages, the typed chords in the labels.
    const auto info = program_lines({"pdfinfo", target.string()});
    EXPECT_THAT(info, testing::Contains("Title:           A -> C series"));
    EXPECT_THAT(info, testing::Contains("Pages:           3"));
    std::string text;
    for (const auto &line : program_lines({"pdftotext", "-layout", target.string(), "-"})) {
        text += line + "\n";
    }
    // Labels show two decimals, so 135.375 appears as 135.38.
    for (const char *label : {"Profil: A -> C | Cieciwa: 150.50 mm", "Profil: A -> C | Cieciwa: 135.38 mm",
                              "Profil: A -> C | Cieciwa: 90.00 mm"}) {
        EXPECT_THAT(text, HasSubstr(label));
    }
    // 188.13 is 188.125 rounded.
    EXPECT_THAT(text, testing::Not(HasSubstr("188.13"))); // 150.5 x 1.25 is drawn, never written
}

// The pages the document really has: two members to a portrait page, and a landscape page of
// its own for each member too long for a portrait slot.
TEST_F(SeriesCommands, TheSuccessMessageStatesThePagesOfTheDocument) {
    store(test::abc_library());
    struct Case {
        // Each case holds the member count, the first and last chords as typed, and the expected
        // page count.
        const char *count, *first_chord, *last_chord, *pages;
    } cases[] = {{"2", "100", "100", "1"},
                 {"6", "100", "150", "3"},
                 {"7", "100", "150", "4"},
                 {"4", "100", "250", "3"}};
    // 2 members fit one page, 6 fill 3 pages and 7 need 4, since an odd last member still takes a
    // page. With 4 members from 100 to 250 mm, the longer chords need landscape pages of their
    // own.
    for (const auto &c : cases) {
        answer_series_dialog([&c](TwoProfilesSeriesDialog &dialog) {
            dialog.count_field->setText(c.count);
            dialog.first_chord_field->setText(c.first_chord);
            dialog.last_chord_field->setText(c.last_chord);
            press_generate(dialog);
        });
        ui.answer_file(dir / "pages.pdf").answer_yes_no(false);
        run(&VelmoraApp::_generate_series_two_profiles_pdf);
        ASSERT_FALSE(ui.messages().empty());
        EXPECT_EQ(ui.messages()[0].text, std::string("Wygenerowano serie przejsciowa ") + c.count +
                                             " profili w pliku PDF (" + c.pages + " stron A4).");
        const auto info = test::run_program({"pdfinfo", (dir / "pages.pdf").string()});
        // pdfinfo must agree with the count in the message, so the message cannot drift from the
        // file.
        EXPECT_NE(info.output.find(std::string("Pages:           ") + c.pages + "\n"), std::string::npos)
            << info.output;
    }
}

TEST_F(SeriesCommands, WriterAndFileFailuresAreNeverFollowedBySuccess) {
    store(test::abc_library());
    // A chord too long for an A4 page: the writer's own message, no file.
    answer_series_dialog([](TwoProfilesSeriesDialog &dialog) {
        // A 5000 mm chord is within the dialog's limits but too long for A4, so the writer refuses
        // it.
        dialog.first_chord_field->setText("5000");
        press_generate(dialog);
    });
    ui.answer_file(dir / "long.pdf");
    // No yes/no answer is queued, because no success question may follow the error.
    run(&VelmoraApp::_generate_series_two_profiles_pdf);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages()[0].title, "Blad PDF");
    EXPECT_THAT(ui.messages()[0].text, HasSubstr("nie miesci sie"));
    // The writer fails before creating anything.
    EXPECT_FALSE(std::filesystem::exists(dir / "long.pdf"));

    // A folder that does not exist: the failure reaches the dispatcher's error box.
    for (Command command :
         {&VelmoraApp::_generate_series_two_profiles_pdf, &VelmoraApp::_generate_series_two_profiles_dxf}) {
        answer_series_dialog(press_generate);
        // The "missing" folder was never created. The error is caught by run_command and shown
        // with its prefix.
        ui.answer_file(dir / "missing" / "series.out");
        run(command);
        // Exactly one message means that no success message followed the error.
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].title, "Blad");
        EXPECT_THAT(ui.messages()[0].text, testing::StartsWith("Operacja nie powiodla sie:\n"));
    }
}

// The dialog accepts any count of 2 or more and any chord above 0; the commands refuse what
// no template can be made at before anything is read or asked further.
TEST_F(SeriesCommands, ValuesBeyondTheLimitsAreRefusedBeforeTheSaveDialog) {
    store(test::abc_library());
    struct Case {
        Command command;
        const char *count;
        const char *last_chord;
        // The refusal text repeats the value as read, with a chord shown to two decimals, so
        // 10000,5 appears as 10000.50 mm.
        std::string refusal;
    } cases[] = {
        {&VelmoraApp::_generate_series_two_profiles_pdf, "1000000000", "100",
         "Seria moze miec najwyzej 10000 profili (podano 1000000000)."},
        {&VelmoraApp::_generate_series_two_profiles_dxf, "10001", "100",
         "Seria moze miec najwyzej 10000 profili (podano 10001)."},
        {&VelmoraApp::_generate_series_two_profiles_dxf, "5", "10000,5",
         "Cieciwa moze miec najwyzej 10000 mm (podano 10000.50 mm)."},
    };
    for (const auto &c : cases) {
        answer_series_dialog([&c](TwoProfilesSeriesDialog &dialog) {
            dialog.count_field->setText(c.count);
            dialog.last_chord_field->setText(c.last_chord);
            press_generate(dialog);
        });
        // Only the dialog is queued. A save dialog would find no answer, and the prompt count
        // below also shows there was none.
        run(c.command);
        EXPECT_THAT(ui.messages(), ElementsAre(RecordedMessage{MessageKind::Error, "Blad", c.refusal}));
        EXPECT_EQ(ui.prompts().size(), 1u) << c.refusal;
    }
}

TEST_F(SeriesCommands, ProfileNamesInTheProposedFileAreCleaned) {
    // The names contain slashes, a backslash and dots, which the proposed file name must not
    // carry.
    store({test::section(0, "x/c y/c", 0.05), test::section(0, "..\\up", 0.08)});
    answer_series_dialog(press_generate);
    ui.answer_file(std::nullopt);
    run(&VelmoraApp::_generate_series_two_profiles_dxf);
    ASSERT_EQ(ui.prompts().size(), 2u);
    // "/" and "\" become "_", the leading ".." is dropped and the space is kept, giving
    // "_up_to_x_c y_c_5.dxf".
    expect_save_dialog(ui.prompts()[1], "DXF", "_up_to_x_c y_c_5.dxf");
}

TEST_F(SeriesCommands, CompareOpensWithTheSelectedProfileAndCloses) {
    store(test::abc_library());
    // The compare dialog should open with the selected C as profile 1 and A as profile 2.
    app->_select_profile_by_id(id_of("C"));
    std::vector<std::string> drawn;
    ui.answer_modal([&](QDialog &dialog) {
        auto &compare = dynamic_cast<CompareProfilesDialog &>(dialog);
        // The labels are read while the dialog is still open, before its close button is clicked.
        drawn = test::texts_of(compare.canvas->display_list());
        QTest::mouseClick(compare.close_button, Qt::LeftButton);
        return QDialog::Accepted;
    });
    run(&VelmoraApp::_open_compare_profiles_dialog);
    // A closed compare dialog leaves no message, and the dialog is its only prompt.
    EXPECT_THAT(drawn, ElementsAre("Profil 1: C", "Profil 2: A"));
    EXPECT_TRUE(ui.messages().empty());
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "Porownaj profile");
}

} // namespace
