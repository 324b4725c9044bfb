// The rib settings: the dialog with its preview and warnings, the menu entry with its check mark,
// the settings file, and the templates that the commands make with the features on.
#include "gui/canvas/display_list_canvas.h"
#include "gui/canvas/rib_preview.h"
#include "gui/dialogs/rib_settings_dialog.h"
#include "gui/dialogs/two_profiles_series_dialog.h"
#include "gui/velmora_app.h"
#include "profile_fixtures.h"
#include "rib_fixtures.h"
#include "rib_settings.h"
#include "scripted_interaction.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using test::RecordedMessage;
using test::ScriptedInteraction;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A 30 % box at a unit chord (faces at +-0.15): the rib's sizes are easy to tell. (Blended with
// itself it keeps half its thickness, the blending's reading of its square ends.)
AirfoilProfile box() {
    // The upper surface runs from the tail at x = 1 up to y = 0.15 and across to the nose at x =
    // 0, and the lower one runs back along y = -0.15, so at a 200 mm chord the faces lie 60 mm
    // apart.
    return {1, "Box", {{1, 0}, {1, 0.15}, {0, 0.15}, {0, 0}}, {{0, 0}, {0, -0.15}, {1, -0.15}, {1, 0}}};
}

using test::d_box;

// selectAll makes the typed keys replace the old text, and keyClicks sends real key events, so the
// dialog's live checks react as they do for a user. An empty text types nothing and would leave
// the old text selected, so Delete removes it.
void type_into(QLineEdit *field, const QString &text) {
    field->selectAll();
    QTest::keyClicks(field, text);
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Delete);
    }
}

// ui is declared before dialog, so it is built first and the dialog gets a live
// ScriptedInteraction. Members are destroyed in reverse order, so the dialog also goes before ui
// does.
struct ShownDialog {
    ScriptedInteraction ui;
    RibSettingsDialog dialog;
    ShownDialog(const RibFeatures &features, std::optional<AirfoilProfile> profile)
        : dialog(nullptr, ui, features, std::move(profile)) {
        // The dialog is shown and exposed before the test runs, so the preview canvas has a size
        // and the warning label holds what the dialog has checked.
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Gives the label as a std::string, so it compares with string literals and gmock matchers.
    std::string warning() const { return dialog.warning_label->text().toStdString(); }
    // Returns a reference into the canvas, which is valid only while the ShownDialog lives.
    const DisplayList &preview() const { return dialog.preview_canvas->display_list(); }
};

} // namespace

TEST(RibPreview, DrawsOutlineRibAndSparsOrTellsWhyNot) {
    const AirfoilProfile profile = box();
    // Builds the preview for a 200 mm chord with d_box's features on a 600 x 300 canvas. The text
    // checked in the templates test shows those features: sheeting 1.5/1.5 mm over 0-30 %, 2
    // spars, and strips of 5 and 15 mm.
    const RibPreview with_rib = build_rib_preview(&profile, 200.0, d_box(), 600, 300);
    EXPECT_TRUE(with_rib.problem.empty());
    const auto lines = test::primitives_of<PolylinePrimitive>(with_rib.list);
    // There are exactly two polylines, and their colours fix the order: the outline first, then
    // the rib.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].color, kRibPreviewOutlineColor);
    EXPECT_EQ(lines[1].color, kRibPreviewRibColor);
    // Two plain lines, one for each of d_box's two spars.
    EXPECT_EQ(test::primitives_of<LinePrimitive>(with_rib.list).size(), 2u);
    EXPECT_THAT(test::texts_of(with_rib.list), ElementsAre("Box | 200 mm"));
    // The rib lies 5 mm behind the nose and 15 mm before the tail of the 200 mm outline.
    const auto [rib_left, rib_right] = std::minmax_element(
        lines[1].points.begin(), lines[1].points.end(), [](auto &a, auto &b) { return a.first < b.first; });
    // Both extents compare only the x coordinate, because the left and right edges are all that
    // the test measures.
    const auto [outline_left, outline_right] = std::minmax_element(
        lines[0].points.begin(), lines[0].points.end(), [](auto &a, auto &b) { return a.first < b.first; });
    // The outline spans the whole 200 mm chord, so its pixel width over 200 gives the scale. At
    // 2.5 px/mm, for example, the rib would start 12.5 px right of the nose and end 37.5 px left
    // of the tail.
    const double pixels_per_mm = (outline_right->first - outline_left->first) / 200.0;
    EXPECT_NEAR(rib_left->first - outline_left->first, 5.0 * pixels_per_mm, 1e-6);
    EXPECT_NEAR(outline_right->first - rib_right->first, 15.0 * pixels_per_mm, 1e-6);

    // At 18 mm the 5 mm and 15 mm strips take 20 mm, more than the chord. The preview then reports
    // a problem and draws the outline without a rib.
    const RibPreview too_short = build_rib_preview(&profile, 18.0, d_box(), 600, 300);
    EXPECT_THAT(too_short.problem, HasSubstr("nie zostawiaja zebra przy cieciwie 18.00 mm"));
    EXPECT_EQ(test::primitives_of<PolylinePrimitive>(too_short.list).size(), 1u) << "the outline alone";

    // A null profile gives the no-profile text alone.
    EXPECT_THAT(test::texts_of(build_rib_preview(nullptr, 200.0, d_box(), 600, 300).list),
                ElementsAre(kRibPreviewNoProfileText));
}

TEST(RibSettingsDialog, ShowsTheFeaturesAndGivesBackWhatIsTyped) {
    ShownDialog shown(d_box(), box());
    RibSettingsDialog &dialog = shown.dialog;
    // The fields show d_box's numbers without trailing zeros, for example "1.5" and "30".
    EXPECT_EQ(dialog.top_fields.thickness->text(), "1.5");
    EXPECT_EQ(dialog.bottom_fields.to->text(), "30");
    EXPECT_EQ(dialog.te_stock_field->text(), "15");
    ASSERT_EQ(dialog.spar_table->rowCount(), 2);
    // A spar's position is shown as a percentage of the chord.
    EXPECT_EQ(dialog.spar_table->item(0, RibSettingsDialog::kPositionColumn)->text(), "25%");
    EXPECT_EQ(shown.warning(), "");
    EXPECT_EQ(test::primitives_of<PolylinePrimitive>(shown.preview()).size(), 2u);

    // Another spar, the bottom sheeting taken off, a decimal comma.
    QTest::mouseClick(dialog.add_spar_button, Qt::LeftButton);
    // The add button appended a third row, index 2, which is filled in here.
    dialog.spar_table->item(2, RibSettingsDialog::kPositionColumn)->setText("120");
    dialog.spar_table->item(2, RibSettingsDialog::kWidthColumn)->setText("3");
    // "2,5" comes back as 2.5 in the expected spar, so a decimal comma is read like a point.
    dialog.spar_table->item(2, RibSettingsDialog::kDepthColumn)->setText("2,5");
    // The combo at index 1 gives RibFace::Bottom in the expected spar.
    qobject_cast<QComboBox *>(dialog.spar_table->cellWidget(2, RibSettingsDialog::kFaceColumn))
        ->setCurrentIndex(1);
    // An emptied thickness field is read as 0.0, which takes the bottom sheeting off.
    type_into(dialog.bottom_fields.thickness, "");
    QTest::mouseClick(dialog.save_button, Qt::LeftButton);

    RibFeatures expected = d_box();
    expected.bottom_sheeting.thickness_mm = 0.0;
    // The position 120 was typed without the percent sign that the rows read from d_box show, and
    // it comes back with false in its second field.
    expected.spars.push_back({120.0, false, 3.0, 2.5, RibFace::Bottom});
    // result is set only by a save that reads every field.
    ASSERT_TRUE(dialog.result.has_value());
    EXPECT_EQ(*dialog.result, expected);
    // The qualification is needed because the dialog's own result member hides QDialog::result().
    EXPECT_EQ(dialog.QDialog::result(), QDialog::Accepted);
}

TEST(RibSettingsDialog, WarnsAsTheUserTypesAndKeepsUnusableValuesOut) {
    ShownDialog shown(d_box(), box());
    RibSettingsDialog &dialog = shown.dialog;

    type_into(dialog.top_fields.thickness, "abc");
    // The warning is refreshed on each edit, before any save, and it names the section and the
    // field.
    EXPECT_EQ(shown.warning(), "Poszycie gorne, grubosc: \"abc\" nie jest liczba.");
    // Saving with an unreadable value repeats the same text in a warning box, sets no result and
    // keeps the dialog open.
    QTest::mouseClick(dialog.save_button, Qt::LeftButton);
    EXPECT_THAT(shown.ui.messages(),
                ElementsAre(RecordedMessage{MessageKind::Warning, "Bledne dane",
                                            "Poszycie gorne, grubosc: \"abc\" nie jest liczba."}));
    EXPECT_FALSE(dialog.result.has_value());
    EXPECT_TRUE(dialog.isVisible());

    type_into(dialog.top_fields.thickness, "-1");
    // A value that reads as a number but lies out of range gets its own message, with the value as
    // typed.
    EXPECT_EQ(shown.warning(), "Poszycie gorne: grubosc musi byc liczba nie mniejsza od 0 (podano -1).");

    // Features that read but leave no rib on this profile at this chord: a warning about the
    // preview, and the features can still be kept (another profile or chord may take them).
    type_into(dialog.top_fields.thickness, "1.5");
    // An 18 mm chord here gives the same problem that build_rib_preview reports, prefixed as a
    // preview warning.
    type_into(dialog.chord_field, "18");
    EXPECT_EQ(shown.warning(), "Na podgladzie: Listwa natarcia (5 mm) i listwa splywu (15 mm) nie zostawiaja "
                               "zebra przy cieciwie 18.00 mm.");
    // A zero preview chord is refused before any preview is built.
    type_into(dialog.chord_field, "0");
    EXPECT_EQ(shown.warning(), "Cieciwa podgladu musi byc liczba wieksza od 0.");
    type_into(dialog.chord_field, "200");
    EXPECT_EQ(shown.warning(), "");

    // Setting the cell's text is enough for the check to run again. Spars are numbered from 1 in
    // the message.
    dialog.spar_table->item(0, RibSettingsDialog::kWidthColumn)->setText("");
    EXPECT_THAT(shown.warning(), HasSubstr("Dzwigar 1: polozenie, szerokosc i glebokosc musza byc liczbami"));
    // A current cell is set so that the remove button knows which row to take. The remaining row
    // reads, so the warning clears.
    dialog.spar_table->setCurrentCell(0, 0);
    QTest::mouseClick(dialog.remove_spar_button, Qt::LeftButton);
    EXPECT_EQ(dialog.spar_table->rowCount(), 1);
    EXPECT_EQ(shown.warning(), "");

    // Clear empties both the spar table and the fields. Saving then gives features that
    // has_rib_features counts as off.
    QTest::mouseClick(dialog.clear_button, Qt::LeftButton);
    EXPECT_EQ(dialog.spar_table->rowCount(), 0);
    EXPECT_EQ(dialog.le_stock_field->text(), "");
    QTest::mouseClick(dialog.save_button, Qt::LeftButton);
    ASSERT_TRUE(dialog.result.has_value());
    EXPECT_FALSE(has_rib_features(*dialog.result));
}

TEST(RibSettingsDialog, WithoutASelectedProfileThePreviewAsksForOne) {
    // The dialog is opened with no features and no profile.
    ShownDialog shown(RibFeatures{}, std::nullopt);
    EXPECT_THAT(test::texts_of(shown.preview()), ElementsAre(kRibPreviewNoProfileText));
    // Cancel leaves result unset.
    QTest::mouseClick(shown.dialog.cancel_button, Qt::LeftButton);
    EXPECT_FALSE(shown.dialog.result.has_value());
}

// --- The main window ------------------------------------------------------------------------

class RibCommands : public ::testing::Test {
protected:
    void start() {
        // The app is built on the temporary folder with the scripted ui and a fixed date string.
        app = std::make_unique<VelmoraApp>(dir.path(), ui, "20250305");
        // Profiles are added only to an empty database. A second start() on the same folder reuses
        // those already stored, so the names stay unique for stored_profile_id.
        if (app->profiles.empty()) {
            app->db->add_profile("Box", box().upper, box().lower);
            app->db->add_profile("Box 2", box().upper, box().lower);
            app->_refresh_profiles();
        }
        // The template commands in the last test are the ones for the selected profile, so "Box"
        // is selected on each start.
        app->_select_profile_by_id(test::stored_profile_id(*app->db, "Box"));
    }

    // Opens the settings through the menu entry, as a user does; `drive` fills the dialog.
    void choose_settings(std::function<void(RibSettingsDialog &)> drive) {
        // The dialog is driven by its own buttons. The saves below still take effect although
        // Rejected is returned here, so the app goes by what the dialog kept rather than by this
        // return.
        ui.answer_modal([drive](QDialog &dialog) {
            drive(dynamic_cast<RibSettingsDialog &>(dialog));
            return QDialog::Rejected;
        });
        // Records are cleared so that the messages checked afterwards come from this menu click
        // only.
        ui.clear_records();
        app->rib_settings_action->trigger();
        // Fails if the dialog never opened and its queued answer was left unused.
        EXPECT_TRUE(ui.all_answers_used());
    }

    std::filesystem::path settings_file() const { return dir / kRibSettingsFileName; }

    // Members are destroyed in reverse order, so app goes before the ui it refers to and before
    // the folder it writes in.
    test::TempDir dir;
    ScriptedInteraction ui;
    std::unique_ptr<VelmoraApp> app;
};

TEST_F(RibCommands, MenuEntryComesBeforeCloseAndIsCheckedWhileFeaturesAreOn) {
    start();
    QStringList bar;
    for (QAction *action : app->root->menuBar()->actions()) {
        // Mnemonic ampersands are removed so the titles compare as plain words.
        bar << action->text().remove(QLatin1Char('&'));
    }
    EXPECT_GE(bar.indexOf("Zebro"), 0);
    EXPECT_LT(bar.indexOf("Zebro"), bar.indexOf("Zamknij"));
    EXPECT_EQ(app->rib_settings_action->text().remove(QLatin1Char('&')), "Ustawienia zebra...");
    EXPECT_FALSE(app->rib_settings_action->isChecked());
    // No settings file exists before the first save.
    EXPECT_FALSE(std::filesystem::exists(settings_file()));

    // Cancelling changes nothing, also not the mark that the click flipped.
    choose_settings(
        [](RibSettingsDialog &dialog) { QTest::mouseClick(dialog.cancel_button, Qt::LeftButton); });
    // The check mark stays off although trigger() flipped it, so the app sets it again from its
    // features.
    EXPECT_FALSE(app->rib_settings_action->isChecked());
    EXPECT_TRUE(ui.messages().empty());

    choose_settings([](RibSettingsDialog &dialog) {
        type_into(dialog.le_stock_field, "5");
        type_into(dialog.te_stock_field, "15");
        QTest::mouseClick(dialog.save_button, Qt::LeftButton);
    });
    // The mark follows the saved features, which now include the two strips.
    EXPECT_TRUE(app->rib_settings_action->isChecked());
    EXPECT_THAT(ui.messages(), ElementsAre(RecordedMessage{
                                   MessageKind::Information, "Ustawienia zebra",
                                   "Zapisano ustawienia zebra. Szablony PDF i DXF beda rysowac zebro.\n"
                                   "Zebro: listwa natarcia 5 mm, listwa splywu 15 mm."}));
    // The settings file now exists, and it holds what was typed.
    EXPECT_EQ(read_rib_settings(settings_file()).te_stock_mm, 15.0);

    // Kept for the next start, beside the calibration file.
    app.reset();
    start();
    EXPECT_TRUE(app->rib_settings_action->isChecked());
    EXPECT_EQ(app->rib_features.le_stock_mm, 5.0);

    choose_settings([](RibSettingsDialog &dialog) {
        QTest::mouseClick(dialog.clear_button, Qt::LeftButton);
        QTest::mouseClick(dialog.save_button, Qt::LeftButton);
    });
    // Clearing and saving turns the mark off and writes a file that holds no features.
    EXPECT_FALSE(app->rib_settings_action->isChecked());
    EXPECT_FALSE(has_rib_features(read_rib_settings(settings_file())));
}

TEST_F(RibCommands, UnreadableSettingsFileGivesNoFeatures) {
    // "five" is not a number, so the file cannot be read.
    test::write_file(settings_file(), "[rib]\nle_stock = five\n");
    start();
    // Such a file leaves the features off and the mark unchecked.
    EXPECT_FALSE(app->rib_settings_action->isChecked());
    EXPECT_FALSE(has_rib_features(app->rib_features));
}

TEST_F(RibCommands, TemplatesOfEveryKindCarryTheRibAndTheirMessagesNameIt) {
    // The settings are written before start(), so the app loads them as it starts.
    write_rib_settings(settings_file(), d_box());
    start();
    // Each success message below must end with a line break followed by the description of the
    // features.
    const std::string note = "\n" + rib_features_description(d_box());
    const auto pdf = dir / "box.pdf";
    const auto dxf = dir / "box.dxf";

    // The answers are taken in order: a 200 mm chord, the file, and "no" to opening it.
    ui.answer_decimal(200.0).answer_file(pdf).answer_yes_no(false);
    app->run_command(&VelmoraApp::_generate_selected_pdf);
    EXPECT_EQ(ui.messages().at(0).text, "Szablon PDF zostal wygenerowany." + note);
    // The rib's summary appears in the text that pdftotext extracts, so it is printed on the page.
    const auto text = test::run_program({"pdftotext", pdf.string(), "-"});
    EXPECT_THAT(text.output, HasSubstr("| zebro: poszycie 1.5/1.5 mm 0-30 %, 2 dzwigary, listwy 5/15 mm"));

    ui.clear_records();
    // The answers are again taken in order: 3 members, chords of 200 and 150 mm, the file, and
    // "no".
    ui.answer_integer(3).answer_decimal(200.0).answer_decimal(150.0).answer_file(dxf).answer_yes_no(false);
    app->run_command(&VelmoraApp::_generate_series_dxf);
    EXPECT_EQ(ui.messages().at(0).text, "Wygenerowano serie 3 profili w pliku DXF." + note);
    EXPECT_THAT(test::read_file(dxf), HasSubstr("ZEBRO"));

    ui.clear_records();
    // For the two-profile series only the last chord is changed before generating, and Accepted is
    // returned.
    ui.answer_modal([](QDialog &dialog) {
          auto &series = dynamic_cast<TwoProfilesSeriesDialog &>(dialog);
          series.last_chord_field->setText("150");
          QTest::mouseClick(series.generate_button, Qt::LeftButton);
          return QDialog::Accepted;
      })
        .answer_file(dir / "blend.pdf")
        .answer_yes_no(false);
    app->run_command(&VelmoraApp::_generate_series_two_profiles_pdf);
    EXPECT_THAT(ui.messages().at(0).text, HasSubstr("w pliku PDF"));
    EXPECT_THAT(ui.messages().at(0).text, testing::EndsWith(note));

    // A rib that cannot be cut is the writer's error, and nothing is written.
    ui.clear_records();
    // An 18 mm chord leaves no rib, so no yes/no answer is queued: no success question follows the
    // error.
    ui.answer_decimal(18.0).answer_file(dir / "short.dxf");
    app->run_command(&VelmoraApp::_generate_selected_dxf);
    EXPECT_THAT(ui.messages(), ElementsAre(RecordedMessage{
                                   MessageKind::Error, "Blad DXF",
                                   "Listwa natarcia (5 mm) i listwa splywu (15 mm) nie zostawiaja zebra "
                                   "przy cieciwie 18.00 mm."}));
    EXPECT_FALSE(std::filesystem::exists(dir / "short.dxf"));
}
