// "Nowy NACA...": the dialog with real widgets on the offscreen platform, driven through the
// scripted modal answer; the store and the list are checked afterwards.
#include "geometry/analysis.h"
#include "geometry/naca.h"
#include "gui/canvas/display_list_canvas.h"
#include "gui/dialogs/naca_profile_dialog.h"
#include "gui/velmora_app.h"
#include "profile_fixtures.h"
#include "profile_normalization.h"
#include "scripted_interaction.h"
#include "test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmora;
using velmora::test::RecordedMessage;

namespace {

// Drives the "Nowy NACA" command end to end: a callback registered with the scripted modal answer
// receives the real NacaProfileDialog, types into its fields, switches its combos and clicks its
// buttons, and checks the labels, preview and save button as it goes. After run_command returns,
// the tests check the store's profile names and the main list's selection. The fixture seeds the
// database with a "NACA 0009" row before the app opens it, so saving the default name for 0009
// collides with an existing name. Expected outline sizes come from the same steps the store
// applies: generation, DAT normalisation and outline building.
NacaProfileDialog &naca_of(QDialog &dialog) {
    return dynamic_cast<NacaProfileDialog &>(dialog);
}

// Typing key by key, rather than calling setText, sends the dialog the same edit events a user
// would, so the checks that follow see the state left by the last keystroke.
void retype(QLineEdit *field, const QString &text) {
    field->clear();
    QTest::keyClicks(field, text);
}

// Converting to std::string lets EXPECT_EQ compare against plain string literals and print
// readable text on a mismatch.
std::string text_of(const QLabel *label) {
    return label->text().toStdString();
}

// The preview's outline: the first polyline of the display list.
std::size_t outline_points(const NacaProfileDialog &dialog) {
    const auto polylines = test::primitives_of<PolylinePrimitive>(dialog.preview_canvas->display_list());
    // Invalid input leaves the display list empty, so 0 here means no outline is drawn.
    return polylines.empty() ? 0 : polylines.front().points.size();
}

// The outline of the section as the store keeps it: 2N - 1 points, or 2N when the store's leading
// edge (the point of smallest x) is an upper point just ahead of the shared nose point.
std::size_t stored_outline_points(const NacaOptions &options) {
    // Worked numbers from the tests below: "2412" with the default 100 points gives 200 (the 2N
    // case), and "23012" with 40 evenly spaced points gives 79 = 2 × 40 − 1.
    const NacaProfile profile = make_naca_profile(options);
    const auto [upper, lower] = _normalize_for_dat_standard(profile.upper, profile.lower);
    return _build_outline(upper, lower).size();
}

class NacaCommand : public ::testing::Test {
protected:
    // The temporary directory holds the database file that both the seed and the app open.
    test::TempDir dir;
    // Every modal dialog the app opens goes to this object's scripted answer, and every message
    // box it shows is recorded here.
    test::ScriptedInteraction ui;
    std::unique_ptr<VelmoraApp> app;

    void SetUp() override {
        {
            // The inner scope destroys the seed's store before the app opens the same file.
            AirfoilDatabase seed(dir / "database.sqlite");
            // This seeded name is the one a default-named 0009 section collides with in the last
            // test.
            seed.add_profile("NACA 0009", {{1, 0}, {0.3, 0.045}, {0, 0}}, {{0, 0}, {0.3, -0.045}, {1, 0}});
        }
        app = std::make_unique<VelmoraApp>(dir.path(), ui);
    }

    // Names come back in the store's list order, so the vector comparisons below also check that a
    // new profile follows the seed.
    std::vector<std::string> stored_names() const {
        std::vector<std::string> names;
        for (const auto &profile : app->db->list_profiles()) {
            names.push_back(profile.name);
        }
        return names;
    }
};

} // namespace

TEST_F(NacaCommand, OpensOnA2412AndShowsTheStoredFormWithTheDesignationsFigures) {
    // The callback runs while the dialog is shown modally; its return value is what that modal
    // call reports.
    ui.answer_modal([](QDialog &dialog) {
        NacaProfileDialog &naca = naca_of(dialog);
        EXPECT_EQ(naca.windowTitle(), "Nowy profil NACA");
        EXPECT_EQ(naca.designation_field->text(), "2412");
        EXPECT_EQ(naca.points_field->text(), "100");
        // Index 0 is the default for both combos. Index 1 of spacing is Even (see the 23012 case
        // below). The test that saves the default spacing expects NacaSpacing::Cosine.
        EXPECT_EQ(naca.spacing_combo->currentIndex(), 0);
        EXPECT_EQ(naca.trailing_edge_combo->currentIndex(), 0);
        EXPECT_EQ(naca.name_field->text(), "NACA 2412");
        EXPECT_TRUE(naca.save_button->isEnabled());
        EXPECT_FALSE(naca.designation_error_label->isVisible());

        // The analysis of the profile as the store will keep it, and the designation's own figures.
        const NacaProfile profile = make_naca_profile({"2412"});
        // The metrics are computed on the normalised points the store will keep, not on the raw
        // equation output.
        const auto [upper, lower] = _normalize_for_dat_standard(profile.upper, profile.lower);
        EXPECT_EQ(text_of(naca.metrics_label), format_analysis_line(_analyze_profile(upper, lower)));
        // Pinning the literal text catches a change in analysis or formatting even when both sides
        // of the previous check change together.
        EXPECT_EQ(text_of(naca.metrics_label),
                  "Grubosc max: 12.004% przy 30.500% cieciwy | Ugiecie max: 1.781% przy 41.300% cieciwy");
        EXPECT_EQ(text_of(naca.designation_figures_label),
                  "Wg oznaczenia: grubosc 12% | ugiecie 2% przy 40% cieciwy");
        EXPECT_EQ(outline_points(naca), stored_outline_points({"2412"}));
        // 200 = 2N for N = 100: this is the case where the store's leading edge is an upper point
        // just ahead of the nose.
        EXPECT_EQ(outline_points(naca), 200u);
        EXPECT_EQ(test::texts_of(naca.preview_canvas->display_list()), std::vector<std::string>{"NACA 2412"});

        // Every option reaches the preview at once.
        retype(naca.designation_field, "23012");
        retype(naca.points_field, "40");
        naca.spacing_combo->setCurrentIndex(1);
        EXPECT_EQ(outline_points(naca), stored_outline_points({"23012", 40, NacaSpacing::Even}));
        EXPECT_EQ(outline_points(naca), 79u);
        // For a five-digit designation, the figures show the camber position and design lift
        // coefficient instead of a camber percentage.
        EXPECT_EQ(
            text_of(naca.designation_figures_label),
            "Wg oznaczenia: grubosc 12% | ugiecie max przy 15% cieciwy | projektowy wsp. sily nosnej 0.30");
        return QDialog::Rejected;
    });
    // The store still holds only the seed, because the callback returned Rejected without clicking
    // save.
    app->run_command(&VelmoraApp::_open_new_naca_dialog);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(stored_names(), std::vector<std::string>{"NACA 0009"});
}

TEST_F(NacaCommand, BadInputShowsTheReasonUnderItsFieldAndDisablesSaving) {
    ui.answer_modal([](QDialog &dialog) {
        NacaProfileDialog &naca = naca_of(dialog);
        // Each case sets both fields. The expected error texts are in the dialog's language, and
        // an empty string means that label must stay hidden.
        const struct {
            QString designation;
            QString points;
            const char *designation_error; // empty: none expected
            const char *points_error;
        } cases[] = {
            {"2412x", "100", "Oznaczenie NACA moze zawierac tylko cyfry, np. 2412 lub 23012.", ""},
            {"99999", "100",
             "Linii szkieletowej 999 nie ma w tabeli NACA; dostepne sa 210, 220, 230, 240, 250 oraz (profile "
             "S) 221, 231, 241, 251.",
             ""},
            {"0000", "100", "Grubosc profilu (dwie ostatnie cyfry oznaczenia) nie moze byc zerowa.", ""},
            {"2", "100", "Oznaczenie NACA ma 4 cyfry (np. 2412) lub 5 cyfr (np. 23012), a podano 1.", ""},
            {"", "100", "Podaj oznaczenie NACA: 4 lub 5 cyfr, np. 2412 lub 23012.", ""},
            {"0045", "100", "Grubosc 45% cieciwy jest za duza: najwyzej 40%.", ""},
            {"2412", "9", "", "Liczba punktow na powierzchnie musi wynosic od 10 do 10000 (podano 9)."},
            {"2412", "10001", "",
             "Liczba punktow na powierzchnie musi wynosic od 10 do 10000 (podano 10001)."},
            {"2412", "sto", "", "Liczba punktow na powierzchnie musi byc liczba calkowita od 10 do 10000."},
            {"24", "5", "Oznaczenie NACA ma 4 cyfry (np. 2412) lub 5 cyfr (np. 23012), a podano 2.",
             "Liczba punktow na powierzchnie musi wynosic od 10 do 10000 (podano 5)."},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.designation.toStdString() + " / " + c.points.toStdString());
            // Both fields are retyped every time, so an error left over from the previous case
            // cannot carry into the next one.
            retype(naca.designation_field, c.designation);
            retype(naca.points_field, c.points);
            EXPECT_EQ(text_of(naca.designation_error_label), c.designation_error);
            // A label is shown exactly when its expected text is non-empty, checked through its
            // first character.
            EXPECT_EQ(naca.designation_error_label->isVisible(), *c.designation_error != '\0');
            EXPECT_EQ(text_of(naca.points_error_label), c.points_error);
            EXPECT_EQ(naca.points_error_label->isVisible(), *c.points_error != '\0');
            // Any error, in either field, disables saving and clears both the preview and the
            // metrics line.
            EXPECT_FALSE(naca.save_button->isEnabled());
            EXPECT_TRUE(naca.preview_canvas->display_list().empty());
            EXPECT_TRUE(naca.metrics_label->text().isEmpty());
        }
        // Mended, the section is back.
        retype(naca.designation_field, "NACA 4415");
        retype(naca.points_field, " 10000 ");
        EXPECT_TRUE(naca.save_button->isEnabled());
        EXPECT_FALSE(naca.designation_error_label->isVisible());
        EXPECT_FALSE(naca.points_error_label->isVisible());
        EXPECT_EQ(outline_points(naca), stored_outline_points({"4415", 10000}));
        return QDialog::Rejected;
    });
    app->run_command(&VelmoraApp::_open_new_naca_dialog);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(stored_names(), std::vector<std::string>{"NACA 0009"});
}

TEST_F(NacaCommand, SaveStoresTheSectionAndSelectsItsRow) {
    ui.answer_modal([](QDialog &dialog) {
        NacaProfileDialog &naca = naca_of(dialog);
        // While the user has not typed a name of their own, the name follows both the designation
        // and the trailing-edge choice.
        retype(naca.designation_field, "23012");
        naca.trailing_edge_combo->setCurrentIndex(1);
        EXPECT_EQ(naca.name_field->text(), "NACA 23012 (zamk. TE)");
        // Save stores the section and hides the dialog during the click itself. Returning Rejected
        // afterwards does not undo the save.
        QTest::mouseClick(naca.save_button, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        return QDialog::Rejected;
    });
    app->run_command(&VelmoraApp::_open_new_naca_dialog);

    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(stored_names(), (std::vector<std::string>{"NACA 0009", "NACA 23012 (zamk. TE)"}));
    const auto id = test::stored_profile_id(*app->db, "NACA 23012 (zamk. TE)");
    // After saving, the new row is selected in the main list and reported as the selected profile.
    EXPECT_EQ(app->_get_selected_profile_id(), id);
    EXPECT_EQ(app->profile_listbox->currentItem()->text(), "NACA 23012 (zamk. TE)");

    // Stored through the store's add path: the equations' points, normalised by its rule.
    const NacaProfile made = make_naca_profile({"23012", 100, NacaSpacing::Cosine, NacaTrailingEdge::Closed});
    const auto [upper, lower] = _normalize_for_dat_standard(made.upper, made.lower);
    const auto stored = app->db->get_profile_by_id(id);
    ASSERT_EQ(stored->upper.size(), upper.size());
    ASSERT_EQ(stored->lower.size(), lower.size());
    // Exact equality with no tolerance: the stored coordinates must be exactly the normalised
    // ones.
    for (std::size_t i = 0; i < upper.size(); ++i) {
        EXPECT_EQ(stored->upper[i].x, upper[i].x);
        EXPECT_EQ(stored->upper[i].y, upper[i].y);
        EXPECT_EQ(stored->lower[i].x, lower[i].x);
        EXPECT_EQ(stored->lower[i].y, lower[i].y);
    }
}

TEST_F(NacaCommand, ATakenNameIsReportedOverTheOpenDialogWhichKeepsItsFields) {
    // Capturing this lets the callback read the store while the dialog is still open.
    ui.answer_modal([this](QDialog &dialog) {
        NacaProfileDialog &naca = naca_of(dialog);
        retype(naca.designation_field, "0009");
        retype(naca.points_field, "60");
        // The generated name "NACA 0009" matches the seeded row, so save must fail.
        QTest::mouseClick(naca.save_button, Qt::LeftButton);

        EXPECT_EQ(ui.messages(), (std::vector<RecordedMessage>{
                                     {MessageKind::Error, "Blad", "Profil o takiej nazwie juz istnieje."}}));
        // After the clash error the dialog stays open and both typed fields keep their text for
        // the user to correct.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(naca.designation_field->text(), "0009");
        EXPECT_EQ(naca.points_field->text(), "60");
        EXPECT_EQ(stored_names(), std::vector<std::string>{"NACA 0009"});

        // A name of the user's own stays when the options change; a blank one is refused.
        retype(naca.name_field, "   ");
        QTest::mouseClick(naca.save_button, Qt::LeftButton);
        EXPECT_EQ(ui.messages().back(),
                  (RecordedMessage{MessageKind::Warning, "Brak nazwy", "Podaj nazwe profilu."}));
        retype(naca.name_field, "Statecznik 0009");
        // Once the user has typed a name, changing an option no longer regenerates it.
        naca.trailing_edge_combo->setCurrentIndex(1);
        EXPECT_EQ(naca.name_field->text(), "Statecznik 0009");
        QTest::mouseClick(naca.save_button, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        return QDialog::Rejected;
    });
    app->run_command(&VelmoraApp::_open_new_naca_dialog);

    EXPECT_EQ(stored_names(), (std::vector<std::string>{"NACA 0009", "Statecznik 0009"}));
    const auto stored = app->db->get_profile_by_id(test::stored_profile_id(*app->db, "Statecznik 0009"));
    // 60 upper points shows that the points field typed before the clash was still in effect for
    // the final save.
    EXPECT_EQ(stored->upper.size(), 60u);
    EXPECT_EQ(app->profile_listbox->currentItem()->text(), "Statecznik 0009");
}
