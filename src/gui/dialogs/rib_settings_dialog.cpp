/*
 * The rib settings editor has a form for the sheeting on each face, the leading and trailing edge
 * stock and a table of spars, beside a preview drawn for a chosen chord. Every edit of a field, a
 * table cell, a face choice or the chord, and every resize of the canvas, calls `_refresh`.
 * `_refresh` reads the whole form again through `_read_features` and redraws. `_read_features`
 * yields either the features or the first problem as text, so the preview and saving apply the
 * same rules. On save, a problem is shown as a warning and the dialog stays open; otherwise
 * `result` is set and the dialog accepts.
 */
#include "gui/dialogs/rib_settings_dialog.h"

#include "gui/canvas/display_list_canvas.h"
#include "gui/canvas/rib_preview.h"
#include "gui/user_interaction.h"
#include "text/numbers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace velmora {

namespace {

// This is the chord the preview opens with, in mm. `_read_features` never reads the chord field,
// so the chord affects the drawing only and never the saved features.
constexpr const char *kDefaultPreviewChord = "200";
// Index 0 is the top face and 1 the bottom face; `_add_spar_row` and `_read_features` both rely on
// this order.
const QStringList kFaceNames = {QStringLiteral("gora"), QStringLiteral("dol")};

// Surrounding ASCII blanks are dropped, so a field holding only spaces counts as empty in
// `read_field`.
std::string field_text(const QLineEdit *field) {
    return std::string(trim_ascii(field->text().toStdString()));
}

// A typed number; an empty field gives `empty_value`. Nothing when the text is not a number.
std::optional<double> read_field(const QLineEdit *field, double empty_value) {
    const std::string text = field_text(field);
    if (text.empty()) {
        return empty_value;
    }
    return parse_typed_decimal(text);
}

QString number_text(double value) {
    return QString::fromStdString(format_trimmed(value, 6));
}

// A zero size is shown as an empty field, which `read_field` reads back as 0, so an unset
// thickness or stock survives a round trip unchanged.
QString size_text(double value) {
    return value == 0.0 ? QString() : number_text(value);
}

QLineEdit *number_field(int width) {
    auto *field = new QLineEdit;
    field->setFixedWidth(width);
    return field;
}

std::string not_a_number(const std::string &what, const QLineEdit *field) {
    return what + ": \"" + field_text(field) + "\" nie jest liczba.";
}

// With `percent` given (the position column), a trailing % is stripped and reported through it, so
// "25mm" there reaches the parser as it is. Without `percent`, a trailing "mm" is stripped only
// when something precedes it: "6mm" becomes "6", while "mm" alone stays as it is. A cell with no
// item reads as empty text.
std::optional<double> read_cell(const QTableWidget *table, int row, int column, bool *percent = nullptr) {
    const QTableWidgetItem *item = table->item(row, column);
    std::string text = item ? std::string(trim_ascii(item->text().toStdString())) : std::string();
    if (percent != nullptr) {
        *percent = !text.empty() && text.back() == '%';
        if (*percent) {
            text.pop_back();
        }
    } else if (text.size() > 2 && text.compare(text.size() - 2, 2, "mm") == 0) {
        text.resize(text.size() - 2);
    }
    return parse_typed_decimal(text);
}

} // namespace

// The order matters. The widgets and their `textChanged` connections must exist before `_fill`
// sets texts. The last `_refresh` draws even when `_fill` changed no text and so emitted no
// signal.
RibSettingsDialog::RibSettingsDialog(QWidget *parent, UserInteraction &ui, const RibFeatures &features,
                                     std::optional<AirfoilProfile> profile)
    : QDialog(parent), ui_(ui), profile_(std::move(profile)) {
    _build_ui();
    _fill(features);
    _refresh();
}

void RibSettingsDialog::_build_ui() {
    setWindowTitle(QStringLiteral("Ustawienia zebra"));
    setModal(true);
    resize(1050, 480);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setHorizontalSpacing(12);
    layout->addWidget(_build_form(), 0, 0);
    layout->addWidget(_build_preview_panel(), 0, 1);
    // The form takes two parts of the width and the preview takes three.
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 3);

    save_button = new QPushButton(QStringLiteral("Zapisz"));
    clear_button = new QPushButton(QStringLiteral("Wyczysc"));
    cancel_button = new QPushButton(QStringLiteral("Anuluj"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save_button);
    buttons->addWidget(clear_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons, 1, 0, 1, 2);

    connect(save_button, &QPushButton::clicked, this, [this] { _on_save(); });
    connect(clear_button, &QPushButton::clicked, this, [this] { _clear(); });
    // Cancel closes without reading the form, so `result` is left untouched.
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *RibSettingsDialog::_build_form() {
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);

    auto *sheeting = new QGroupBox(QStringLiteral("Poszycie"));
    auto *sheeting_grid = new QGridLayout(sheeting);
    sheeting_grid->addWidget(new QLabel(QStringLiteral("grubosc (mm)")), 0, 1);
    sheeting_grid->addWidget(new QLabel(QStringLiteral("od (% cieciwy)")), 0, 2);
    sheeting_grid->addWidget(new QLabel(QStringLiteral("do (% cieciwy)")), 0, 3);
    // Grid row 0 holds the column headings, so the two faces take rows 1 and 2.
    int row = 1;
    for (auto &[fields, name] : {std::pair<SheetingFields *, const char *>{&top_fields, "Gora"},
                                 std::pair<SheetingFields *, const char *>{&bottom_fields, "Dol"}}) {
        fields->thickness = number_field(80);
        fields->from = number_field(80);
        fields->to = number_field(80);
        sheeting_grid->addWidget(new QLabel(QString::fromUtf8(name)), row, 0);
        sheeting_grid->addWidget(fields->thickness, row, 1);
        sheeting_grid->addWidget(fields->from, row, 2);
        sheeting_grid->addWidget(fields->to, row, 3);
        ++row;
    }
    column->addWidget(sheeting);

    auto *stock = new QGroupBox(QStringLiteral("Listwy (zebro konczy sie tyle mm od krawedzi)"));
    auto *stock_grid = new QGridLayout(stock);
    le_stock_field = number_field(80);
    te_stock_field = number_field(80);
    stock_grid->addWidget(new QLabel(QStringLiteral("Listwa natarcia (mm)")), 0, 0);
    stock_grid->addWidget(le_stock_field, 0, 1);
    stock_grid->addWidget(new QLabel(QStringLiteral("Listwa splywu (mm)")), 1, 0);
    stock_grid->addWidget(te_stock_field, 1, 1);
    stock_grid->setColumnStretch(2, 1);
    column->addWidget(stock);

    auto *spars =
        new QGroupBox(QStringLiteral("Dzwigary (wymiary w mm, polozenie od natarcia w mm albo w %)"));
    auto *spar_column = new QVBoxLayout(spars);
    spar_table = new QTableWidget(0, 4);
    spar_table->setHorizontalHeaderLabels({QStringLiteral("Polozenie"), QStringLiteral("Szerokosc"),
                                           QStringLiteral("Glebokosc"), QStringLiteral("Strona")});
    spar_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    spar_table->verticalHeader()->setVisible(true);
    spar_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    spar_table->setSelectionMode(QAbstractItemView::SingleSelection);
    spar_column->addWidget(spar_table);
    add_spar_button = new QPushButton(QStringLiteral("Dodaj dzwigar"));
    remove_spar_button = new QPushButton(QStringLiteral("Usun dzwigar"));
    auto *spar_buttons = new QHBoxLayout;
    spar_buttons->addWidget(add_spar_button);
    spar_buttons->addWidget(remove_spar_button);
    spar_buttons->addStretch(1);
    spar_column->addLayout(spar_buttons);
    column->addWidget(spars, 1);

    // Each keystroke in these fields redraws the preview. The chord field and the canvas size are
    // connected in `_build_preview_panel`.
    for (QLineEdit *field : {top_fields.thickness, top_fields.from, top_fields.to, bottom_fields.thickness,
                             bottom_fields.from, bottom_fields.to, le_stock_field, te_stock_field}) {
        connect(field, &QLineEdit::textChanged, this, [this] { _refresh(); });
    }
    // `itemChanged` covers the three text columns only. The face combo boxes are cell widgets, so
    // `_add_spar_row` connects each of them on its own.
    connect(spar_table, &QTableWidget::itemChanged, this, [this] { _refresh(); });
    connect(add_spar_button, &QPushButton::clicked, this, [this] {
        _add_spar_row({25.0, true, 6.0, 6.0, RibFace::Top});
    });
    connect(remove_spar_button, &QPushButton::clicked, this, [this] { _remove_spar_row(); });
    return form;
}

QWidget *RibSettingsDialog::_build_preview_panel() {
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto *chord_row = new QHBoxLayout;
    chord_row->addWidget(new QLabel(QStringLiteral("Cieciwa podgladu (mm)")));
    chord_field = number_field(80);
    chord_field->setText(QString::fromUtf8(kDefaultPreviewChord));
    chord_row->addWidget(chord_field);
    chord_row->addStretch(1);
    column->addLayout(chord_row);
    preview_canvas = new DisplayListCanvas;
    preview_canvas->setMinimumSize(200, 150);
    column->addWidget(preview_canvas, 1);
    warning_label = new QLabel;
    warning_label->setTextFormat(Qt::PlainText);
    warning_label->setWordWrap(true);
    warning_label->setStyleSheet(QStringLiteral("color: #b91c1c;"));
    column->addWidget(warning_label);

    connect(chord_field, &QLineEdit::textChanged, this, [this] { _refresh(); });
    // The preview must be rebuilt on resize because `build_rib_preview` is given the canvas's
    // current width and height.
    preview_canvas->on_resize = [this](int, int) { _refresh(); };
    return panel;
}

// Replaces every field and all spar rows with the given features; `_clear` resets the form through
// this same path with default features.
void RibSettingsDialog::_fill(const RibFeatures &features) {
    for (auto &[fields, sheeting] : {std::pair{&top_fields, &features.top_sheeting},
                                     std::pair{&bottom_fields, &features.bottom_sheeting}}) {
        fields->thickness->setText(size_text(sheeting->thickness_mm));
        fields->from->setText(number_text(sheeting->from_percent));
        fields->to->setText(number_text(sheeting->to_percent));
    }
    le_stock_field->setText(size_text(features.le_stock_mm));
    te_stock_field->setText(size_text(features.te_stock_mm));
    // The old rows are removed first, so filling twice does not stack spars.
    spar_table->setRowCount(0);
    for (const RibSpar &spar : features.spars) {
        _add_spar_row(spar);
    }
}

void RibSettingsDialog::_add_spar_row(const RibSpar &spar) {
    const int row = spar_table->rowCount();
    {
        // The blocker keeps each new cell's `itemChanged` from running `_refresh` on a half-built
        // row, whose face combo box does not exist yet and would read as the top face. A single
        // `_refresh` follows once the row is complete.
        const QSignalBlocker quiet(spar_table);
        spar_table->insertRow(row);
        spar_table->setItem(
            row, kPositionColumn,
            new QTableWidgetItem(number_text(spar.position) + (spar.position_in_percent ? "%" : "")));
        spar_table->setItem(row, kWidthColumn, new QTableWidgetItem(number_text(spar.width_mm)));
        spar_table->setItem(row, kDepthColumn, new QTableWidgetItem(number_text(spar.depth_mm)));
        auto *face = new QComboBox;
        face->addItems(kFaceNames);
        face->setCurrentIndex(spar.face == RibFace::Top ? 0 : 1);
        connect(face, &QComboBox::currentIndexChanged, this, [this] { _refresh(); });
        spar_table->setCellWidget(row, kFaceColumn, face);
    }
    _refresh();
}

void RibSettingsDialog::_remove_spar_row() {
    // With no current row, the last row is removed. On an empty table `row` is -1 and nothing
    // happens.
    const int row = spar_table->currentRow() >= 0 ? spar_table->currentRow() : spar_table->rowCount() - 1;
    if (row >= 0) {
        spar_table->removeRow(row);
        _refresh();
    }
}

void RibSettingsDialog::_clear() {
    _fill(RibFeatures{});
    // `setRowCount(0)` emits no `itemChanged`, and unchanged field texts emit nothing, so this
    // call is what redraws after clearing.
    _refresh();
}

// Reads the form in order and returns at the first problem: top sheeting, bottom sheeting, the two
// stocks, the spars row by row, then `validate_rib_features`. The message therefore names only the
// earliest bad entry.
std::variant<RibFeatures, std::string> RibSettingsDialog::_read_features() const {
    RibFeatures features;
    for (const auto &[fields, sheeting, name] :
         {std::tuple{&top_fields, &features.top_sheeting, "Poszycie gorne"},
          std::tuple{&bottom_fields, &features.bottom_sheeting, "Poszycie dolne"}}) {
        // Empty fields give a thickness of 0 and a range from 0 to 100.
        const auto thickness = read_field(fields->thickness, 0.0);
        const auto from = read_field(fields->from, 0.0);
        const auto to = read_field(fields->to, 100.0);
        if (!thickness) {
            return not_a_number(std::string(name) + ", grubosc", fields->thickness);
        }
        if (!from || !to) {
            // When both range fields are bad, the message quotes the "from" field.
            return not_a_number(std::string(name) + ", zakres", !from ? fields->from : fields->to);
        }
        *sheeting = {*thickness, *from, *to};
    }
    const auto le_stock = read_field(le_stock_field, 0.0);
    const auto te_stock = read_field(te_stock_field, 0.0);
    if (!le_stock) {
        return not_a_number("Listwa natarcia", le_stock_field);
    }
    if (!te_stock) {
        return not_a_number("Listwa splywu", te_stock_field);
    }
    features.le_stock_mm = *le_stock;
    features.te_stock_mm = *te_stock;
    for (int row = 0; row < spar_table->rowCount(); ++row) {
        RibSpar spar;
        const auto position = read_cell(spar_table, row, kPositionColumn, &spar.position_in_percent);
        const auto width = read_cell(spar_table, row, kWidthColumn);
        const auto depth = read_cell(spar_table, row, kDepthColumn);
        // Rows are numbered from 1 in the message, matching the table's visible vertical header.
        if (!position || !width || !depth) {
            return "Dzwigar " + std::to_string(row + 1) +
                   ": polozenie, szerokosc i glebokosc musza byc liczbami (polozenie w mm albo w %, np. "
                   "25%).";
        }
        const auto *face = qobject_cast<const QComboBox *>(spar_table->cellWidget(row, kFaceColumn));
        spar.position = *position;
        spar.width_mm = *width;
        spar.depth_mm = *depth;
        // A row without a combo box reads as the top face.
        spar.face = face != nullptr && face->currentIndex() == 1 ? RibFace::Bottom : RibFace::Top;
        features.spars.push_back(spar);
    }
    // Rules beyond readable numbers are left to `validate_rib_features`, and the text of its
    // `RibGeometryError` becomes the returned problem.
    try {
        validate_rib_features(features);
    } catch (const RibGeometryError &error) {
        return std::string(error.what());
    }
    return features;
}

void RibSettingsDialog::_refresh() {
    const auto read = _read_features();
    // A form problem does not blank the preview: it is drawn from default features and the problem
    // becomes the warning.
    std::string warning = std::holds_alternative<std::string>(read) ? std::get<std::string>(read) : "";
    const RibFeatures features =
        std::holds_alternative<RibFeatures>(read) ? std::get<RibFeatures>(read) : RibFeatures{};

    const auto chord = parse_typed_decimal(field_text(chord_field));
    // A bad chord clears the drawing, and any form problem keeps priority over the chord message.
    if (!chord || !std::isfinite(*chord) || *chord <= 0.0) {
        preview_canvas->clear();
        if (warning.empty()) {
            warning = "Cieciwa podgladu musi byc liczba wieksza od 0.";
        }
        warning_label->setText(QString::fromStdString(warning));
        return;
    }
    // Without a profile, `nullptr` is passed on to `build_rib_preview`.
    const AirfoilProfile *profile = profile_ ? &*profile_ : nullptr;
    RibPreview preview =
        build_rib_preview(profile, *chord, features, preview_canvas->width(), preview_canvas->height());
    // A problem reported by the preview builder is shown only when the form itself reads without a
    // problem.
    if (warning.empty() && !preview.problem.empty()) {
        warning = "Na podgladzie: " + preview.problem;
    }
    preview_canvas->set_display_list(std::move(preview.list));
    warning_label->setText(QString::fromStdString(warning));
}

void RibSettingsDialog::_on_save() {
    const auto read = _read_features();
    // Only a form problem blocks saving; chord and preview problems do not. The problem is shown
    // as a warning over the dialog, which stays open with everything typed.
    if (const auto *problem = std::get_if<std::string>(&read)) {
        ui_.warning(this, "Bledne dane", *problem);
        return;
    }
    result = std::get<RibFeatures>(read);
    accept();
}

} // namespace velmora
