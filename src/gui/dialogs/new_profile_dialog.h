#pragma once
// The profile editor: a modal window with the profile's name, two tables of points (upper and
// lower surface) and a preview that draws the points and edits them with the mouse. The tables
// are the only place where the points live, each coordinate held as text with six decimals, so
// every point the editor hands back is rounded to six decimals. The editor never touches the
// store: the command that opened it reads `result` after it has closed.

#include "gui/canvas/editor_preview.h"
#include "models.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;
class QGroupBox;

namespace velmora {

class DisplayListCanvas;
class UserInteraction;

class NewProfileDialog : public QDialog {
    Q_OBJECT
public:
    NewProfileDialog(QWidget *parent, UserInteraction &ui, const std::string &title = "Nowy profil",
                     const std::string &initial_name = "", const std::vector<Point> &initial_upper = {},
                     const std::vector<Point> &initial_lower = {},
                     const std::string &save_button_text = "Zapisz");

    // Empty until the user saves successfully; then the trimmed name and both point lists (no id).
    std::optional<AirfoilProfile> result;

    // Stores what the user saves while the editor is still open, so that nothing typed is lost
    // when the store refuses. True: stored, `result` is set and the editor closes. False: the
    // handler has told the user why, over the editor, and the editor stays open with all its
    // content. It must not throw. Without a handler the editor closes with its result.
    std::function<bool(const AirfoilProfile &)> store_entered;

    // The widgets, reachable for tests.
    QLineEdit *name_var = nullptr;
    QTreeWidget *upper_table = nullptr;
    QTreeWidget *lower_table = nullptr;
    QLineEdit *upper_x_var = nullptr;
    QLineEdit *upper_y_var = nullptr;
    QLineEdit *lower_x_var = nullptr;
    QLineEdit *lower_y_var = nullptr;
    QPushButton *upper_add_button = nullptr;
    QPushButton *upper_update_button = nullptr;
    QPushButton *upper_delete_button = nullptr;
    QPushButton *lower_add_button = nullptr;
    QPushButton *lower_update_button = nullptr;
    QPushButton *lower_delete_button = nullptr;
    QPushButton *save_button = nullptr;
    QPushButton *cancel_button = nullptr;
    QPushButton *fit_button = nullptr; // "Dopasuj": every point back in view
    QAction *undo_action = nullptr;    // Ctrl+Z
    QAction *redo_action = nullptr;    // Ctrl+Shift+Z (and the platform's Redo key)
    DisplayListCanvas *preview_canvas = nullptr;

    // The preview's state: zoom, centre, the last drawing's transform, points and segments.
    EditorPreview preview;

    // Table access by surface and row position, shared by the row buttons and the preview.
    QTreeWidget *_table_for_surface(Surface surface) const;
    // The rows in table order; a row whose text holds no finite number (a stored "nan" or "inf"
    // shown as it is) gives NaN there, which the preview leaves out and saving refuses.
    std::vector<Point> _points_from_table(Surface surface) const;
    std::optional<int> _get_selected_index_for_surface(Surface surface) const;
    void _select_table_row(Surface surface, int index);
    void _set_table_row_point(Surface surface, int index, const Point &point);
    void _insert_table_row_point(Surface surface, int index, const Point &point);

    // The row commands behind "Dodaj wiersz", "Aktualizuj" and "Usun", and the save button.
    std::optional<Point> _read_point_from_inputs(Surface surface);
    void _add_table_row(Surface surface);
    void _update_selected_row(Surface surface);
    void _delete_selected_row(Surface surface);
    void _on_save();

    void _refresh_preview_from_tables();
    // "Dopasuj" and Home: zoom 1.0 about the middle of all points, so that every point is in view.
    void _fit_preview();

    // Every change of the tables (a row added, updated, deleted, inserted or pasted, a point
    // dragged as one step) can be undone and redone.
    void _undo();
    void _redo();

    // Ctrl+V in a table: the pasted lines of "x y" become rows after the table's first selected
    // row (at the end without one); a text that does not read as a whole is refused with a
    // message and changes nothing. True when rows were added.
    bool _paste_rows(Surface surface, const std::string &text);

    // A name or table that differs from what the editor opened with.
    bool _has_unsaved_changes() const;

protected:
    // Escape closes as the close button does; Home fits the view.
    void keyPressEvent(QKeyEvent *event) override;
    // The close button and Escape ask before unsaved changes are thrown away.
    void closeEvent(QCloseEvent *event) override;
    // Space held over the preview turns a left drag into panning.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The texts of both tables, row by row.
    struct TablesSnapshot {
        std::vector<std::pair<QString, QString>> upper;
        std::vector<std::pair<QString, QString>> lower;
        bool operator==(const TablesSnapshot &) const = default;
    };

    struct SurfaceWidgets {
        QTreeWidget *table;
        QLineEdit *x_var;
        QLineEdit *y_var;
    };

    void _build_ui(const std::string &initial_name, const std::string &save_button_text);
    QGroupBox *_build_points_frame(Surface surface, const QString &label);
    QTreeWidget *_build_points_table(QWidget *parent);
    QWidget *_build_table_controls(Surface surface, QWidget *parent);
    void _connect_preview_canvas();
    SurfaceWidgets _widgets_for_surface(Surface surface) const;
    void _build_shortcuts();
    void _on_table_selection_changed(Surface surface);
    TablesSnapshot _tables_snapshot() const;
    void _restore_tables(const TablesSnapshot &snapshot);
    // Called before each change of the tables: the state to go back to.
    void _remember_for_undo();
    bool _every_row_holds_numbers(Surface surface);
    void _load_selected_row_to_inputs(Surface surface);

    UserInteraction &ui_;
    std::vector<TablesSnapshot> undo_stack_;
    std::vector<TablesSnapshot> redo_stack_;
    TablesSnapshot opened_tables_;
    QString opened_name_;
    bool drag_remembered_ = false; // a drag is one step however many moves it takes
    bool space_held_ = false;
    bool panning_with_left_ = false;
};

// The side label that names a table in the editor's messages: "gora" or "dol".
const char *side_label(Surface surface);

} // namespace velmora
