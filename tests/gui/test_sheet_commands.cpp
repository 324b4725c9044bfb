// The sheet commands through the scripted seam and the sheet dialog with real widgets: what
// they ask, what the dialog shows and refuses, the files they write, and that the print
// calibration reaches the paper series only.
#include "dat_io.h"
#include "gui/canvas/display_list_canvas.h"
#include "gui/canvas/sheet_preview.h"
#include "gui/dialogs/sheet_layout_dialog.h"
#include "gui/dialogs/two_profiles_series_dialog.h"
#include "gui/velmora_app.h"
#include "profile_fixtures.h"
#include "rib_fixtures.h"
#include "rib_settings.h"
#include "scripted_interaction.h"
#include "svg_export.h"
#include "template_jobs.h"
#include "test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

using namespace velmora;
using test::RecordedMessage;
using test::ScriptedInteraction;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using Command = void (VelmoraApp::*)();

// Builds the record every successful sheet command shows first: the kind and the title are always
// the same, so only the text differs between commands.
RecordedMessage information(const std::string &text) {
    return {MessageKind::Information, "Sukces", text};
}

// Builds the question asked after a file is written; `kind` fills both the title and the text, so
// "SVG" gives the question about opening the SVG file.
RecordedMessage question(const std::string &kind) {
    return {MessageKind::Question, "Otworzyc " + kind,
            "Czy chcesz teraz otworzyc wygenerowany plik " + kind + "?"};
}

std::string label_text(const QLabel *label) {
    return label->text().toStdString();
}

class SheetCommands : public ::testing::Test {
protected:
    // Writes two profiles into the library before the app exists. The inner scope destroys the
    // database object first, so the app opens a file that no other handle still holds.
    void SetUp() override {
        {
            AirfoilDatabase db(dir / kDatabaseFileName);
            const DatFileContent clark_y = import_dat_file(test::data_path("airfoils/clarky_noheader.dat"));
            db.add_profile("P1", clark_y.upper, clark_y.lower);
            const DatFileContent naca = import_dat_file(test::data_path("airfoils/naca2412.dat"));
            db.add_profile("P2", naca.upper, naca.lower);
        }
        app = std::make_unique<VelmoraApp>(dir.path(), ui, "20250305");
        // Selects the first listed profile. The expected file names below show that this is P1,
        // and every command that needs a selection relies on it.
        app->_select_profile_by_id(app->profiles.front().id.value());
    }

    // Queues the sheet dialog: `drive` looks at it and may change its fields, then "Generuj"
    // is clicked (or the dialog is closed without it when `generate` is false).
    void answer_sheet_dialog(std::function<void(SheetLayoutDialog &)> drive, bool generate = true) {
        // The queued answer runs when the command opens its modal dialog. It stands in for the
        // user, so the real widgets and their signals are exercised without an event loop waiting
        // on a person.
        ui.answer_modal([this, drive, generate](QDialog &dialog) {
            // A dialog of another type records a failure and is rejected, so the command stops
            // instead of the test dereferencing a null pointer.
            auto *sheets = dynamic_cast<SheetLayoutDialog *>(&dialog);
            EXPECT_NE(sheets, nullptr);
            if (sheets == nullptr) {
                return QDialog::Rejected;
            }
            drive(*sheets);
            // The layout is copied before any click, so it is the one the dialog showed, even when
            // the test closes the dialog without generating.
            seen_layout = sheets->layout;
            if (generate) {
                QTest::mouseClick(sheets->generate_button, Qt::LeftButton);
            }
            // Accepted only when clicking "Generuj" stored a result. A click on a refused layout
            // leaves `result` empty, so the command sees a rejection and writes nothing.
            return sheets->result ? QDialog::Accepted : QDialog::Rejected;
        });
    }

    // Queues the two-profile dialog with its defaults (P1 -> P2, 5 members, 200 to 100 mm).
    void answer_two_profile_dialog() {
        // The cast is to a reference, so a dialog of another type throws std::bad_cast instead of
        // returning null.
        ui.answer_modal([](QDialog &dialog) {
            QTest::mouseClick(dynamic_cast<TwoProfilesSeriesDialog &>(dialog).generate_button,
                              Qt::LeftButton);
            return QDialog::Accepted;
        });
    }

    void run(Command command) {
        // Only the records are cleared. The answers queued before the call stay queued for the
        // command to use, and messages and prompts afterwards hold this command's alone.
        ui.clear_records();
        app->run_command(command);
        // Fails when a queued answer was left over, that is, when the command stopped earlier or
        // asked fewer questions than the test scripted.
        EXPECT_TRUE(ui.all_answers_used());
    }

    std::filesystem::path out(const std::string &name) const { return dir / name; }

    test::TempDir dir;
    ScriptedInteraction ui;
    std::unique_ptr<VelmoraApp> app;
    // Set by the queued sheet-dialog answer and shared by every run in one test, so each run
    // overwrites the value from the previous one.
    std::optional<SheetLayout> seen_layout;
};

} // namespace

TEST_F(SheetCommands, ATenRibPanelAsSvgOnOneBalsaSheet) {
    // Ten ribs whose chords run from 200 mm down to 150 mm: the count first, then the first chord,
    // then the last chord.
    ui.answer_integer(10).answer_decimal(200.0).answer_decimal(150.0);
    std::string count, note;
    // The labels are copied into locals and compared after the run, so a mismatch shows the whole
    // text. The default field values are checked while the dialog is open.
    answer_sheet_dialog([&](SheetLayoutDialog &dialog) {
        count = label_text(dialog.count_label);
        note = label_text(dialog.note_label);
        EXPECT_EQ(dialog.width_field->text(), "100");
        EXPECT_EQ(dialog.length_field->text(), "1000");
        EXPECT_EQ(dialog.gap_field->text(), "3");
        EXPECT_TRUE(dialog.rotation_check->isChecked());
        EXPECT_FALSE(dialog.preview_canvas->display_list().empty());
    });
    ui.answer_file(out("panel.svg")).answer_yes_no(true);
    run(&VelmoraApp::_export_series_svg);

    // With the default 100 x 1000 mm sheet and 3 mm gap, all ten ribs fit on one sheet, and the
    // note says machine files always stay at 1:1 scale.
    EXPECT_EQ(count, "Arkusze: 1");
    EXPECT_EQ(note, "Bez kalibracji wydruku: pliki dla maszyn maja zawsze wymiar 1:1.");
    EXPECT_THAT(
        ui.messages(),
        ElementsAre(information("Wygenerowano 10 profili na jednym arkuszu 100 x 1000 mm w pliku SVG."),
                    question("SVG")));
    EXPECT_THAT(ui.opened_files(), ElementsAre(out("panel.svg")));
    pugi::xml_document svg;
    ASSERT_TRUE(svg.load_file(out("panel.svg").c_str()));
    // The SVG width is the 1000 mm sheet length, and the "zebra" group holds one child group per
    // rib, ten here.
    EXPECT_STREQ(svg.child("svg").attribute("width").value(), "1000mm");
    EXPECT_EQ(svg.child("svg").find_child_by_attribute("g", "id", "zebra").select_nodes("g").size(), 10u);
}

// With "Ustawienia zebra..." on, the sheets hold the ribs cut as every other template cuts
// them (the core writer given the same features writes the same bytes), and the message names
// the features.
TEST_F(SheetCommands, RibSettingsReachTheSheetsAndTheirMessage) {
    // The features are set on the app directly, as the settings dialog would leave them.
    app->rib_features = test::d_box();
    ui.answer_integer(10).answer_decimal(200.0).answer_decimal(150.0);
    answer_sheet_dialog([](SheetLayoutDialog &) {});
    ui.answer_file(out("ribs.svg")).answer_yes_no(false);
    run(&VelmoraApp::_export_series_svg);

    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages()[0].text,
              "Wygenerowano 10 profili na jednym arkuszu 100 x 1000 mm w pliku SVG.\n" +
                  rib_features_description(test::d_box()));
    // Rebuilds the same ten-rib series with the core writer, using default options apart from the
    // features. Equal bytes show that the command passes nothing else from the untouched dialog.
    SheetLayoutOptions options;
    options.rib_features = test::d_box();
    const SeriesDocument document = build_profile_series(app->profiles.front(), {10, 200.0, 150.0});
    generate_nested_svg(out("core.svg"), document.variants, document.title, options);
    EXPECT_EQ(test::read_file(out("ribs.svg")), test::read_file(out("core.svg")));
}

TEST_F(SheetCommands, AskTheirSeriesAndOfferAFileNameMadeFromIt) {
    struct Case {
        Command command;
        // Tells the loop which answers to queue before the sheet dialog.
        int prompts; // 1: the chord, 3: count and chords, 0: the two-profile dialog
        SaveDialogOptions save;
    };
    const Case cases[] = {
        {&VelmoraApp::_export_selected_svg,
         1,
         {"Zapisz arkusze SVG", ".svg", "P1_150.0mm.svg", {{"SVG", "*.svg"}}}},
        {&VelmoraApp::_export_series_svg,
         3,
         {"Zapisz arkusze SVG", ".svg", "P1_series_7.svg", {{"SVG", "*.svg"}}}},
        {&VelmoraApp::_export_series_two_profiles_svg,
         0,
         {"Zapisz arkusze SVG", ".svg", "P1_to_P2_5.svg", {{"SVG", "*.svg"}}}},
        {&VelmoraApp::_export_series_dxf_sheets,
         3,
         {"Zapisz arkusze DXF", ".dxf", "P1_series_7.dxf", {{"DXF", "*.dxf"}}}},
        {&VelmoraApp::_export_series_two_profiles_dxf_sheets,
         0,
         {"Zapisz arkusze DXF", ".dxf", "P1_to_P2_5.dxf", {{"DXF", "*.dxf"}}}},
        {&VelmoraApp::_generate_compact_series_pdf,
         3,
         {"Zapisz zwarta serie PDF", ".pdf", "P1_series_7.pdf", {{"PDF", "*.pdf"}}}},
        {&VelmoraApp::_generate_compact_series_two_profiles_pdf,
         0,
         {"Zapisz zwarta serie PDF", ".pdf", "P1_to_P2_5.pdf", {{"PDF", "*.pdf"}}}},
    };
    // Each case queues only its own answers. Because run checks that all of them are used, a
    // command asking one prompt more or less fails.
    for (const Case &c : cases) {
        if (c.prompts == 1) {
            ui.answer_decimal(150.0);
        } else if (c.prompts == 3) {
            ui.answer_integer(7).answer_decimal(200.0).answer_decimal(150.0);
        } else {
            answer_two_profile_dialog();
        }
        answer_sheet_dialog([](SheetLayoutDialog &) {});
        // Cancelling the save dialog must end the command without a message and without a file.
        ui.answer_file(std::nullopt);
        run(c.command);
        ASSERT_FALSE(ui.prompts().empty());
        // The proposed name follows the answers: a 150 mm chord gives "P1_150.0mm", a series of 7
        // gives "P1_series_7", and the two-profile default of 5 members gives "P1_to_P2_5".
        const SaveDialogOptions &save = ui.prompts().back().save;
        EXPECT_EQ(save.title, c.save.title);
        EXPECT_EQ(save.default_extension, c.save.default_extension);
        EXPECT_EQ(save.initial_file, c.save.initial_file);
        ASSERT_EQ(save.types.size(), 1u);
        EXPECT_EQ(save.types[0].pattern, c.save.types[0].pattern);
        EXPECT_TRUE(ui.messages().empty()) << c.save.initial_file;
        // The temporary folder still holds only the library, so the sheet dialog alone wrote
        // nothing.
        EXPECT_EQ(test::list_directory(dir.path()).size(), 1u) << "only the library";
    }
}

TEST_F(SheetCommands, WithoutASelectionOrBeyondTheLimitsNothingIsAsked) {
    // 10001 is one above the limit of 10000. No sheet dialog or file answer is queued, so the
    // check in run also proves that the command stopped after its third prompt.
    ui.answer_integer(10001).answer_decimal(200.0).answer_decimal(150.0);
    run(&VelmoraApp::_export_series_svg);
    EXPECT_THAT(ui.messages(),
                ElementsAre(RecordedMessage{MessageKind::Error, "Blad",
                                            "Seria moze miec najwyzej 10000 profili (podano 10001)."}));

    app->_refresh_profiles(); // no row is selected afterwards
    const std::pair<Command, std::string> cases[] = {
        {&VelmoraApp::_export_selected_svg, "Wybierz profil do eksportu SVG na arkuszach."},
        {&VelmoraApp::_export_series_dxf_sheets, "Wybierz profil do eksportu DXF na arkuszach."},
        {&VelmoraApp::_generate_compact_series_pdf, "Wybierz profil do eksportu PDF na arkuszach."},
    };
    // Without a selection each command warns and asks nothing at all, not even the count or the
    // chord.
    for (const auto &[command, text] : cases) {
        run(command);
        EXPECT_THAT(ui.messages(), ElementsAre(RecordedMessage{MessageKind::Warning, "Brak wyboru", text}));
        EXPECT_TRUE(ui.prompts().empty());
    }
}

TEST_F(SheetCommands, CalibrationReachesThePaperSeriesOnly) {
    // The print calibration factor is set directly. Only the compact PDF, the paper series, may
    // apply it.
    app->pdf_scale_factor = 100.0 / 97.0;
    for (const Command command :
         {&VelmoraApp::_export_series_svg, &VelmoraApp::_generate_compact_series_pdf}) {
        const bool paper = command == &VelmoraApp::_generate_compact_series_pdf;
        ui.answer_integer(3).answer_decimal(200.0).answer_decimal(150.0);
        std::string note;
        // Passing false closes the dialog without generating, so no file answer is needed, yet
        // seen_layout still records what the dialog laid out.
        answer_sheet_dialog([&](SheetLayoutDialog &dialog) { note = label_text(dialog.note_label); }, false);
        run(command);
        ASSERT_TRUE(seen_layout.has_value());
        std::vector<std::pair<double, double>> chords; // drawn, labelled
        for (const auto &sheet : seen_layout->sheets) {
            for (const SheetRib &rib : sheet) {
                chords.emplace_back(rib.chord_mm, rib.label_chord_mm);
            }
        }
        // Scaling by a positive factor keeps the order, so after sorting the pairs line up with
        // the typed chords 150, 175 and 200 mm.
        std::sort(chords.begin(), chords.end());
        // Example: on paper the 200 mm rib is drawn at 200 × 100 / 97 ≈ 206.19 mm, and its label
        // still reads 200.
        const double factor = paper ? 100.0 / 97.0 : 1.0;
        ASSERT_EQ(chords.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            const double typed = 150.0 + 25.0 * static_cast<double>(i);
            EXPECT_DOUBLE_EQ(chords[i].first, typed * factor);
            EXPECT_DOUBLE_EQ(chords[i].second, typed);
        }
        // 1.030928 is 100 / 97 rounded to six decimals; the SVG note keeps its uncalibrated
        // wording.
        EXPECT_THAT(note, HasSubstr(paper ? "Wspolczynnik kalibracji wydruku 1.030928" : "Bez kalibracji"));
    }
}

TEST_F(SheetCommands, ACompactPdfOfABlendReportsItsTruePageCount) {
    answer_two_profile_dialog();
    answer_sheet_dialog([](SheetLayoutDialog &dialog) {
        // For the compact PDF the dialog offers paper, A4 by default, and counts pages instead of
        // sheets.
        EXPECT_EQ(dialog.paper_combo->currentText(), "A4");
        EXPECT_EQ(label_text(dialog.count_label), "Strony: 1");
    });
    ui.answer_file(out("blend.pdf")).answer_yes_no(false);
    run(&VelmoraApp::_generate_compact_series_two_profiles_pdf);
    EXPECT_THAT(ui.messages(),
                ElementsAre(information("Wygenerowano zwarta serie 5 profili w pliku PDF (1 stron A4)."),
                            question("PDF")));
    EXPECT_TRUE(std::filesystem::exists(out("blend.pdf")));
}

TEST_F(SheetCommands, MoreSheetsAreNamedInTheMessageAndTheFirstIsOffered) {
    // Six ribs from 200 mm to 180 mm on a 40 x 450 mm sheet; the count label must update to three
    // sheets as soon as the fields change.
    ui.answer_integer(6).answer_decimal(200.0).answer_decimal(180.0);
    answer_sheet_dialog([](SheetLayoutDialog &dialog) {
        dialog.width_field->setText("40");
        dialog.length_field->setText("450");
        EXPECT_EQ(label_text(dialog.count_label), "Arkusze: 3");
    });
    ui.answer_file(out("narrow.dxf")).answer_yes_no(true);
    run(&VelmoraApp::_export_series_dxf_sheets);
    EXPECT_THAT(
        ui.messages(),
        ElementsAre(
            information("Wygenerowano 6 profili na 3 arkuszach 40 x 450 mm, kazdy w osobnym pliku DXF:"
                        "\nnarrow_1.dxf\nnarrow_2.dxf\nnarrow_3.dxf"),
            question("DXF")));
    // Each sheet goes to its own file, named by appending _1, _2 and _3 to the chosen stem. The
    // message lists all three, and only the first is opened.
    EXPECT_THAT(ui.opened_files(), ElementsAre(out("narrow_1.dxf")));
}

TEST_F(SheetCommands, TheDialogShowsWhatIsWrongAndKeepsItsValuesUntilTheyLayTheSeriesOut) {
    ui.answer_integer(2).answer_decimal(200.0).answer_decimal(150.0);
    std::vector<std::string> states;
    answer_sheet_dialog(
        [&](SheetLayoutDialog &dialog) {
            // A 150 mm length is shorter than the 200 mm first rib. The expected excess of 56 mm
            // equals 200 + 2 × 3 − 150, and while the layout is refused there is neither a layout
            // nor a preview.
            dialog.length_field->setText("150");
            states.push_back(label_text(dialog.count_label));
            EXPECT_FALSE(dialog.layout.has_value());
            EXPECT_TRUE(dialog.preview_canvas->display_list().empty());
            // Generating a refused layout shows the refusal as an error titled "Blad SVG" and
            // leaves the dialog open.
            QTest::mouseClick(dialog.generate_button, Qt::LeftButton);
            // An unparseable gap replaces the count label with a request for valid numbers.
            dialog.gap_field->setText("abc");
            states.push_back(label_text(dialog.count_label));
            // The second click gives a warning instead, sets no result and keeps the length the
            // user typed.
            QTest::mouseClick(dialog.generate_button, Qt::LeftButton);
            EXPECT_FALSE(dialog.result.has_value());
            EXPECT_EQ(dialog.length_field->text(), "150");
            dialog.gap_field->setText("3");
            dialog.length_field->setText("1000");
            // With valid values restored and rotation off, the two ribs fit on one sheet again.
            dialog.rotation_check->setChecked(false);
            states.push_back(label_text(dialog.count_label));
        },
        false);
    run(&VelmoraApp::_export_series_svg);
    const std::string too_long = "Profil #1 (P1, cieciwa 200.00 mm) nie miesci sie na arkuszu 100 x 150 mm z "
                                 "odstepem 3 mm: jest za dlugi o 56.00 mm.";
    EXPECT_THAT(states, ElementsAre(too_long, "Podaj poprawne liczby dla arkusza i odstepu.", "Arkusze: 1"));
    // Each click produced exactly one message, in click order: the error for the refused layout
    // first, then the warning for the bad numbers.
    EXPECT_THAT(ui.messages(), ElementsAre(RecordedMessage{MessageKind::Error, "Blad SVG", too_long},
                                           RecordedMessage{MessageKind::Warning, "Bledne dane",
                                                           "Podaj poprawne liczby dla arkusza i odstepu."}));
}

TEST(SheetPreview, DrawsEverySheetWithItsNumberAndItsRibs) {
    // Three identical 100 x 1000 mm sheets, each holding one rib whose three points leave the
    // outline open.
    SheetLayout layout{100.0, 1000.0, {}};
    for (int sheet = 0; sheet < 3; ++sheet) {
        layout.sheets.push_back(
            {SheetRib{0, "R", 200.0, 200.0, false, {{3, 3}, {203, 3}, {203, 20}}, {}, {}, {}}});
    }
    const DisplayList list = draw_sheet_preview(layout, SheetPreviewKind::Material, 600.0, 400.0);
    // The sheets are numbered from 1, one number each.
    EXPECT_THAT(test::texts_of(list), ElementsAre("1", "2", "3"));
    const auto sheets = test::primitives_of<RectanglePrimitive>(list);
    ASSERT_EQ(sheets.size(), 3u);
    for (const auto &sheet : sheets) {
        // The ratio 1000 / 100 = 10 shows that the length runs across the view, and each rectangle
        // stays inside the 600 x 400 area.
        EXPECT_NEAR((sheet.x2 - sheet.x1) / (sheet.y2 - sheet.y1), 10.0, 1e-9); // true proportions
        EXPECT_LE(sheet.x2, 600.0);
        EXPECT_LE(sheet.y2, 400.0);
    }
    const auto ribs = test::primitives_of<PolylinePrimitive>(list);
    ASSERT_EQ(ribs.size(), 3u);
    // The preview closes the outline by repeating a point, so three given points become four.
    EXPECT_EQ(ribs[0].points.size(), 4u); // closed
    EXPECT_EQ(ribs[0].color, "#dc2626");

    // Five sheets more than kMaxPreviewSheets: only the limit is drawn, and the last text names
    // the five left out.
    layout.sheets.resize(kMaxPreviewSheets + 5, layout.sheets[0]);
    const DisplayList many = draw_sheet_preview(layout, SheetPreviewKind::Paper, 600.0, 400.0);
    EXPECT_EQ(test::primitives_of<RectanglePrimitive>(many).size(), kMaxPreviewSheets);
    EXPECT_EQ(test::texts_of(many).back(), "... i jeszcze 5");
}
