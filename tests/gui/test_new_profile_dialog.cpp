// The profile editor driven as a user drives it: keys into the fields, clicks on the buttons and
// in the tables, and mouse presses, drags, double-clicks and wheel turns on the preview.
#include "gui/dialogs/new_profile_dialog.h"

#include "gui/canvas/display_list_canvas.h"
#include "scripted_interaction.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace velmora;
using velmora::test::RecordedMessage;

namespace {

using Row = std::pair<std::string, std::string>;

// Exercises NewProfileDialog the way a user would, through QTest key clicks, button and row
// clicks, and mouse and wheel events on the preview canvas. A ScriptedInteraction records warnings
// and yes/no prompts and supplies queued answers. The fixture fixes the preview at 548 × 400 and
// waits until the window is exposed, so pixel positions convert to data by the rule above kUpper.
// Results are read back as table text (two six-decimal columns), selected indices, field text, the
// preview's state (drawn points, zoom, centre, transform, grabbed point) and the dialog's result.
// Each test or case opens a fresh dialog.
std::vector<Row> rows_of(const QTreeWidget *table) {
    std::vector<Row> rows;
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        rows.emplace_back(table->topLevelItem(i)->text(0).toStdString(),
                          table->topLevelItem(i)->text(1).toStdString());
    }
    return rows;
}

// Indices come back in ascending table order whatever order the rows were clicked in.
std::vector<int> selected_rows_of(const QTreeWidget *table) {
    std::vector<int> rows;
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        if (table->topLevelItem(i)->isSelected()) {
            rows.push_back(i);
        }
    }
    return rows;
}

Row fields(const QLineEdit *x, const QLineEdit *y) {
    return {x->text().toStdString(), y->text().toStdString()};
}

void type_into(QLineEdit *field, const QString &text) {
    field->clear();
    QTest::keyClicks(field, text);
}

// With no position given, QTest clicks the widget's centre.
void click(QWidget *widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Clicks a table row as the user does, with modifier keys for extended selection.
void click_row(QTreeWidget *table, int row, Qt::KeyboardModifiers modifiers = {}) {
    // visualItemRect is in viewport coordinates, so the click goes to the viewport, not the tree
    // widget itself.
    const QRect rect = table->visualItemRect(table->topLevelItem(row));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, rect.center());
}

void turn_wheel(QWidget *canvas, QPoint position, int delta) {
    // The angle delta is (0, delta), where 120 is one wheel notch. sendEvent delivers the event
    // synchronously, so the checks after it see the new view.
    QWheelEvent event(position, canvas->mapToGlobal(position), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &event);
}

bool shows_empty_text(const DisplayListCanvas *canvas) {
    // The empty text is recognised by its exact string among the display list's text primitives.
    for (const auto &primitive : canvas->display_list()) {
        const auto *text = std::get_if<TextPrimitive>(&primitive);
        if (text && text->text == kPreviewEmptyText) {
            return true;
        }
    }
    return false;
}

// A pair makes two coordinates comparable and printable in a single EXPECT_EQ.
std::pair<double, double> xy(const Point &p) {
    return {p.x, p.y};
}

// The preview canvas is fixed at 548 x 400 px. With x spanning 0..1 and y within -0.1..0.1 one
// data unit is 500 px, data (x, y) sits at pixel (24 + 500 x, 200 - 500 y), and one pixel is 0.002.
const std::vector<Point> kUpper = {{1.0, 0.0}, {0.8, 0.05}, {0.6, 0.08}, {0.4, 0.1}, {0.2, 0.08}, {0.0, 0.0}};
// Worked example: upper (0.4, 0.1) maps to pixel (24 + 200, 200 − 50) = (224, 150). Upper runs
// from the trailing edge to the leading edge, lower the other way, so both share the pixel (524,
// 200) at (1, 0).
const std::vector<Point> kLower = {{0.0, 0.0}, {0.5, -0.1}, {1.0, 0.0}};

class ProfileEditor : public ::testing::Test {
protected:
    test::ScriptedInteraction ui;
    std::unique_ptr<NewProfileDialog> dialog;

    void open(const std::vector<Point> &upper = {}, const std::vector<Point> &lower = {}) {
        // The empty name and the default save-button text distinguish this from the "Modyfikuj
        // profil" call below.
        dialog = std::make_unique<NewProfileDialog>(nullptr, ui, "Nowy profil", "", upper, lower);
        // The size is fixed before show so the first transform is computed for 548 × 400, which is
        // what the pixel rule assumes.
        dialog->preview_canvas->setFixedSize(548, 400);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        ASSERT_EQ(dialog->preview_canvas->size(), QSize(548, 400));
    }
    QWidget *canvas() const { return dialog->preview_canvas; }
};

} // namespace

TEST_F(ProfileEditor, BuildsTheWindowWithItsTablesAndButtons) {
    open();
    EXPECT_EQ(dialog->windowTitle(), "Nowy profil");
    EXPECT_EQ(dialog->size(), QSize(1120, 620));
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->save_button->text(), "Zapisz");
    EXPECT_EQ(dialog->cancel_button->text(), "Anuluj");
    // Both tables are built the same way: two 120 px columns with extended selection and no root
    // decoration.
    for (QTreeWidget *table : {dialog->upper_table, dialog->lower_table}) {
        EXPECT_EQ(table->headerItem()->text(0), "X");
        EXPECT_EQ(table->headerItem()->text(1), "Y");
        EXPECT_EQ(table->columnWidth(0), 120);
        EXPECT_EQ(table->columnWidth(1), 120);
        EXPECT_EQ(table->selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_FALSE(table->rootIsDecorated());
    }
    EXPECT_EQ(dialog->upper_add_button->text(), "Dodaj wiersz");
    EXPECT_EQ(dialog->lower_update_button->text(), "Aktualizuj");
    EXPECT_EQ(dialog->lower_delete_button->text(), "Usun");
    EXPECT_TRUE(shows_empty_text(dialog->preview_canvas));
}

TEST_F(ProfileEditor, OpensWithTheGivenRowsInOrderAsSixDecimalTexts) {
    // A separate interaction object, and no show: the rows are filled from the constructor
    // arguments alone.
    test::ScriptedInteraction local_ui;
    NewProfileDialog editor(nullptr, local_ui, "Modyfikuj profil", "NACA 2412",
                            {{1.0, 0.00126}, {0.5, 0.0000005}, {0.0, -0.0000001}},
                            {{0.0, 0.0}, {1.0, -0.00126}}, "Zapisz zmiany");
    EXPECT_EQ(editor.windowTitle(), "Modyfikuj profil");
    EXPECT_EQ(editor.name_var->text(), "NACA 2412");
    EXPECT_EQ(editor.save_button->text(), "Zapisz zmiany");
    // Rounded to nearest with ties to even, a negative value that rounds to zero keeps its sign.
    EXPECT_EQ(
        rows_of(editor.upper_table),
        (std::vector<Row>{{"1.000000", "0.001260"}, {"0.500000", "0.000000"}, {"0.000000", "-0.000000"}}));
    EXPECT_EQ(rows_of(editor.lower_table),
              (std::vector<Row>{{"0.000000", "0.000000"}, {"1.000000", "-0.001260"}}));
}

TEST_F(ProfileEditor, TypedCommaDecimalsAddARowAndEmptyTheFields) {
    open();
    // A decimal comma and surrounding spaces are accepted.
    type_into(dialog->upper_x_var, "0,25");
    type_into(dialog->upper_y_var, " 0,03 ");
    click(dialog->upper_add_button);

    EXPECT_EQ(rows_of(dialog->upper_table), (std::vector<Row>{{"0.250000", "0.030000"}}));
    EXPECT_EQ(fields(dialog->upper_x_var, dialog->upper_y_var), Row("", ""));
    EXPECT_TRUE(selected_rows_of(dialog->upper_table).empty());
    EXPECT_TRUE(ui.messages().empty());
    // One point is not enough for a drawing; the second one fixes the view at their middle.
    EXPECT_TRUE(shows_empty_text(dialog->preview_canvas));
    type_into(dialog->lower_x_var, "0.75");
    // Exponent notation is accepted as well.
    type_into(dialog->lower_y_var, "-3e-2");
    click(dialog->lower_add_button);
    EXPECT_FALSE(shows_empty_text(dialog->preview_canvas));
    EXPECT_EQ(dialog->preview.preview_draw_points.size(), 2u);
    // The centre (0.5, 0) is the midpoint of (0.25, 0.03) and (0.75, −0.03), the first two points,
    // one from each side.
    EXPECT_EQ(xy(*dialog->preview.preview_center_data), std::make_pair(0.5, 0.0));
}

TEST_F(ProfileEditor, WarnsWithTheSideLabelAndLeavesTableAndFieldsAlone) {
    open();
    struct Case {
        QLineEdit *x, *y;
        QString x_text, y_text;
        QPushButton *button;
        RecordedMessage expected;
    };
    const auto invalid = [](const char *side) {
        return RecordedMessage{MessageKind::Warning, "Bledne dane",
                               std::string("Podaj poprawne liczby X i Y dla sekcji ") + side + "."};
    };
    // "1,2,3" and "0x1" are refused: a comma is accepted only as a single decimal separator, and
    // no hex form is read.
    const Case cases[] = {
        {dialog->upper_x_var, dialog->upper_y_var, "0.5", "abc", dialog->upper_add_button, invalid("gora")},
        {dialog->lower_x_var, dialog->lower_y_var, "", "0.1", dialog->lower_add_button, invalid("dol")},
        {dialog->upper_x_var, dialog->upper_y_var, "1,2,3", "0", dialog->upper_add_button, invalid("gora")},
        {dialog->lower_x_var, dialog->lower_y_var, "0x1", "0", dialog->lower_add_button, invalid("dol")},
        {dialog->lower_x_var,
         dialog->lower_y_var,
         "0.5",
         "0.1",
         dialog->lower_update_button,
         {MessageKind::Warning, "Brak wyboru", "Wybierz wiersz do aktualizacji (dol)."}},
        {dialog->upper_x_var,
         dialog->upper_y_var,
         "0.5",
         "0.1",
         dialog->upper_delete_button,
         {MessageKind::Warning, "Brak wyboru", "Wybierz wiersz do usuniecia (gora)."}},
    };
    for (const auto &c : cases) {
        // Records are cleared per case, so each click must produce exactly one message.
        ui.clear_records();
        type_into(c.x, c.x_text);
        type_into(c.y, c.y_text);
        click(c.button);
        EXPECT_EQ(ui.messages(), std::vector<RecordedMessage>{c.expected});
        // After a warning the fields keep the text the user typed so it can be corrected.
        EXPECT_EQ(fields(c.x, c.y), Row(c.x_text.toStdString(), c.y_text.toStdString()));
    }
    EXPECT_EQ(dialog->upper_table->topLevelItemCount(), 0);
    EXPECT_EQ(dialog->lower_table->topLevelItemCount(), 0);
}

TEST_F(ProfileEditor, UpdateAndDeleteWorkOnTheFirstSelectedRow) {
    open(kUpper, kLower);
    // Selecting rows loads the first selected row into the fields and highlights it.
    click_row(dialog->upper_table, 3);
    // Row 3 is clicked first and row 1 is Ctrl-clicked second, yet the fields load row 1: the
    // first selected row in table order wins, not the last one clicked.
    click_row(dialog->upper_table, 1, Qt::ControlModifier);
    EXPECT_EQ(selected_rows_of(dialog->upper_table), (std::vector<int>{1, 3}));
    EXPECT_EQ(fields(dialog->upper_x_var, dialog->upper_y_var), Row("0.800000", "0.050000"));
    EXPECT_EQ(*dialog->_get_selected_index_for_surface(Surface::Upper), 1);

    type_into(dialog->upper_x_var, "0,85");
    type_into(dialog->upper_y_var, "0,055");
    click(dialog->upper_update_button);
    auto rows = rows_of(dialog->upper_table);
    EXPECT_EQ(rows[1], Row("0.850000", "0.055000"));
    EXPECT_EQ(rows[3], Row("0.400000", "0.100000"));
    // After an update the fields keep the typed text as entered and are not reformatted to six
    // decimals.
    EXPECT_EQ(fields(dialog->upper_x_var, dialog->upper_y_var), Row("0,85", "0,055"));

    // Delete removes only row 1, the first selected row. The other selected row stays selected
    // under its new index.
    click(dialog->upper_delete_button);
    rows = rows_of(dialog->upper_table);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1], Row("0.600000", "0.080000"));
    EXPECT_EQ(fields(dialog->upper_x_var, dialog->upper_y_var), Row("0,85", "0,055"));
    EXPECT_EQ(selected_rows_of(dialog->upper_table), (std::vector<int>{2})); // the old row 3
    EXPECT_EQ(rows_of(dialog->lower_table).size(), 3u);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ProfileEditor, InsertsRowsAtAPositionOrAtTheEnd) {
    open(kUpper, kLower);
    // Position 0 inserts at the front. 4 equals the row count after that insert, so it appends. 99
    // lies beyond the end and also appends.
    dialog->_insert_table_row_point(Surface::Lower, 0, {-0.1, 0.0});
    dialog->_insert_table_row_point(Surface::Lower, 4, {1.1, 0.0});
    dialog->_insert_table_row_point(Surface::Lower, 99, {1.2, 0.0});
    dialog->_set_table_row_point(Surface::Lower, 99, {5.0, 5.0}); // no such row: nothing happens
    // Selecting a row that does not exist leaves the selection empty.
    dialog->_select_table_row(Surface::Lower, 99);
    EXPECT_EQ(rows_of(dialog->lower_table), (std::vector<Row>{{"-0.100000", "0.000000"},
                                                              {"0.000000", "0.000000"},
                                                              {"0.500000", "-0.100000"},
                                                              {"1.000000", "0.000000"},
                                                              {"1.100000", "0.000000"},
                                                              {"1.200000", "0.000000"}}));
    EXPECT_TRUE(selected_rows_of(dialog->lower_table).empty());
}

TEST_F(ProfileEditor, SavesOnlyWithANameAndTwoPointsPerSide) {
    // The lower side has one point. The blank-name warning comes first, then the point-count
    // warning once a name is given, so the name is checked before the points.
    open(kUpper, {{0.0, 0.0}});
    type_into(dialog->name_var, "   ");
    click(dialog->save_button);
    type_into(dialog->name_var, "  Moj profil ");
    click(dialog->save_button);
    EXPECT_EQ(ui.messages(),
              (std::vector<RecordedMessage>{{MessageKind::Warning, "Brak nazwy", "Podaj nazwe profilu."},
                                            {MessageKind::Warning, "Za malo punktow",
                                             "Gora i dol musza zawierac co najmniej po 2 punkty."}}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->result);

    // A second lower point makes both sides hold at least two, and the next save succeeds.
    type_into(dialog->lower_x_var, "1");
    type_into(dialog->lower_y_var, "-0.0000004");
    click(dialog->lower_add_button);
    click(dialog->save_button);
    EXPECT_FALSE(dialog->isVisible());
    // QDialog::result() must be qualified because the dialog's own result member hides it.
    EXPECT_EQ(dialog->QDialog::result(), QDialog::Accepted);
    ASSERT_TRUE(dialog->result);
    // The name is stored trimmed, and a new profile has no id.
    EXPECT_EQ(dialog->result->name, "Moj profil");
    EXPECT_FALSE(dialog->result->id);
    EXPECT_EQ(dialog->result->upper.size(), 6u);
    ASSERT_EQ(dialog->result->lower.size(), 2u);
    // −0.0000004 rounds to −0.0 at six decimals. Because −0.0 == 0.0 in the pair comparison,
    // signbit checks that the sign was kept.
    EXPECT_EQ(xy(dialog->result->lower[1]), std::make_pair(1.0, -0.0)); // rounded to six decimals
    EXPECT_TRUE(std::signbit(dialog->result->lower[1].y));
}

TEST_F(ProfileEditor, AnulujClosesAtOnceAndEnterInTheNameFieldDoesNothing) {
    open(kUpper, kLower);
    type_into(dialog->name_var, "X");
    // Return in the name field neither saves nor closes.
    QTest::keyClick(dialog->name_var, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->upper_table->topLevelItemCount(), 6);
    // Cancel closes at once without asking, even though the name was edited.
    click(dialog->cancel_button);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->result);
    EXPECT_TRUE(ui.messages().empty());
}

// The close button and Escape ask before unsaved changes are thrown away; "Nie" is the default
// and keeps the editor open with its work. Without changes they close at once.
TEST_F(ProfileEditor, ClosingWithUnsavedChangesAsksFirst) {
    struct Case {
        const char *what;
        bool escape; // else the window's close button
        bool change;
        std::optional<bool> answer; // none: no question expected
        bool closed;
    } cases[] = {
        {"close button, unchanged", false, false, std::nullopt, true},
        {"Escape, unchanged", true, false, std::nullopt, true},
        {"close button, changed, no", false, true, false, false},
        {"Escape, changed, no", true, true, false, false},
        {"close button, changed, yes", false, true, true, true},
        {"Escape, changed, yes", true, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear_records();
        // A fresh dialog per case: resetting the unique_ptr destroys the previous one.
        open(kUpper, kLower);
        if (c.change) {
            // The change is the deletion of upper row 1, leaving 5 of the 6 rows.
            click_row(dialog->upper_table, 1);
            click(dialog->upper_delete_button);
        }
        if (c.answer) {
            // The answer is queued before closing because the question is asked during the close
            // attempt.
            ui.answer_yes_no(*c.answer);
        }
        if (c.escape) {
            // Escape is sent to a table inside the dialog, not to the dialog itself.
            QTest::keyClick(dialog->upper_table, Qt::Key_Escape);
        } else {
            dialog->close();
        }
        EXPECT_EQ(!dialog->isVisible(), c.closed);
        EXPECT_FALSE(dialog->result);
        if (c.answer) {
            ASSERT_EQ(ui.prompts().size(), 1u);
            EXPECT_EQ(ui.prompts()[0].title, "Niezapisane zmiany");
            EXPECT_EQ(ui.prompts()[0].text, "Profil ma niezapisane zmiany. Zamknac edytor bez zapisywania?");
            EXPECT_EQ(ui.prompts()[0].default_answer, DefaultAnswer::No);
        } else {
            EXPECT_TRUE(ui.prompts().empty());
        }
        // Even when the closed editor threw away its unsaved work, the hidden dialog still holds
        // the changed rows.
        EXPECT_EQ(dialog->upper_table->topLevelItemCount(), c.change ? 5 : 6) << "the work is never lost";
        // Every queued answer was consumed, so a question was asked in each case that queued one.
        EXPECT_TRUE(ui.all_answers_used());
    }
}

TEST_F(ProfileEditor, EnterInXOrYAddsTheRowAsDodajWierszDoes) {
    open();
    type_into(dialog->upper_x_var, "0,25");
    type_into(dialog->upper_y_var, "0,03");
    QTest::keyClick(dialog->upper_y_var, Qt::Key_Return);
    type_into(dialog->lower_x_var, "1");
    type_into(dialog->lower_y_var, "0");
    // The keypad Enter in the X field adds a row just as Return in the Y field does.
    QTest::keyClick(dialog->lower_x_var, Qt::Key_Enter);
    type_into(dialog->lower_x_var, "abc");
    // An unreadable X on Enter gives the same side-labelled warning as the add button, and the
    // lower table keeps its one row.
    QTest::keyClick(dialog->lower_x_var, Qt::Key_Return);

    EXPECT_EQ(rows_of(dialog->upper_table), (std::vector<Row>{{"0.250000", "0.030000"}}));
    EXPECT_EQ(rows_of(dialog->lower_table), (std::vector<Row>{{"1.000000", "0.000000"}}));
    EXPECT_EQ(fields(dialog->upper_x_var, dialog->upper_y_var), Row("", ""));
    EXPECT_EQ(ui.messages(), (std::vector<RecordedMessage>{{MessageKind::Warning, "Bledne dane",
                                                            "Podaj poprawne liczby X i Y dla sekcji dol."}}));
    EXPECT_TRUE(dialog->isVisible()) << "Enter never saves";
}

// Typed from the leading edge, the view stays centred on the first two points and the profile
// runs off the canvas; "Dopasuj" and Home bring every point back into view.
TEST_F(ProfileEditor, FitBringsEveryPointOfAProfileTypedFromTheLeadingEdgeIntoView) {
    // Returns false when nothing is drawn, so an empty preview cannot pass as fitted.
    const auto all_inside = [this] {
        for (const auto &point : dialog->preview.preview_draw_points) {
            if (point.x < 0 || point.x > 548 || point.y < 0 || point.y > 400) {
                return false;
            }
        }
        return !dialog->preview.preview_draw_points.empty();
    };
    for (const bool home_key : {false, true}) {
        SCOPED_TRACE(home_key ? "Home" : "Dopasuj");
        open();
        // The first two points fix the centre at their midpoint, (0.01, 0.015), so the later
        // points, out to x = 1, fall off the canvas.
        for (const auto &[x, y] : std::vector<Row>{{"0", "0"},
                                                   {"0,02", "0,03"},
                                                   {"0,1", "0,06"},
                                                   {"0,3", "0,08"},
                                                   {"0,6", "0,06"},
                                                   {"1", "0"}}) {
            type_into(dialog->upper_x_var, QString::fromStdString(x));
            type_into(dialog->upper_y_var, QString::fromStdString(y));
            QTest::keyClick(dialog->upper_y_var, Qt::Key_Return);
        }
        // The zoom about (100, 100) also moves the view, so the fit must undo both zoom and pan.
        turn_wheel(canvas(), QPoint(100, 100), 120); // zoomed in as well
        ASSERT_FALSE(all_inside());
        if (home_key) {
            // The canvas needs keyboard focus to receive Home.
            canvas()->setFocus();
            QTest::keyClick(canvas(), Qt::Key_Home);
        } else {
            click(dialog->fit_button);
        }
        EXPECT_TRUE(all_inside());
        // Fitting resets the zoom to 1.
        EXPECT_EQ(dialog->preview.preview_zoom, 1.0);
        // Fitted again, not only panned: the points span the canvas less its pads.
        EXPECT_NEAR(dialog->preview.preview_draw_points.back().x, 524, 1e-9);
        EXPECT_NEAR(dialog->preview.preview_draw_points.front().x, 24, 1e-9);
    }
}

// The middle button, or the left button with Space held over the preview, drags the view; the
// points stay where they are in the tables.
TEST_F(ProfileEditor, MiddleButtonOrSpaceWithLeftButtonPans) {
    for (const bool with_space : {false, true}) {
        SCOPED_TRACE(with_space ? "Space" : "middle button");
        open(kUpper, kLower);
        const auto tables = std::make_pair(rows_of(dialog->upper_table), rows_of(dialog->lower_table));
        const Qt::MouseButton button = with_space ? Qt::LeftButton : Qt::MiddleButton;
        if (with_space) {
            canvas()->setFocus();
            // Space is held with the canvas focused, as the pan gesture requires.
            QTest::keyPress(canvas(), Qt::Key_Space);
        }
        // Pressed on the point at (524, 200): with Space it must pan, not grab the point.
        QTest::mousePress(canvas(), button, {}, QPoint(524, 200));
        // The move is (−20, +30) px, which the view must follow exactly.
        QTest::mouseMove(canvas(), QPoint(504, 230));
        QTest::mouseRelease(canvas(), button, {}, QPoint(504, 230));
        if (with_space) {
            QTest::keyRelease(canvas(), Qt::Key_Space);
        }
        // Panning changes only the view and leaves both tables as they were.
        EXPECT_EQ(std::make_pair(rows_of(dialog->upper_table), rows_of(dialog->lower_table)), tables);
        // Everything moved 20 px left and 30 px down.
        const auto &last = dialog->preview.preview_draw_points.back();
        EXPECT_NEAR(last.x, 504, 1e-9);
        EXPECT_NEAR(last.y, 230, 1e-9);
        // Without Space the left button grabs points again.
        QTest::mousePress(canvas(), Qt::LeftButton, {}, QPoint(504, 230));
        EXPECT_TRUE(dialog->preview.dragged_point);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, QPoint(504, 230));
    }
}

// Every change of the tables is one step that Ctrl+Z takes back and Ctrl+Shift+Z does again.
TEST_F(ProfileEditor, UndoAndRedoTakeEveryChangeOfTheTablesAsOneStep) {
    using Change = std::function<void(NewProfileDialog &)>;
    // Each entry makes a different kind of table change, and each must be a single undo step.
    const std::vector<std::pair<const char *, Change>> changes = {
        {"add",
         [](NewProfileDialog &d) {
             type_into(d.upper_x_var, "0,5");
             type_into(d.upper_y_var, "0,2");
             click(d.upper_add_button);
         }},
        {"update",
         [](NewProfileDialog &d) {
             click_row(d.lower_table, 1);
             type_into(d.lower_y_var, "-0,05");
             click(d.lower_update_button);
         }},
        {"delete",
         [](NewProfileDialog &d) {
             click_row(d.upper_table, 2);
             click(d.upper_delete_button);
         }},
        {"drag of several moves",
         [](NewProfileDialog &d) {
             // (274, 250) is lower row 1, (0.5, −0.1). Two moves before the release must still
             // undo in one step.
             QTest::mousePress(d.preview_canvas, Qt::LeftButton, {}, QPoint(274, 250));
             QTest::mouseMove(d.preview_canvas, QPoint(280, 260));
             QTest::mouseMove(d.preview_canvas, QPoint(290, 270));
             QTest::mouseRelease(d.preview_canvas, Qt::LeftButton, {}, QPoint(290, 270));
         }},
        {"double-click insert",
         [](NewProfileDialog &d) {
             // (149, 225) is the midpoint between lower (0, 0) at (24, 200) and (0.5, −0.1) at
             // (274, 250).
             QTest::mouseDClick(d.preview_canvas, Qt::LeftButton, {}, QPoint(149, 225));
         }},
        {"paste", [](NewProfileDialog &d) { d._paste_rows(Surface::Lower, "0.2 -0.04\n0.3 -0.06\n"); }},
    };
    for (const auto &[what, change] : changes) {
        SCOPED_TRACE(what);
        open(kUpper, kLower);
        const auto before = std::make_pair(rows_of(dialog->upper_table), rows_of(dialog->lower_table));
        change(*dialog);
        const auto after = std::make_pair(rows_of(dialog->upper_table), rows_of(dialog->lower_table));
        // Checks that the change really altered a table; otherwise the undo checks would prove
        // nothing.
        ASSERT_NE(after, before);

        // Focus goes to a table so the shortcut is not taken by a line edit, which handles Ctrl+Z
        // itself.
        dialog->upper_table->setFocus();
        QTest::keySequence(dialog.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        EXPECT_EQ(std::make_pair(rows_of(dialog->upper_table), rows_of(dialog->lower_table)), before);
        // A second undo has nothing left to take back, because the change was one step.
        QTest::keySequence(dialog.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        EXPECT_EQ(std::make_pair(rows_of(dialog->upper_table), rows_of(dialog->lower_table)), before)
            << "nothing more to undo";
        QTest::keySequence(dialog.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        EXPECT_EQ(std::make_pair(rows_of(dialog->upper_table), rows_of(dialog->lower_table)), after);
        EXPECT_TRUE(ui.messages().empty());
    }
}

TEST_F(ProfileEditor, ANewChangeAfterUndoDropsWhatCouldBeRedone) {
    open(kUpper, kLower);
    const auto original = rows_of(dialog->lower_table);
    dialog->_paste_rows(Surface::Lower, "0.9 -0.01");
    const auto pasted = rows_of(dialog->lower_table);
    // The second paste is the one undone next, leaving the table as it was after the first.
    dialog->_paste_rows(Surface::Lower, "0.8 -0.02");
    dialog->_undo();
    EXPECT_EQ(rows_of(dialog->lower_table), pasted);
    click_row(dialog->lower_table, 0);
    // A new change after an undo discards the redo of the second paste.
    click(dialog->lower_delete_button);
    dialog->_redo();
    EXPECT_EQ(rows_of(dialog->lower_table).size(), pasted.size() - 1) << "the redo was dropped";
    // The first undo restores the deleted row, giving the single-paste table; the second undo
    // removes the first paste.
    dialog->_undo();
    dialog->_undo();
    EXPECT_EQ(rows_of(dialog->lower_table), original);
}

// Ctrl+V in a table pastes lines of "x y" after its selected row; a table that does not read is
// refused whole with a message.
TEST_F(ProfileEditor, PastesATableOfCoordinatesAfterTheSelectedRowOrRefusesItWhole) {
    struct Case {
        const char *what;
        std::optional<int> selected;
        std::string clipboard;
        std::vector<Row> lower;
        std::vector<RecordedMessage> messages;
    } cases[] = {
        {"after the selected row, tab separated with decimal commas",
         0,
         "0,25\t-0,05\r\n0,75\t-0,04\r\n",
         {{"0.000000", "0.000000"},
          {"0.250000", "-0.050000"},
          {"0.750000", "-0.040000"},
          {"0.500000", "-0.100000"},
          {"1.000000", "0.000000"}},
         {}},
        {"at the end without a selection, semicolons",
         std::nullopt,
         "1.1;0.01",
         {{"0.000000", "0.000000"},
          {"0.500000", "-0.100000"},
          {"1.000000", "0.000000"},
          {"1.100000", "0.010000"}},
         {}},
        {"one bad line refuses all",
         0,
         "0.25 -0.05\nx/c y/c\n",
         {{"0.000000", "0.000000"}, {"0.500000", "-0.100000"}, {"1.000000", "0.000000"}},
         {{MessageKind::Warning, "Bledne dane",
           "Nie wklejono punktow: wiersz 2 nie zawiera dwoch liczb X i Y (\"x/c y/c\")."}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear_records();
        open(kUpper, kLower);
        if (c.selected) {
            click_row(dialog->lower_table, *c.selected);
        }
        // The system clipboard is set before the paste so the standard paste key reads from it.
        QGuiApplication::clipboard()->setText(QString::fromStdString(c.clipboard));
        dialog->lower_table->setFocus();
        QTest::keySequence(dialog->lower_table, QKeySequence::Paste);
        EXPECT_EQ(rows_of(dialog->lower_table), c.lower);
        EXPECT_EQ(ui.messages(), c.messages);
        // A paste into the lower table never touches the upper one.
        EXPECT_EQ(dialog->upper_table->topLevelItemCount(), 6);
    }
}

TEST_F(ProfileEditor, WorksUnderExec) {
    NewProfileDialog editor(nullptr, ui, "Nowy profil", "Z exec", kUpper, kLower);
    // A zero-delay single shot fires once exec's event loop is running; the save click ends that
    // loop with Accepted.
    QTimer::singleShot(0, &editor, [&editor] { QTest::mouseClick(editor.save_button, Qt::LeftButton); });
    EXPECT_EQ(editor.exec(), QDialog::Accepted);
    ASSERT_TRUE(editor.result);
    EXPECT_EQ(editor.result->name, "Z exec");
}

// ---- the preview's mouse actions on the real canvas ----

TEST_F(ProfileEditor, PressGrabsAPointWithinTenPixelsOnly) {
    // Upper x = 0 sits on pixel 24; lower x = 0.501 on pixel 274.5.
    open({{0.0, 0.0}, {1.0, 0.0}}, {{0.501, 0.0}});
    // Loading row 1 beforehand shows that a press that grabs nothing leaves both the selection and
    // the fields alone.
    click_row(dialog->upper_table, 1);
    const Row loaded = fields(dialog->upper_x_var, dialog->upper_y_var);

    // The lower point sits at 0.501 × 500 + 24 = 274.5 px, so 285 is 10.5 px away, just beyond the
    // grab radius.
    QTest::mousePress(canvas(), Qt::LeftButton, {}, QPoint(285, 200)); // 10.5 px from the lower point
    EXPECT_FALSE(dialog->preview.dragged_point);
    EXPECT_EQ(selected_rows_of(dialog->upper_table), (std::vector<int>{1}));
    EXPECT_TRUE(selected_rows_of(dialog->lower_table).empty());
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, QPoint(285, 200));
    EXPECT_EQ(fields(dialog->upper_x_var, dialog->upper_y_var), loaded);

    // The distance is sqrt(6² + 8²) = 10, so the ten-pixel limit is inclusive.
    QTest::mousePress(canvas(), Qt::LeftButton, {}, QPoint(30, 208)); // exactly 10 px from (24, 200)
    EXPECT_EQ(dialog->preview.dragged_point, (TableRow{Surface::Upper, 0}));
    EXPECT_EQ(selected_rows_of(dialog->upper_table), (std::vector<int>{0}));
    // A grab also makes the row the table's current item and loads it into the fields.
    EXPECT_EQ(dialog->upper_table->currentItem(), dialog->upper_table->topLevelItem(0));
    EXPECT_EQ(fields(dialog->upper_x_var, dialog->upper_y_var), Row("0.000000", "0.000000"));
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, QPoint(30, 208));
    // Release ends the grab.
    EXPECT_FALSE(dialog->preview.dragged_point);
}

TEST_F(ProfileEditor, DragMovesTheGrabbedRowToTheCursor) {
    open(kUpper, kLower);
    // Upper row 0 and lower row 2 both sit at (1, 0), pixel (524, 200): the lower one is taken.
    QTest::mousePress(canvas(), Qt::LeftButton, {}, QPoint(524, 200));
    // Only the lower row is selected; the upper row at the same spot stays unselected.
    EXPECT_EQ(selected_rows_of(dialog->lower_table), (std::vector<int>{2}));
    EXPECT_TRUE(selected_rows_of(dialog->upper_table).empty());
    QTest::mouseMove(canvas(), QPoint(501, 207));
    QTest::mouseMove(canvas(), QPoint(487, 215));
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, QPoint(487, 215));

    // The release pixel (487, 215) maps to x = (487 − 24) / 500 = 0.926 and y = (200 − 215) / 500
    // = −0.03.
    EXPECT_EQ(rows_of(dialog->lower_table)[2], Row("0.926000", "-0.030000"));
    EXPECT_EQ(fields(dialog->lower_x_var, dialog->lower_y_var), Row("0.926000", "-0.030000"));
    // The upper point that shared the starting pixel stays at (1, 0).
    EXPECT_EQ(rows_of(dialog->upper_table)[0], Row("1.000000", "0.000000"));
    EXPECT_EQ(selected_rows_of(dialog->lower_table), (std::vector<int>{2}));
    EXPECT_FALSE(dialog->preview.dragged_point);

    // A move after the release changes nothing; the drawing shows the row where it was left.
    QTest::mouseMove(canvas(), QPoint(400, 100));
    EXPECT_EQ(rows_of(dialog->lower_table)[2], Row("0.926000", "-0.030000"));
    // The last drawn point is lower row 2, now at the release pixel.
    const auto &moved = dialog->preview.preview_draw_points.back();
    EXPECT_NEAR(moved.x, 487, 1e-9);
    EXPECT_NEAR(moved.y, 215, 1e-9);
}

TEST_F(ProfileEditor, DoubleClickInsertsOnTheNearestSegment) {
    open(kUpper, kLower);
    // Rows 3 (0.4, 0.1) and 4 (0.2, 0.08) of the upper table sit at pixels (224, 150) and (124, 160).
    const QPoint middle(174, 155);
    // The first click of the double click lands 50 px from the nearest point, so it grabs nothing.
    QTest::mousePress(canvas(), Qt::LeftButton, {}, middle);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, middle);
    QTest::mouseDClick(canvas(), Qt::LeftButton, {}, middle);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, middle);

    const auto rows = rows_of(dialog->upper_table);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[3], Row("0.400000", "0.100000"));
    // The new row is the cursor's data point, x = 150 / 500 = 0.3 and y = 45 / 500 = 0.09,
    // inserted between rows 3 and 4, selected and loaded into the fields.
    EXPECT_EQ(rows[4], Row("0.300000", "0.090000"));
    EXPECT_EQ(rows[5], Row("0.200000", "0.080000"));
    EXPECT_EQ(selected_rows_of(dialog->upper_table), (std::vector<int>{4}));
    EXPECT_EQ(fields(dialog->upper_x_var, dialog->upper_y_var), Row("0.300000", "0.090000"));
    // The lower table is untouched by an insert on the upper side.
    EXPECT_EQ(rows_of(dialog->lower_table).size(), 3u);

    // Exactly on a point with neighbours on both sides: the new row comes right after it.
    const QPoint on_row_2(324, 160);
    QTest::mouseDClick(canvas(), Qt::LeftButton, {}, on_row_2);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, on_row_2);
    // The new row 3 repeats row 2's coordinates.
    EXPECT_EQ(rows_of(dialog->upper_table)[3], Row("0.600000", "0.080000"));
    EXPECT_EQ(selected_rows_of(dialog->upper_table), (std::vector<int>{3}));

    // Far from every segment nothing is inserted.
    QTest::mouseDClick(canvas(), Qt::LeftButton, {}, QPoint(274, 30));
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, QPoint(274, 30));
    // 8 = 6 rows plus the two inserts; the third double click added nothing.
    EXPECT_EQ(rows_of(dialog->upper_table).size(), 8u);
}

TEST_F(ProfileEditor, WheelZoomsAboutTheCursorWithinItsLimits) {
    struct Case {
        int delta;
        int free_steps; // steps before the first one that is clamped
        double limit;
    };
    // Zooming in clamps at 25 after 28 free steps; zooming out clamps at 0.2 after 14.
    for (const Case c : {Case{120, 28, 25.0}, Case{-120, 14, 0.2}}) {
        SCOPED_TRACE(c.delta);
        open(kUpper, kLower);
        const QPoint cursor(400, 120);
        // The data point under the cursor is recorded before any zoom.
        const Point under_cursor = *dialog->preview._canvas_to_data(cursor.x(), cursor.y());
        for (int step = 1; step <= c.free_steps; ++step) {
            turn_wheel(canvas(), cursor, c.delta);
            ASSERT_NE(dialog->preview.preview_zoom, c.limit) << "step " << step;
            const Point now = *dialog->preview._canvas_to_data(cursor.x(), cursor.y());
            // Zoom is anchored at the cursor: the same data point stays under it after every free
            // step.
            ASSERT_NEAR(now.x, under_cursor.x, 1e-12) << "step " << step;
            ASSERT_NEAR(now.y, under_cursor.y, 1e-12) << "step " << step;
        }
        turn_wheel(canvas(), cursor, c.delta);
        EXPECT_EQ(dialog->preview.preview_zoom, c.limit);
        const PreviewTransform at_limit = *dialog->preview.preview_transform;
        // Scale is 500 px per unit at zoom 1, so 500 × limit at the clamp.
        EXPECT_DOUBLE_EQ(at_limit.scale, 500.0 * c.limit);

        // Beyond the limit the view stays as it is.
        turn_wheel(canvas(), cursor, c.delta);
        // A further turn past the limit changes neither the zoom nor the centre.
        EXPECT_EQ(dialog->preview.preview_zoom, c.limit);
        EXPECT_NEAR(dialog->preview.preview_transform->center_x, at_limit.center_x, 1e-12);
        EXPECT_NEAR(dialog->preview.preview_transform->center_y, at_limit.center_y, 1e-12);
    }
}

TEST_F(ProfileEditor, DeletingEveryRowShowsTheEmptyTextAndKeepsZoomAndCentre) {
    open(kUpper, kLower);
    // Zooming about an off-centre point moves the centre away from (0.5, 0).
    turn_wheel(canvas(), QPoint(100, 300), 120);
    const double zoom = dialog->preview.preview_zoom;
    const Point centre = *dialog->preview.preview_center_data;
    ASSERT_NE(xy(centre), std::make_pair(0.5, 0.0));

    for (QTreeWidget *table : {dialog->upper_table, dialog->lower_table}) {
        QPushButton *remove =
            table == dialog->upper_table ? dialog->upper_delete_button : dialog->lower_delete_button;
        // Deletes row 0 repeatedly until the table is empty.
        while (table->topLevelItemCount() > 0) {
            click_row(table, 0);
            click(remove);
        }
    }
    EXPECT_TRUE(shows_empty_text(dialog->preview_canvas));
    // With no points there is no transform.
    EXPECT_FALSE(dialog->preview.preview_transform);
    turn_wheel(canvas(), QPoint(100, 300), 120); // no transform: the wheel does nothing
    EXPECT_EQ(dialog->preview.preview_zoom, zoom);

    // New points are drawn about the old centre at the old zoom.
    type_into(dialog->upper_x_var, "5");
    type_into(dialog->upper_y_var, "5");
    click(dialog->upper_add_button);
    type_into(dialog->upper_x_var, "7");
    type_into(dialog->upper_y_var, "5");
    click(dialog->upper_add_button);
    ASSERT_TRUE(dialog->preview.preview_transform);
    EXPECT_EQ(std::make_pair(dialog->preview.preview_transform->center_x,
                             dialog->preview.preview_transform->center_y),
              xy(centre));
    EXPECT_EQ(dialog->preview.preview_zoom, zoom);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ProfileEditor, ATinyPreviewIgnoresTheMouseUntilItGrowsAgain) {
    open(kUpper, kLower);
    // At 40 px wide the transform is dropped. processEvents delivers the resize before the checks.
    dialog->preview_canvas->setFixedSize(40, 300);
    QApplication::processEvents();
    EXPECT_FALSE(dialog->preview.preview_transform);
    QTest::mousePress(canvas(), Qt::LeftButton, {}, QPoint(20, 150));
    QTest::mouseMove(canvas(), QPoint(30, 100));
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, QPoint(30, 100));
    QTest::mouseDClick(canvas(), Qt::LeftButton, {}, QPoint(20, 150));
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, QPoint(20, 150));
    turn_wheel(canvas(), QPoint(20, 150), 120);
    // Press, drag, double click and wheel are all ignored: no row moves or is added, and the zoom
    // stays 1.
    EXPECT_EQ(rows_of(dialog->upper_table).size(), 6u);
    EXPECT_EQ(dialog->preview.preview_zoom, 1.0);

    dialog->preview_canvas->setFixedSize(548, 400);
    QApplication::processEvents();
    ASSERT_TRUE(dialog->preview.preview_transform);
    // Back at full size the transform returns at zoom 1, 500 px per unit.
    EXPECT_DOUBLE_EQ(dialog->preview.preview_transform->scale, 500.0);
}
