/*
 * Builds and runs the sheet-layout dialog. The constructor puts a form beside a preview canvas,
 * and every edit then calls _on_settings_changed. That method reads the fields into a
 * SheetDialogChoice, lays the series out (compact pages for PDF, material sheets for SVG and DXF),
 * shows the count or the failure text, and redraws the preview from `layout`. Only the half of the
 * choice that matches the target is filled; the other half keeps its defaults. _on_generate
 * repeats the read and the layout, and sets `result` and accepts only when both succeed.
 */
#include "gui/dialogs/sheet_layout_dialog.h"

#include "gui/canvas/display_list_canvas.h"
#include "gui/dialogs/dialog_buttons.h"
#include "gui/user_interaction.h"
#include "rib_settings.h"
#include "text/numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace velmora {

namespace {

// CompactPdf breaks out of the switch and gets the PDF title after it, as does any value that no
// case names.
const char *error_title(SheetTarget target) {
    switch (target) {
    case SheetTarget::Svg:
        return "Blad SVG";
    case SheetTarget::Dxf:
        return "Blad DXF";
    case SheetTarget::CompactPdf:
        break;
    }
    return "Blad PDF";
}

// Same shape as error_title: CompactPdf, and any value no case names, reach the PDF title after
// the switch.
const char *window_title(SheetTarget target) {
    switch (target) {
    case SheetTarget::Svg:
        return "Eksport do SVG na arkuszach";
    case SheetTarget::Dxf:
        return "Eksport do DXF na arkuszach";
    case SheetTarget::CompactPdf:
        break;
    }
    return "Zwarta seria PDF";
}

// Returns nullopt for text that parse_typed_decimal rejects and for infinite or NaN values, so
// callers treat them all as unreadable. No range is checked here, so a zero or negative value
// passes on to the layout functions.
std::optional<double> read_number(const QLineEdit *field) {
    const auto value = parse_typed_decimal(field->text().toStdString());
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

// Paper output shows the calibration factor to six decimals; machine files get the 1:1 note
// instead. with_rib_features_line then adds the rib-features text to either note.
std::string note_text(bool paper, const RibFeatures &rib_features, double scale_factor) {
    const std::string calibration = paper
                                        ? "Wspolczynnik kalibracji wydruku " + format_fixed(scale_factor, 6) +
                                              " jest zastosowany jak w innych szablonach PDF."
                                        : "Bez kalibracji wydruku: pliki dla maszyn maja zawsze wymiar 1:1.";
    return with_rib_features_line(calibration, rib_features);
}

} // namespace

SheetLayoutDialog::SheetLayoutDialog(QWidget *parent, UserInteraction &ui, SheetTarget target,
                                     std::vector<TemplateVariant> variants,
                                     std::optional<std::vector<double>> display_chords_mm,
                                     RibFeatures rib_features, double scale_factor)
    : QDialog(parent), ui_(ui), target_(target), variants_(std::move(variants)),
      display_chords_mm_(std::move(display_chords_mm)), rib_features_(std::move(rib_features)) {
    // This uses rib_features_ because the parameter has already been moved from. _build_ui must
    // run first, since _on_settings_changed writes to count_label and the canvas. The first call
    // fills the count and the preview for the default values.
    _build_ui(rib_features_, scale_factor);
    _on_settings_changed();
}

void SheetLayoutDialog::_build_ui(const RibFeatures &rib_features, double scale_factor) {
    setWindowTitle(QString::fromUtf8(window_title(target_)));
    setModal(true);
    resize(900, 420);
    preview_canvas = new DisplayListCanvas;
    preview_canvas->setMinimumSize(10, 10);
    // The preview is drawn at the canvas's current pixel size, so each resize redraws it from the
    // existing `layout` without laying out again.
    preview_canvas->on_resize = [this](int, int) { _draw_preview(); };
    place_form_beside_preview(this, _build_form(rib_features, scale_factor), preview_canvas);
}

QWidget *SheetLayoutDialog::_build_form(const RibFeatures &rib_features, double scale_factor) {
    auto *form = new QWidget;
    auto *grid = new QGridLayout(form);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    int row = 0;
    auto add_row = [&](const char *label, QWidget *field) {
        grid->addWidget(form_label(label), row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    // A series longer than kLiveLayoutMembers (500) is laid out again only on editingFinished
    // (Enter or focus leaving the field), not on every keystroke.
    const bool live = variants_.size() <= kLiveLayoutMembers;
    auto watch = [this, live](QLineEdit *field) {
        if (live) {
            connect(field, &QLineEdit::textChanged, this, [this] { _on_settings_changed(); });
        } else {
            connect(field, &QLineEdit::editingFinished, this, [this] { _on_settings_changed(); });
        }
    };
    // Only one set of widgets is created: paper_combo for compact PDF, or the width and length
    // fields (100 by 1000 mm) otherwise. The unused pointers stay null, so every access goes
    // through paper().
    if (paper()) {
        paper_combo = new QComboBox;
        for (const PaperSize &size : paper_sizes()) {
            paper_combo->addItem(QString::fromUtf8(size.name));
        }
        connect(paper_combo, &QComboBox::currentIndexChanged, this, [this] { _on_settings_changed(); });
        add_row("Papier", paper_combo);
    } else {
        width_field = new QLineEdit(QStringLiteral("100"));
        length_field = new QLineEdit(QStringLiteral("1000"));
        watch(width_field);
        watch(length_field);
        add_row("Szerokosc arkusza (mm)", width_field);
        add_row("Dlugosc arkusza (mm)", length_field);
    }
    gap_field = new QLineEdit(QStringLiteral("3"));
    watch(gap_field);
    add_row("Odstep (mm)", gap_field);
    // Rotation starts allowed; toggling the box lays the series out again at once, whatever the
    // series length.
    rotation_check = new QCheckBox(QStringLiteral("Obracaj zebra o 180 stopni, gdy oszczedza to miejsce"));
    rotation_check->setChecked(true);
    connect(rotation_check, &QCheckBox::toggled, this, [this] { _on_settings_changed(); });
    grid->addWidget(rotation_check, row++, 0, 1, 2);

    count_label = new QLabel;
    count_label->setWordWrap(true);
    grid->addWidget(count_label, row++, 0, 1, 2);
    // The note is built once from the constructor's values and never updated.
    note_label = note_line(note_text(paper(), rib_features, scale_factor));
    grid->addWidget(note_label, row++, 0, 1, 2);

    add_generate_and_cancel(this, grid, row, generate_button, cancel_button, [this] { _on_generate(); });
    return form;
}

// The gap is read before the target branch, so an unreadable gap fails for both targets. For
// paper, the combo's visible text is passed on as the paper name. rib_features_ is copied into
// whichever options block is returned.
std::optional<SheetDialogChoice> SheetLayoutDialog::_read_choice() const {
    SheetDialogChoice choice;
    const auto gap = read_number(gap_field);
    if (!gap) {
        return std::nullopt;
    }
    const bool rotate = rotation_check->isChecked();
    if (paper()) {
        choice.paper.paper = paper_combo->currentText().toStdString();
        choice.paper.gap_mm = *gap;
        choice.paper.allow_rotation = rotate;
        choice.paper.rib_features = rib_features_;
        return choice;
    }
    const auto width = read_number(width_field);
    const auto length = read_number(length_field);
    if (!width || !length) {
        return std::nullopt;
    }
    choice.sheet.sheet_width_mm = *width;
    choice.sheet.sheet_length_mm = *length;
    choice.sheet.gap_mm = *gap;
    choice.sheet.allow_rotation = rotate;
    choice.sheet.rib_features = rib_features_;
    return choice;
}

SheetLayout SheetLayoutDialog::_lay_out(const SheetDialogChoice &choice) const {
    // display_chords_mm_ reaches only the compact-PDF layout; sheet layout uses the variants as
    // given.
    return paper() ? lay_out_compact_pages(variants_, choice.paper, display_chords_mm_)
                   : lay_out_on_sheets(variants_, choice.sheet);
}

void SheetLayoutDialog::_on_settings_changed() {
    // Reset first so that an unreadable field or a thrown SheetLayoutError leaves no stale layout
    // behind for the preview or the caller.
    layout.reset();
    const auto choice = _read_choice();
    std::string status;
    if (!choice) {
        status = "Podaj poprawne liczby dla arkusza i odstepu.";
    } else {
        try {
            layout = _lay_out(*choice);
            // For example, three sheets for a DXF show "Arkusze: 3", and the same count for
            // compact PDF shows "Strony: 3".
            status = (paper() ? "Strony: " : "Arkusze: ") + std::to_string(layout->sheets.size());
        } catch (const SheetLayoutError &error) {
            status = error.what();
        }
    }
    count_label->setText(QString::fromStdString(status));
    // The style follows `layout`, not the message: bold on success, red for both unreadable
    // numbers and layout errors.
    count_label->setStyleSheet(layout ? QStringLiteral("font-weight: bold;")
                                      : QStringLiteral("color: #b91c1c;"));
    _draw_preview();
}

void SheetLayoutDialog::_draw_preview() {
    // Without a layout the canvas is cleared, so a failed setting never leaves the last good
    // preview on screen.
    if (!layout) {
        preview_canvas->clear();
        return;
    }
    preview_canvas->set_display_list(
        draw_sheet_preview(*layout, paper() ? SheetPreviewKind::Paper : SheetPreviewKind::Material,
                           preview_canvas->width(), preview_canvas->height()));
}

void SheetLayoutDialog::_on_generate() {
    // Reads and lays out again instead of reusing `layout`, so `result` is set only for values
    // that lay out right now. The new layout also replaces `layout`.
    const auto choice = _read_choice();
    if (!choice) {
        ui_.warning(this, "Bledne dane", "Podaj poprawne liczby dla arkusza i odstepu.");
        return;
    }
    try {
        layout = _lay_out(*choice);
    } catch (const SheetLayoutError &error) {
        ui_.error(this, error_title(target_), error.what());
        return;
    }
    // Reached only after the layout succeeded; a failure returns before this and leaves `result`
    // empty, with the dialog still open.
    result = choice;
    accept();
}

} // namespace velmora
