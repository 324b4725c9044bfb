/*
 * Edits a profile as two point tables, upper and lower surface, beside an interactive preview, and
 * returns the named surfaces on save. The cell texts are the only copy of the points: every edit
 * rewrites rows, then _refresh_preview_from_tables reads them back as points and asks `preview`
 * for a new display list. Adding, updating, deleting, pasting, dragging in the preview and
 * double-clicking in it each push a snapshot of both tables onto the undo stack before the change.
 * Undo and redo swap whole snapshots. Closing compares the name and tables with those captured
 * when the dialog opened, and asks before discarding any difference.
 */
#include "gui/dialogs/new_profile_dialog.h"

#include "gui/canvas/display_list_canvas.h"
#include "gui/user_interaction.h"
#include "text/numbers.h"
#include "text/pasted_points.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

constexpr int kVisibleTableRows = 9;
constexpr int kTableColumnWidth = 120;
constexpr int kFieldWidthInCharacters = 12;
// Undo keeps this many steps; older ones are let go.
constexpr std::size_t kMaxUndoSteps = 500;

// A points table asks for room for nine rows; the layout may still give it less or more.
class PointsTable : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

    QSize sizeHint() const override {
        QSize hint = QTreeWidget::sizeHint();
        // The hint's height covers the header, nine rows and the frame on both sides; the width
        // stays Qt's own.
        hint.setHeight(header()->sizeHint().height() + kVisibleTableRows * row_height() + 2 * frameWidth());
        return hint;
    }

private:
    int row_height() const {
        // With no rows the height comes from the font plus 4 px; otherwise it comes from the first
        // row, at least 1 px. Uniform row heights are set on the table, so that row stands for
        // every row.
        if (topLevelItemCount() > 0) {
            return std::max(sizeHintForRow(0), 1);
        }
        return fontMetrics().height() + 4;
    }
};

QFrame *separator(QFrame::Shape shape, QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Buttons do not react to Enter from the fields: Enter there adds the row instead.
QPushButton *button(const QString &text, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QString point_text(double value) {
    // Six decimals are what the table stores. A point moved in the preview is rounded to this
    // text, and _points_from_table reads back the rounded value.
    return QString::fromStdString(format_fixed(value, 6));
}

// A coordinate read back from its row; NaN when the text holds no finite number.
double row_coordinate(const QString &text) {
    const auto value = parse_decimal(text.toStdString());
    // NaN lets a row be read without failing; _every_row_holds_numbers later refuses to save any
    // row that reads as NaN.
    return value && std::isfinite(*value) ? *value : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

const char *side_label(Surface surface) {
    // Used in warnings to say which surface a message is about.
    return surface == Surface::Upper ? "gora" : "dol";
}

NewProfileDialog::NewProfileDialog(QWidget *parent, UserInteraction &ui, const std::string &title,
                                   const std::string &initial_name, const std::vector<Point> &initial_upper,
                                   const std::vector<Point> &initial_lower,
                                   const std::string &save_button_text)
    : QDialog(parent), ui_(ui) {
    setWindowTitle(QString::fromStdString(title));
    setModal(true);
    resize(1120, 620);
    _build_ui(initial_name, save_button_text);
    // The initial rows are inserted directly, so opening the dialog leaves no undo step.
    for (const Point &p : initial_upper) {
        _insert_table_row_point(Surface::Upper, upper_table->topLevelItemCount(), p);
    }
    for (const Point &p : initial_lower) {
        _insert_table_row_point(Surface::Lower, lower_table->topLevelItemCount(), p);
    }
    _connect_preview_canvas();
    _build_shortcuts();
    // The baseline for _has_unsaved_changes is taken only after the tables are filled; taking it
    // before would mark every opened profile as changed.
    opened_tables_ = _tables_snapshot();
    opened_name_ = name_var->text();
    _refresh_preview_from_tables();
}

void NewProfileDialog::_build_ui(const std::string &initial_name, const std::string &save_button_text) {
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    // Columns 0, 1, 3 and 4 share the spare width equally, while column 2 takes none.
    for (int column : {0, 1, 3, 4}) {
        grid->setColumnStretch(column, 1);
    }
    grid->setColumnStretch(2, 0);

    grid->addWidget(new QLabel(QStringLiteral("Nazwa profilu"), this), 0, 0, Qt::AlignLeft | Qt::AlignTop);
    name_var = new QLineEdit(QString::fromStdString(initial_name), this);
    auto *name_cell = new QVBoxLayout;
    name_cell->addWidget(name_var);
    name_cell->addSpacing(12);
    grid->addLayout(name_cell, 0, 1, 1, 4);

    grid->addWidget(new QLabel(QStringLiteral("Gora i dol profilu (tabele)"), this), 1, 0, 1, 2,
                    Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Podglad i edycja graficzna"), this), 1, 3, 1, 2,
                    Qt::AlignLeft);
    fit_button = button(QStringLiteral("Dopasuj"), this);
    fit_button->setToolTip(QStringLiteral("Pokaz wszystkie punkty (Home)"));
    grid->addWidget(fit_button, 1, 4, Qt::AlignRight);
    connect(fit_button, &QPushButton::clicked, this, [this] { _fit_preview(); });

    // The work area: the two tables | separator | preview, weighted 3 : 0 : 4.
    auto *tables_column = new QVBoxLayout;
    tables_column->addWidget(_build_points_frame(Surface::Upper, QStringLiteral("Gora profilu")), 1);
    tables_column->addSpacing(8);
    tables_column->addWidget(separator(QFrame::HLine, this));
    tables_column->addSpacing(8);
    tables_column->addWidget(_build_points_frame(Surface::Lower, QStringLiteral("Dol profilu")), 1);

    preview_canvas = new DisplayListCanvas(this);
    preview_canvas->set_border_color(QStringLiteral("#c7c7c7"));
    // A click gives the preview the keyboard, so that Space held there pans.
    preview_canvas->setFocusPolicy(Qt::ClickFocus);
    // The dialog watches the canvas's key and focus events to know whether Space is held; see
    // eventFilter.
    preview_canvas->installEventFilter(this);
    preview_canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *work_area = new QHBoxLayout;
    work_area->setSpacing(0);
    work_area->addLayout(tables_column, 3);
    work_area->addSpacing(8 + 6);
    work_area->addWidget(separator(QFrame::VLine, this), 0);
    work_area->addSpacing(6);
    work_area->addWidget(preview_canvas, 4);

    auto *work_cell = new QVBoxLayout;
    work_cell->setSpacing(0);
    work_cell->addSpacing(4);
    work_cell->addLayout(work_area, 1);
    work_cell->addSpacing(12);
    grid->addLayout(work_cell, 2, 0, 1, 5);
    grid->setRowStretch(2, 1);

    grid->addWidget(new QLabel(QStringLiteral("Wpisz X i Y, potem kliknij Dodaj wiersz."), this), 3, 0, 1, 5,
                    Qt::AlignLeft);

    save_button = button(QString::fromStdString(save_button_text), this);
    cancel_button = button(QStringLiteral("Anuluj"), this);
    auto *button_bar = new QHBoxLayout;
    button_bar->setSpacing(0);
    button_bar->addStretch(1);
    button_bar->addSpacing(8);
    button_bar->addWidget(save_button);
    button_bar->addSpacing(8);
    button_bar->addWidget(cancel_button);
    grid->addLayout(button_bar, 4, 0, 1, 5);

    connect(save_button, &QPushButton::clicked, this, [this] { _on_save(); });
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

QGroupBox *NewProfileDialog::_build_points_frame(Surface surface, const QString &label) {
    auto *frame = new QGroupBox(label, this);
    auto *table = _build_points_table(frame);
    (surface == Surface::Upper ? upper_table : lower_table) = table;
    auto *layout = new QVBoxLayout(frame);
    layout->setSpacing(0);
    layout->addWidget(table, 1);
    layout->addSpacing(6);
    layout->addWidget(_build_table_controls(surface, frame));
    connect(table, &QTreeWidget::itemSelectionChanged, this,
            [this, surface] { _on_table_selection_changed(surface); });
    return frame;
}

QTreeWidget *NewProfileDialog::_build_points_table(QWidget *parent) {
    auto *table = new PointsTable(parent);
    table->setColumnCount(2);
    table->setHeaderLabels({QStringLiteral("X"), QStringLiteral("Y")});
    table->setRootIsDecorated(false);
    table->setIndentation(0);
    table->setItemsExpandable(false);
    table->setUniformRowHeights(true);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells are never edited in place; values change only through the fields and buttons, a paste
    // or the preview, and each of these records an undo step.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->header()->setStretchLastSection(false);
    table->header()->setSectionResizeMode(QHeaderView::Fixed);
    table->header()->setDefaultAlignment(Qt::AlignCenter);
    table->setColumnWidth(0, kTableColumnWidth);
    table->setColumnWidth(1, kTableColumnWidth);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return table;
}

QWidget *NewProfileDialog::_build_table_controls(Surface surface, QWidget *parent) {
    auto *controls = new QWidget(parent);
    auto *x_var = new QLineEdit(controls);
    auto *y_var = new QLineEdit(controls);
    const int field_width =
        x_var->fontMetrics().horizontalAdvance(QLatin1Char('0')) * kFieldWidthInCharacters;
    for (QLineEdit *field : {x_var, y_var}) {
        field->setMinimumWidth(field_width);
    }
    auto *add = button(QStringLiteral("Dodaj wiersz"), controls);
    auto *update = button(QStringLiteral("Aktualizuj"), controls);
    auto *remove = button(QStringLiteral("Usun"), controls);

    auto *row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new QLabel(QStringLiteral("X"), controls));
    row->addSpacing(4);
    row->addWidget(x_var, 1);
    row->addSpacing(10);
    row->addWidget(new QLabel(QStringLiteral("Y"), controls));
    row->addSpacing(4);
    row->addWidget(y_var, 1);
    row->addSpacing(10 + 2);
    row->addWidget(add);
    row->addSpacing(6);
    row->addWidget(update);
    row->addSpacing(6);
    row->addWidget(remove);

    if (surface == Surface::Upper) {
        upper_x_var = x_var;
        upper_y_var = y_var;
        upper_add_button = add;
        upper_update_button = update;
        upper_delete_button = remove;
    } else {
        lower_x_var = x_var;
        lower_y_var = y_var;
        lower_add_button = add;
        lower_update_button = update;
        lower_delete_button = remove;
    }
    connect(add, &QPushButton::clicked, this, [this, surface] { _add_table_row(surface); });
    // Enter in either field adds the row, as "Dodaj wiersz" does.
    connect(x_var, &QLineEdit::returnPressed, this, [this, surface] { _add_table_row(surface); });
    connect(y_var, &QLineEdit::returnPressed, this, [this, surface] { _add_table_row(surface); });
    connect(update, &QPushButton::clicked, this, [this, surface] { _update_selected_row(surface); });
    connect(remove, &QPushButton::clicked, this, [this, surface] { _delete_selected_row(surface); });
    return controls;
}

void NewProfileDialog::_connect_preview_canvas() {
    // Every resize rebuilds the display list, because it is drawn for the canvas's current size.
    preview_canvas->on_resize = [this](int, int) { _refresh_preview_from_tables(); };
    preview_canvas->on_left_press = [this](double x, double y) {
        // Each press starts a new drag, so the first move of this drag will record one undo step.
        drag_remembered_ = false;
        // Whether the left drag pans is decided once at press time: Space held then makes the
        // whole drag a pan, even if Space is released during it.
        panning_with_left_ = space_held_;
        if (panning_with_left_) {
            preview._start_pan(x, y);
            return;
        }
        // Pressing on a point selects its row, which loads the row into the fields and redraws.
        if (const auto row = preview._on_preview_mouse_down(x, y)) {
            _select_table_row(row->surface, row->index);
        }
    };
    preview_canvas->on_left_drag = [this](double x, double y) {
        if (panning_with_left_) {
            if (preview._pan_to(x, y)) {
                _refresh_preview_from_tables();
            }
            return;
        }
        if (const auto edit = preview._on_preview_mouse_drag(x, y)) {
            // Only the first edited step of a drag records undo, so one undo reverts the whole
            // drag.
            if (!drag_remembered_) {
                _remember_for_undo();
                drag_remembered_ = true;
            }
            // The new point is written into the table, and the redraw comes from
            // _select_table_row, which runs the selection handler every time.
            _set_table_row_point(edit->row.surface, edit->row.index, edit->point);
            _select_table_row(edit->row.surface, edit->row.index);
        }
    };
    preview_canvas->on_left_release = [this](double, double) {
        // Release ends both a point drag and a pan, whichever one was running.
        preview._on_preview_mouse_up();
        preview._end_pan();
        panning_with_left_ = false;
    };
    preview_canvas->on_left_double_click = [this](double x, double y) {
        // A double-click that the preview turns into a new point inserts it at the returned index,
        // as one undo step, and selects it.
        if (const auto edit = preview._on_preview_double_click(x, y)) {
            _remember_for_undo();
            _insert_table_row_point(edit->row.surface, edit->row.index, edit->point);
            _select_table_row(edit->row.surface, edit->row.index);
        }
    };
    preview_canvas->on_wheel = [this](double x, double y, int delta) {
        // The preview redraws only when it reports that the view has changed.
        if (preview._on_edit_preview_mousewheel(x, y, delta)) {
            _refresh_preview_from_tables();
        }
    };
    preview_canvas->on_middle_press = [this](double x, double y) { preview._start_pan(x, y); };
    preview_canvas->on_middle_drag = [this](double x, double y) {
        if (preview._pan_to(x, y)) {
            _refresh_preview_from_tables();
        }
    };
    preview_canvas->on_middle_release = [this](double, double) { preview._end_pan(); };
}

void NewProfileDialog::_build_shortcuts() {
    undo_action = new QAction(QStringLiteral("Cofnij"), this);
    undo_action->setShortcut(QKeySequence::Undo);
    connect(undo_action, &QAction::triggered, this, [this] { _undo(); });
    redo_action = new QAction(QStringLiteral("Ponow"), this);
    // Ctrl+Shift+Z everywhere, and the platform's own Redo key where it differs (Ctrl+Y).
    QList<QKeySequence> redo_keys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Redo)) {
        if (!redo_keys.contains(key)) {
            redo_keys << key;
        }
    }
    redo_action->setShortcuts(redo_keys);
    connect(redo_action, &QAction::triggered, this, [this] { _redo(); });
    for (QAction *action : {undo_action, redo_action}) {
        // The actions belong to the dialog and fire while the focus is in the dialog or any of its
        // children.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    for (const Surface surface : {Surface::Upper, Surface::Lower}) {
        // Paste is bound to each table as a widget shortcut, so it fires only while that table has
        // focus and pastes into that table's surface.
        auto *paste = new QShortcut(QKeySequence::Paste, _table_for_surface(surface), nullptr, nullptr,
                                    Qt::WidgetShortcut);
        connect(paste, &QShortcut::activated, this, [this, surface] {
            _paste_rows(surface, QGuiApplication::clipboard()->text().toStdString());
        });
    }
}

NewProfileDialog::SurfaceWidgets NewProfileDialog::_widgets_for_surface(Surface surface) const {
    if (surface == Surface::Upper) {
        return {upper_table, upper_x_var, upper_y_var};
    }
    return {lower_table, lower_x_var, lower_y_var};
}

QTreeWidget *NewProfileDialog::_table_for_surface(Surface surface) const {
    return _widgets_for_surface(surface).table;
}

std::vector<Point> NewProfileDialog::_points_from_table(Surface surface) const {
    const QTreeWidget *table = _table_for_surface(surface);
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(table->topLevelItemCount()));
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = table->topLevelItem(i);
        // Unreadable cells become NaN instead of being skipped, so point i is always row i.
        points.push_back(Point{row_coordinate(item->text(0)), row_coordinate(item->text(1))});
    }
    return points;
}

std::optional<int> NewProfileDialog::_get_selected_index_for_surface(Surface surface) const {
    const QTreeWidget *table = _table_for_surface(surface);
    // The first selected row from the top wins; with several rows selected, Aktualizuj and Usun
    // act on that row.
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        if (table->topLevelItem(i)->isSelected()) {
            return i;
        }
    }
    return std::nullopt;
}

void NewProfileDialog::_select_table_row(Surface surface, int index) {
    QTreeWidget *table = _table_for_surface(surface);
    // An index outside the table, such as -1 for an empty one, leaves the selection and the fields
    // unchanged.
    if (index < 0 || index >= table->topLevelItemCount()) {
        return;
    }
    QTreeWidgetItem *item = table->topLevelItem(index);
    {
        // Selecting the row that is already selected (a drag step) changes nothing in Qt's eyes,
        // yet the fields and the preview must follow, so the update below runs every time.
        const QSignalBlocker quiet(table);
        // ClearAndSelect together with Rows replaces the whole selection with this one full row.
        table->selectionModel()->setCurrentIndex(
            table->indexFromItem(item), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        table->scrollToItem(item);
    }
    _on_table_selection_changed(surface);
}

void NewProfileDialog::_set_table_row_point(Surface surface, int index, const Point &point) {
    QTreeWidget *table = _table_for_surface(surface);
    if (index < 0 || index >= table->topLevelItemCount()) {
        return;
    }
    QTreeWidgetItem *item = table->topLevelItem(index);
    // Changing cell text fires no selection signal, so callers redraw or select the row
    // afterwards.
    item->setText(0, point_text(point.x));
    item->setText(1, point_text(point.y));
}

void NewProfileDialog::_insert_table_row_point(Surface surface, int index, const Point &point) {
    QTreeWidget *table = _table_for_surface(surface);
    auto *item = new QTreeWidgetItem(QStringList{point_text(point.x), point_text(point.y)});
    item->setTextAlignment(0, Qt::AlignCenter);
    item->setTextAlignment(1, Qt::AlignCenter);
    // Clamping lets callers pass any index: one past the end appends, and a negative index inserts
    // at the top.
    table->insertTopLevelItem(std::clamp(index, 0, table->topLevelItemCount()), item);
}

void NewProfileDialog::_on_table_selection_changed(Surface surface) {
    _load_selected_row_to_inputs(surface);
    _refresh_preview_from_tables();
}

void NewProfileDialog::_load_selected_row_to_inputs(Surface surface) {
    const auto index = _get_selected_index_for_surface(surface);
    // With nothing selected, the fields keep whatever is typed in them.
    if (!index) {
        return;
    }
    const SurfaceWidgets w = _widgets_for_surface(surface);
    const QTreeWidgetItem *item = w.table->topLevelItem(*index);
    w.x_var->setText(item->text(0));
    w.y_var->setText(item->text(1));
}

std::optional<Point> NewProfileDialog::_read_point_from_inputs(Surface surface) {
    const SurfaceWidgets w = _widgets_for_surface(surface);
    const auto x = parse_typed_decimal(w.x_var->text().toStdString());
    const auto y = parse_typed_decimal(w.y_var->text().toStdString());
    // If either coordinate fails, one warning names the surface and nothing changes.
    if (!x || !y) {
        ui_.warning(this, "Bledne dane",
                    std::string("Podaj poprawne liczby X i Y dla sekcji ") + side_label(surface) + ".");
        return std::nullopt;
    }
    return Point{*x, *y};
}

void NewProfileDialog::_add_table_row(Surface surface) {
    const auto point = _read_point_from_inputs(surface);
    if (!point) {
        return;
    }
    const SurfaceWidgets w = _widgets_for_surface(surface);
    // The undo snapshot is taken only after both numbers are read, so a refused entry leaves no
    // empty undo step.
    _remember_for_undo();
    _insert_table_row_point(surface, w.table->topLevelItemCount(), *point);
    // Adding clears the fields for the next point; Aktualizuj leaves them as typed.
    w.x_var->clear();
    w.y_var->clear();
    _refresh_preview_from_tables();
}

void NewProfileDialog::_update_selected_row(Surface surface) {
    const auto index = _get_selected_index_for_surface(surface);
    if (!index) {
        ui_.warning(this, "Brak wyboru",
                    std::string("Wybierz wiersz do aktualizacji (") + side_label(surface) + ").");
        return;
    }
    const auto point = _read_point_from_inputs(surface);
    if (!point) {
        return;
    }
    _remember_for_undo();
    _set_table_row_point(surface, *index, *point);
    _refresh_preview_from_tables();
}

void NewProfileDialog::_delete_selected_row(Surface surface) {
    const auto index = _get_selected_index_for_surface(surface);
    if (!index) {
        ui_.warning(this, "Brak wyboru",
                    std::string("Wybierz wiersz do usuniecia (") + side_label(surface) + ").");
        return;
    }
    QTreeWidget *table = _table_for_surface(surface);
    _remember_for_undo();
    {
        // The fields keep their texts: removing the row must not load another one into them.
        const QSignalBlocker quiet(table);
        // takeTopLevelItem removes the row and hands ownership to the caller, hence the delete.
        delete table->takeTopLevelItem(*index);
    }
    _refresh_preview_from_tables();
}

void NewProfileDialog::_on_save() {
    const QString name = name_var->text().trimmed();
    if (name.isEmpty()) {
        ui_.warning(this, "Brak nazwy", "Podaj nazwe profilu.");
        return;
    }
    std::vector<Point> upper = _points_from_table(Surface::Upper);
    std::vector<Point> lower = _points_from_table(Surface::Lower);
    // The count check comes first, so a surface with a single row is refused for its count even if
    // that row's text is bad.
    if (upper.size() < 2 || lower.size() < 2) {
        ui_.warning(this, "Za malo punktow", "Gora i dol musza zawierac co najmniej po 2 punkty.");
        return;
    }
    // The upper table is checked first, and only the first bad row found is reported and selected.
    if (!_every_row_holds_numbers(Surface::Upper) || !_every_row_holds_numbers(Surface::Lower)) {
        return;
    }
    AirfoilProfile entered{std::nullopt, name.toStdString(), std::move(upper), std::move(lower)};
    if (store_entered && !store_entered(entered)) {
        return;
    }
    result = std::move(entered);
    accept();
}

// A profile opened for "Modyfikuj" may hold a number that cannot be drawn; it is shown as it is
// ("nan", "inf") and must be corrected, never stored as some other value.
bool NewProfileDialog::_every_row_holds_numbers(Surface surface) {
    const QTreeWidget *table = _table_for_surface(surface);
    const std::vector<Point> points = _points_from_table(surface);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (std::isfinite(points[i].x) && std::isfinite(points[i].y)) {
            continue;
        }
        const QTreeWidgetItem *item = table->topLevelItem(static_cast<int>(i));
        ui_.warning(this, "Bledne dane",
                    "Wiersz " + std::to_string(i + 1) + " sekcji " + side_label(surface) +
                        " nie zawiera poprawnych liczb (" + item->text(0).toStdString() + ", " +
                        item->text(1).toStdString() + "). Popraw go przed zapisem.");
        // Selecting the bad row loads its text into the fields, where it can be corrected and
        // applied with "Aktualizuj".
        _select_table_row(surface, static_cast<int>(i));
        return false;
    }
    return true;
}

void NewProfileDialog::_refresh_preview_from_tables() {
    // The selected index goes to the preview together with the points, so the preview can mark
    // that row's point on each surface.
    const PreviewSurfacePoints upper{_points_from_table(Surface::Upper),
                                     _get_selected_index_for_surface(Surface::Upper)};
    const PreviewSurfacePoints lower{_points_from_table(Surface::Lower),
                                     _get_selected_index_for_surface(Surface::Lower)};
    preview_canvas->set_display_list(
        preview._draw_edit_preview(upper, lower, preview_canvas->width(), preview_canvas->height()));
}

void NewProfileDialog::_fit_preview() {
    // Fitting changes only the view, so it records no undo step.
    preview._fit_to_points();
    _refresh_preview_from_tables();
}

NewProfileDialog::TablesSnapshot NewProfileDialog::_tables_snapshot() const {
    TablesSnapshot snapshot;
    for (const Surface surface : {Surface::Upper, Surface::Lower}) {
        const QTreeWidget *table = _table_for_surface(surface);
        auto &rows = surface == Surface::Upper ? snapshot.upper : snapshot.lower;
        for (int i = 0; i < table->topLevelItemCount(); ++i) {
            // Snapshots hold cell texts, not parsed points, so a restore gives back exactly what
            // was shown, "nan" included.
            rows.emplace_back(table->topLevelItem(i)->text(0), table->topLevelItem(i)->text(1));
        }
    }
    return snapshot;
}

void NewProfileDialog::_restore_tables(const TablesSnapshot &snapshot) {
    for (const Surface surface : {Surface::Upper, Surface::Lower}) {
        QTreeWidget *table = _table_for_surface(surface);
        // Signals are blocked during the rebuild, so clearing fires no selection handler; the
        // selection is lost and the fields keep their text.
        const QSignalBlocker quiet(table);
        table->clear();
        for (const auto &[x, y] : surface == Surface::Upper ? snapshot.upper : snapshot.lower) {
            auto *item = new QTreeWidgetItem(QStringList{x, y});
            item->setTextAlignment(0, Qt::AlignCenter);
            item->setTextAlignment(1, Qt::AlignCenter);
            table->addTopLevelItem(item);
        }
    }
    _refresh_preview_from_tables();
}

void NewProfileDialog::_remember_for_undo() {
    undo_stack_.push_back(_tables_snapshot());
    // Past 500 steps the oldest one is dropped, so undo can go back at most 500 edits.
    if (undo_stack_.size() > kMaxUndoSteps) {
        undo_stack_.erase(undo_stack_.begin());
    }
    // A new edit clears redo, because the undone states no longer follow from the current tables.
    redo_stack_.clear();
}

void NewProfileDialog::_undo() {
    if (undo_stack_.empty()) {
        return;
    }
    // The current tables go onto the redo stack before the restore, so redo can return to them;
    // _redo does the same in the other direction.
    redo_stack_.push_back(_tables_snapshot());
    const TablesSnapshot previous = std::move(undo_stack_.back());
    undo_stack_.pop_back();
    _restore_tables(previous);
}

void NewProfileDialog::_redo() {
    if (redo_stack_.empty()) {
        return;
    }
    undo_stack_.push_back(_tables_snapshot());
    const TablesSnapshot next = std::move(redo_stack_.back());
    redo_stack_.pop_back();
    _restore_tables(next);
}

bool NewProfileDialog::_paste_rows(Surface surface, const std::string &text) {
    std::vector<Point> points;
    try {
        points = parse_pasted_points(text);
    } catch (const PastedPointsError &refusal) {
        ui_.warning(this, "Bledne dane", refusal.what());
        return false;
    }
    const auto selected = _get_selected_index_for_surface(surface);
    // Pasted rows go right after the selected row, or at the end when none is selected. For
    // example, three points pasted with row 2 selected land at rows 3, 4 and 5, and row 5 is then
    // selected.
    int row = selected ? *selected + 1 : _table_for_surface(surface)->topLevelItemCount();
    // Undo is recorded only after the text is parsed, and the whole paste forms one step.
    _remember_for_undo();
    for (const Point &point : points) {
        _insert_table_row_point(surface, row++, point);
    }
    _select_table_row(surface, row - 1);
    return true;
}

bool NewProfileDialog::_has_unsaved_changes() const {
    // The comparison is on text, so retyping a value to the same text, or undoing back to the
    // opening state, counts as no change.
    return name_var->text() != opened_name_ || _tables_snapshot() != opened_tables_;
}

void NewProfileDialog::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        // Escape goes through close(), so closeEvent's unsaved-changes question applies; QDialog's
        // own Escape handling would reject directly.
        close();
        return;
    }
    // Home with no modifiers fits the preview, as the fit button's tooltip says; with any modifier
    // the key goes on to QDialog.
    if (event->key() == Qt::Key_Home && event->modifiers() == Qt::NoModifier) {
        event->accept();
        _fit_preview();
        return;
    }
    QDialog::keyPressEvent(event);
}

void NewProfileDialog::closeEvent(QCloseEvent *event) {
    // An unchanged dialog closes without a question; when asked, No is the preset answer and keeps
    // the dialog open.
    if (_has_unsaved_changes() &&
        !ui_.ask_yes_no(this, "Niezapisane zmiany",
                        "Profil ma niezapisane zmiany. Zamknac edytor bez zapisywania?", DefaultAnswer::No)) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool NewProfileDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == preview_canvas) {
        const auto type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Auto-repeated Space events are ignored, so only the real press and release set
            // space_held_, and those two are consumed before they reach the canvas.
            if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
                space_held_ = type == QEvent::KeyPress;
                return true;
            }
        } else if (type == QEvent::FocusOut) {
            // Losing focus clears the flag, because the Space release would then go to another
            // widget and the next left drag would pan by mistake.
            space_held_ = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora
