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

using namespace velmora;
using velmora::test::RecordedMessage;

namespace {

const std::vector<Point> kUpper = {{1.0, 0.0}, {0.5, 0.1234567}, {0.0, 0.0}};
const std::vector<Point> kLower = {{0.0, 0.0}, {0.5, -0.05}, {1.0, 0.0}};

NewProfileDialog &editor_of(QDialog &dialog) {
    return dynamic_cast<NewProfileDialog &>(dialog);
}

void set_name(NewProfileDialog &editor, const QString &name) {
    editor.name_var->clear();
    QTest::keyClicks(editor.name_var, name);
}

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
        return QDialog::Rejected;
    });
    app->run_command(&VelmoraApp::_open_new_profile_dialog);

    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(stored_names(), (std::vector<std::string>{"Alfa", "Beta", "Gamma"}));
    EXPECT_EQ(listed_names(), stored_names());
    EXPECT_FALSE(app->_get_selected_profile_id());
    const auto stored = app->db->get_profile_by_id(id_of("Gamma"));
    ASSERT_EQ(stored->lower.size(), 3u);
    EXPECT_DOUBLE_EQ(stored->lower[1].y, -0.02);
}

TEST_F(EditorCommands, NewUnderATakenNameClosesTheEditorThenReportsAndStoresNothing) {
    std::optional<bool> error_before_editor_gone;
    ui.answer_modal([&](QDialog &dialog) {
        NewProfileDialog &editor = editor_of(dialog);
        set_name(editor, "Alfa");
        editor._insert_table_row_point(Surface::Upper, 0, {1.0, 0.0});
        editor._insert_table_row_point(Surface::Upper, 1, {0.0, 0.0});
        editor._insert_table_row_point(Surface::Lower, 0, {0.0, 0.0});
        editor._insert_table_row_point(Surface::Lower, 1, {1.0, -0.1});
        QObject::connect(&dialog, &QObject::destroyed,
                         [&] { error_before_editor_gone = !ui.messages().empty(); });
        QTest::mouseClick(editor.save_button, Qt::LeftButton);
        return QDialog::Rejected;
    });
    app->run_command(&VelmoraApp::_open_new_profile_dialog);

    EXPECT_EQ(ui.messages(), (std::vector<RecordedMessage>{
                                 {MessageKind::Error, "Blad", "Profil o takiej nazwie juz istnieje."}}));
    EXPECT_EQ(error_before_editor_gone, false) << "the error comes after the editor is gone";
    EXPECT_EQ(stored_names(), (std::vector<std::string>{"Alfa", "Beta"}));
    const auto alfa = app->db->get_profile_by_id(id_of("Alfa"));
    EXPECT_DOUBLE_EQ(alfa->lower[1].y, -0.05);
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
        EXPECT_EQ(editor.upper_table->topLevelItem(1)->text(1), "0.123457");
        set_name(editor, "Zeta");
        QTest::mouseClick(editor.save_button, Qt::LeftButton);
        return QDialog::Rejected;
    });
    app->run_command(&VelmoraApp::_open_modify_profile_dialog);

    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(stored_names(), (std::vector<std::string>{"Beta", "Zeta"}));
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

        EXPECT_EQ(ui.messages(), c.expected);
        EXPECT_EQ(stored_names(), (std::vector<std::string>{"Alfa", "Beta"}));
        EXPECT_DOUBLE_EQ(app->db->get_profile_by_id(id)->upper[1].y, 0.1234567);
        EXPECT_EQ(app->_get_selected_profile_id(), id);
    }
}

TEST_F(EditorCommands, ModifyWithoutASelectionWarnsAndOpensNothing) {
    app->run_command(&VelmoraApp::_open_modify_profile_dialog);
    EXPECT_EQ(ui.messages(), (std::vector<RecordedMessage>{
                                 {MessageKind::Warning, "Brak wyboru", "Wybierz profil do modyfikacji."}}));
    EXPECT_TRUE(ui.prompts().empty());
}
