#pragma once
// The profile editor: a modal window with the profile's name, two tables of points (upper and
// lower surface) and a preview that draws the points and edits them with the mouse. The tables
// are the only place where the points live, each coordinate held as text with six decimals, so
// every point the editor hands back is rounded to six decimals. The editor never touches the
// store: the command that opened it reads `result` after it has closed.

#include "gui/canvas/editor_preview.h"
#include "models.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

protected:
    // The editor binds no keys: Escape must not throw away the typed points.
    void keyPressEvent(QKeyEvent *event) override;

private:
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
    void _on_table_selection_changed(Surface surface);
    bool _every_row_holds_numbers(Surface surface);
    void _load_selected_row_to_inputs(Surface surface);

    UserInteraction &ui_;
};

// The side label that names a table in the editor's messages: "gora" or "dol".
const char *side_label(Surface surface);

} // namespace velmora
