// "Nowy" and "Modyfikuj": the editor is driven through the scripted modal answer, and the store
// and the list are checked afterwards.
#include "gui/dialogs/new_profile_dialog.h"
#include "gui/velmora_app.h"
#include "scripted_interaction.h"
#include "test_support.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace velmora;
using velmora::test::RecordedMessage;

namespace {

// The seven decimals of 0.1234567 let the tests tell the editor's six-decimal rounding, 0.123457,
// from an untouched stored value.
const std::vector<Point> kUpper = {{1.0, 0.0}, {0.5, 0.1234567}, {0.0, 0.0}};
const std::vector<Point> kLower = {{0.0, 0.0}, {0.5, -0.05}, {1.0, 0.0}};

// Every modal the app opens in these tests is expected to be the profile editor, and any other
// dialog makes the reference cast throw std::bad_cast.
NewProfileDialog &editor_of(QDialog &dialog) {
    return dynamic_cast<NewProfileDialog &>(dialog);
}

// Clears the field first, since keyClicks appends to whatever the field already holds.
void set_name(NewProfileDialog &editor, const QString &name) {
    editor.name_var->clear();
    QTest::keyClicks(editor.name_var, name);
}

// Types both coordinates and presses the section's add button, as a user would, so the text goes
// through the editor's own parsing.
void add_point(QLineEdit *x, QLineEdit *y, QPushButton *add, const QString &x_text, const QString &y_text) {
    QTest::keyClicks(x, x_text);
    QTest::keyClicks(y, y_text);
    QTest::mouseClick(add, Qt::LeftButton);
}

class EditorCommands : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScriptedInteraction ui;
    std::unique_ptr<VelmoraApp> app;

    // The seed database goes out of scope before the app opens the same file, so the app starts
    // with Alfa and Beta stored.
    void SetUp() override {
        {
            AirfoilDatabase seed(dir / "database.sqlite");
            seed.add_profile("Alfa", kUpper, kLower);
            seed.add_profile("Beta", kUpper, kLower);
        }
        app = std::make_unique<VelmoraApp>(dir.path(), ui);
    }

    std::int64_t id_of(const std::string &name) const { return test::stored_profile_id(*app->db, name); }

    std::vector<std::string> stored_names() const {
        std::vector<std::string> names;
        for (const auto &profile : app->db->list_profiles()) {
            names.push_back(profile.name);
        }
        return names;
    }

    // Changes the library behind the program's back, as another program would.
    void run_sql(const char *sql) const {
        sqlite3 *connection = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "database.sqlite").string().c_str(), &connection), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(connection, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(connection);
    }

    // Reads the visible list widget, to compare it with the store after each command.
    std::vector<std::string> listed_names() const {
        std::vector<std::string> names;
        for (int i = 0; i < app->profile_listbox->count(); ++i) {
            names.push_back(app->profile_listbox->item(i)->text().toStdString());
        }
        return names;
    }
};

} // namespace

TEST_F(EditorCommands, NewStoresTheEnteredProfileAndRefreshesTheListWithoutSelection) {
    // The name is typed with blanks around it and with comma decimals, yet the store must end up
    // with Gamma and -0.02.
    ui.answer_modal([](QDialog &dialog) {
        NewProfileDialog &editor = editor_of(dialog);
        EXPECT_EQ(editor.windowTitle(), "Nowy profil");
        EXPECT_EQ(editor.save_button->text(), "Zapisz");
        EXPECT_TRUE(editor.name_var->text().isEmpty());
        set_name(editor, " Gamma ");
        add_point(editor.upper_x_var, editor.upper_y_var, editor.upper_add_button, "1", "0");
        add_point(editor.upper_x_var, editor.upper_y_var, editor.upper_add_button, "0", "0");
        add_point(editor.lower_x_var, editor.lower_y_var, editor.lower_add_button, "0", "0");
        add_point(editor.lower_x_var, editor.lower_y_var, editor.lower_add_button, "0,5", "-0,02");
        add_point(editor.lower_x_var, editor.lower_y_var, editor.lower_add_button, "1", "0");
        QTest::mouseClick(editor.save_button, Qt::LeftButton);
        // Rejected is returned although the editor saved. The profile found in the store
        // afterwards shows that the save click itself writes it.
        return QDialog::Rejected;
    });
    app->run_command(&VelmoraApp::_open_new_profile_dialog);

    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(stored_names(), (std::vector<std::string>{"Alfa", "Beta", "Gamma"}));
    // The list shown must mirror the store's order after the refresh.
    EXPECT_EQ(listed_names(), stored_names());
    EXPECT_FALSE(app->_get_selected_profile_id());
    const auto stored = app->db->get_profile_by_id(id_of("Gamma"));
    ASSERT_EQ(stored->lower.size(), 3u);
    EXPECT_DOUBLE_EQ(stored->lower[1].y, -0.02);
}

// What the editor shows when the store refuses, and whether it was still open at that moment.
struct SeenRefusal {
    // Messages recorded by the moment of the first, refused save.
    std::vector<RecordedMessage> messages;
    bool editor_open = false;
    // A refused save leaves the editor's result unset.
    bool result_empty = false;
    QString name;
    // Rows in the upper table: 2 typed for a new profile, 3 loaded from Alfa for a modify.
    int upper_rows = 0;
};

// The store refuses while the editor is open: the reason is shown over the editor, which keeps
// its name and points; once the cause is gone, the same editor stores the profile and closes.
TEST_F(EditorCommands, ARefusedSaveKeepsTheEditorOpenWithItsWork) {
    struct Case {
        const char *what;
        bool modify;
        QString first_name;        // typed before the first save
        const char *break_library; // SQL run by "another program" before it, or none
        const char *mend_library;  // SQL that takes the cause away again
        std::string refusal_starts_with;
    };
    // A name clash is mended by renaming to Delta before the second save. A broken library is
    // mended by renaming the table back, after which the first name is stored.
    const Case cases[] = {
        {"new, name taken", false, "Alfa", nullptr, nullptr, "Profil o takiej nazwie juz istnieje."},
        {"modify, name taken", true, "Beta", nullptr, nullptr, "Profil o takiej nazwie juz istnieje."},
        {"new, library changed under it", false, "Gamma", "ALTER TABLE profiles RENAME TO moved",
         "ALTER TABLE moved RENAME TO profiles", "Nie udalo sie zapisac profilu:\n"},
        {"modify, library changed under it", true, "Gamma", "ALTER TABLE profiles RENAME TO moved",
         "ALTER TABLE moved RENAME TO profiles", "Nie udalo sie zapisac profilu:\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear_records();
        if (c.modify) {
            // Modify works on the selection, so Alfa is selected before each modify case.
            app->_select_profile_by_id(id_of("Alfa"));
        }
        SeenRefusal seen;
        // Set by the callback after the second save, which must close the editor.
        bool closed_after_second_save = false;
        ui.answer_modal([&](QDialog &dialog) {
            NewProfileDialog &editor = editor_of(dialog);
            set_name(editor, c.first_name);
            if (!c.modify) {
                add_point(editor.upper_x_var, editor.upper_y_var, editor.upper_add_button, "1", "0");
                add_point(editor.upper_x_var, editor.upper_y_var, editor.upper_add_button, "0", "0");
                add_point(editor.lower_x_var, editor.lower_y_var, editor.lower_add_button, "0", "0");
                add_point(editor.lower_x_var, editor.lower_y_var, editor.lower_add_button, "1", "-0,1");
            }
            if (c.break_library) {
                run_sql(c.break_library);
            }
            QTest::mouseClick(editor.save_button, Qt::LeftButton);
            // Captured inside the modal callback, while the editor is still open after the
            // refusal.
            seen = {ui.messages(), editor.isVisible(), !editor.result.has_value(), editor.name_var->text(),
                    editor.upper_table->topLevelItemCount()};
            if (c.mend_library) {
                run_sql(c.mend_library);
            } else {
                set_name(editor, "Delta");
            }
            QTest::mouseClick(editor.save_button, Qt::LeftButton);
            closed_after_second_save = !editor.isVisible();
            return QDialog::Rejected;
        });
        app->run_command(c.modify ? &VelmoraApp::_open_modify_profile_dialog
                                  : &VelmoraApp::_open_new_profile_dialog);

        ASSERT_EQ(seen.messages.size(), 1u);
        EXPECT_EQ(seen.messages[0].kind, MessageKind::Error);
        EXPECT_EQ(seen.messages[0].title, "Blad");
        // rfind from position 0 can only match at the start, so this is a prefix check.
        EXPECT_EQ(seen.messages[0].text.rfind(c.refusal_starts_with, 0), 0u) << seen.messages[0].text;
        EXPECT_TRUE(seen.editor_open);
        EXPECT_TRUE(seen.result_empty);
        EXPECT_EQ(seen.name, c.first_name);
        EXPECT_EQ(seen.upper_rows, c.modify ? 3 : 2);
        EXPECT_TRUE(closed_after_second_save);
        // Only the one refusal is recorded, so the second, successful save adds no message.
        EXPECT_EQ(ui.messages().size(), 1u);
        const std::string stored_as = c.mend_library ? c.first_name.toStdString() : "Delta";
        // The stored name is the first name when the library was mended, and Delta otherwise.
        EXPECT_GE(id_of(stored_as), 0);
        EXPECT_EQ(listed_names(), stored_names());
        // Back to the two seed profiles for the next case.
        if (c.modify) {
            // A modify renamed Alfa, so it is renamed back. A new profile is deleted instead.
            // Either way the two seed profiles remain for the next case.
            app->db->update_profile(id_of(stored_as), "Alfa", kUpper, kLower);
        } else {
            app->db->delete_profile(id_of(stored_as));
        }
        // The list is reloaded because these store calls bypass the app's commands.
        app->_refresh_profiles();
    }
}

// Another running program deleted the profile while it was being modified: the update changes
// nothing, so the user is asked whether the edit should become a new profile.
TEST_F(EditorCommands, ModifyOfAProfileDeletedMeanwhileOffersToStoreTheEditAsNew) {
    // Each round adds Kappa anew, since the previous round's SQL deleted it.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        ui.clear_records();
        app->db->add_profile("Kappa", kUpper, kLower);
        app->_refresh_profiles();
        app->_select_profile_by_id(id_of("Kappa"));
        bool open_after_no = false;
        ui.answer_modal([&](QDialog &dialog) {
            NewProfileDialog &editor = editor_of(dialog);
            set_name(editor, "Kappa 2");
            // Changes upper row 1 directly through the editor, without typing.
            editor._set_table_row_point(Surface::Upper, 1, {0.5, 0.2});
            // Deletes the profile under the open editor, from outside the app.
            run_sql("DELETE FROM profiles WHERE name = 'Kappa'");
            QTest::mouseClick(editor.save_button, Qt::LeftButton);
            open_after_no = editor.isVisible();
            return QDialog::Rejected;
        });
        // This answer is used by the question shown during the save click inside the modal.
        ui.answer_yes_no(yes);
        app->run_command(&VelmoraApp::_open_modify_profile_dialog);

        // Only the question is recorded in either case: yes stores without a further message, and
        // no leaves the editor open.
        EXPECT_EQ(ui.messages(),
                  (std::vector<RecordedMessage>{
                      {MessageKind::Question, "Profil usuniety",
                       "Profilu Kappa nie ma juz w bazie: zostal usuniety, byc moze przez inny program.\n"
                       "Czy zapisac zmiany jako nowy profil Kappa 2?"}}));
        if (yes) {
            EXPECT_EQ(stored_names(), (std::vector<std::string>{"Alfa", "Beta", "Kappa 2"}));
            // The edited point, not Kappa's stored one, reaches the new profile.
            EXPECT_DOUBLE_EQ(app->db->get_profile_by_id(id_of("Kappa 2"))->upper[1].y, 0.2);
            EXPECT_EQ(app->_get_selected_profile_id(), id_of("Kappa 2"));
        } else {
            EXPECT_TRUE(open_after_no) << "no keeps the editor and its work";
            EXPECT_EQ(stored_names(), (std::vector<std::string>{"Alfa", "Beta"}));
        }
    }
}

// A number that cannot be drawn is shown as it is stored and refused at saving, never stored
// as some other value.
TEST_F(EditorCommands, ModifyShowsANonFiniteNumberAsItIsAndRefusesToSaveIt) {
    // Puts NaN and Infinity into Alfa's upper coordinates, which the editor then shows rather than
    // refusing to open.
    run_sql(
        "UPDATE profiles SET upper_coords = '[[1.0, 0.0], [0.5, NaN], [0.0, Infinity]]' WHERE name = 'Alfa'");
    app->_select_profile_by_id(id_of("Alfa"));
    std::vector<QString> shown;
    ui.answer_modal([&](QDialog &dialog) {
        NewProfileDialog &editor = editor_of(dialog);
        for (int row = 0; row < 3; ++row) {
            shown.push_back(editor.upper_table->topLevelItem(row)->text(1));
        }
        QTest::mouseClick(editor.save_button, Qt::LeftButton);
        // The first save is refused with a warning, and the editor stays open.
        EXPECT_TRUE(editor.isVisible());
        // Corrected, it saves.
        editor._set_table_row_point(Surface::Upper, 1, {0.5, 0.07});
        editor._set_table_row_point(Surface::Upper, 2, {0.0, 0.0});
        QTest::mouseClick(editor.save_button, Qt::LeftButton);
        return QDialog::Rejected;
    });
    app->run_command(&VelmoraApp::_open_modify_profile_dialog);

    // Column 1 holds y. The finite value is shown with six decimals and the non-finite ones as nan
    // and inf.
    EXPECT_EQ(shown, (std::vector<QString>{"0.000000", "nan", "inf"}));
    // The warning names one row, counted from 1 within its section, here gora, and one warning is
    // recorded in all.
    EXPECT_EQ(ui.messages(),
              (std::vector<RecordedMessage>{
                  {MessageKind::Warning, "Bledne dane",
                   "Wiersz 2 sekcji gora nie zawiera poprawnych liczb (0.500000, nan). Popraw go "
                   "przed zapisem."}}));
    // After the correction the save goes through, and the store holds the corrected 0.07.
    EXPECT_DOUBLE_EQ(app->db->get_profile_by_id(id_of("Alfa"))->upper[1].y, 0.07);
}

TEST_F(EditorCommands, ModifyUnderANewNameStoresTheRoundedPointsAndSelectsTheProfileAgain) {
    const std::int64_t id = id_of("Alfa");
    app->_select_profile_by_id(id);
    ui.answer_modal([](QDialog &dialog) {
        NewProfileDialog &editor = editor_of(dialog);
        EXPECT_EQ(editor.windowTitle(), "Modyfikuj profil");
        EXPECT_EQ(editor.save_button->text(), "Zapisz zmiany");
        EXPECT_EQ(editor.name_var->text(), "Alfa");
        EXPECT_EQ(editor.upper_table->topLevelItemCount(), 3);
        // The stored 0.1234567 is shown rounded to six decimals.
        EXPECT_EQ(editor.upper_table->topLevelItem(1)->text(1), "0.123457");
        set_name(editor, "Zeta");
        QTest::mouseClick(editor.save_button, Qt::LeftButton);
        return QDialog::Rejected;
    });
    app->run_command(&VelmoraApp::_open_modify_profile_dialog);

    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(stored_names(), (std::vector<std::string>{"Beta", "Zeta"}));
    // Renaming keeps the id, so the same row is updated, not replaced.
    EXPECT_EQ(id_of("Zeta"), id);
    EXPECT_EQ(app->_get_selected_profile_id(), id);
    EXPECT_EQ(app->profile_listbox->currentItem()->text(), "Zeta");
    const auto stored = app->db->get_profile_by_id(id);
    EXPECT_DOUBLE_EQ(stored->upper[1].y, 0.123457); // the editor's six decimals reach the store
}

TEST_F(EditorCommands, ModifyRefusedOrCancelledLeavesStoreListAndSelectionAsTheyWere) {
    const std::int64_t id = id_of("Alfa");
    app->_select_profile_by_id(id);
    struct Case {
        const char *what;
        QString name; // empty: cancel
        std::vector<RecordedMessage> expected;
    };
    const Case cases[] = {
        {"cancelled", "", {}},
        {"name of another profile",
         "Beta",
         {{MessageKind::Error, "Blad", "Profil o takiej nazwie juz istnieje."}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear_records();
        ui.answer_modal([&c](QDialog &dialog) {
            NewProfileDialog &editor = editor_of(dialog);
            editor._set_table_row_point(Surface::Upper, 1, {0.5, 0.2});
            if (c.name.isEmpty()) {
                QTest::mouseClick(editor.cancel_button, Qt::LeftButton);
            } else {
                set_name(editor, c.name);
                QTest::mouseClick(editor.save_button, Qt::LeftButton);
            }
            return QDialog::Rejected;
        });
        app->run_command(&VelmoraApp::_open_modify_profile_dialog);

        // Cancelling shows nothing, and the clash shows exactly one error.
        EXPECT_EQ(ui.messages(), c.expected);
        EXPECT_EQ(stored_names(), (std::vector<std::string>{"Alfa", "Beta"}));
        // Both cases edited upper row 1 to 0.2, so 0.1234567 still stored proves nothing was
        // written.
        EXPECT_DOUBLE_EQ(app->db->get_profile_by_id(id)->upper[1].y, 0.1234567);
        EXPECT_EQ(app->_get_selected_profile_id(), id);
    }
}

TEST_F(EditorCommands, ModifyWithoutASelectionWarnsAndOpensNothing) {
    app->run_command(&VelmoraApp::_open_modify_profile_dialog);
    EXPECT_EQ(ui.messages(), (std::vector<RecordedMessage>{
                                 {MessageKind::Warning, "Brak wyboru", "Wybierz profil do modyfikacji."}}));
    // No prompt and no modal: the warning comes before the editor would open.
    EXPECT_TRUE(ui.prompts().empty());
}
