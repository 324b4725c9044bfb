/*
 * Builds the layout pieces the dialogs share: a right-aligned button row, a grid that splits a
 * dialog between form and preview, left-aligned labels and grey notes, and the "Generuj"/"Anuluj"
 * pair. Each function creates new Qt objects and either returns them or places them in the layout
 * it fills.
 */
#include "gui/dialogs/dialog_buttons.h"

namespace velmora {

QHBoxLayout *right_aligned_buttons(std::initializer_list<QPushButton *> buttons) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 10, 0, 0);
    row->setSpacing(8);
    // The stretch goes in before the buttons, so it pushes them to the right edge in the order
    // given.
    row->addStretch(1);
    for (QPushButton *button : buttons) {
        row->addWidget(button);
    }
    return row;
}

void place_form_beside_preview(QDialog *dialog, QWidget *form, QWidget *preview) {
    // Giving the grid the dialog as its parent makes it the dialog's top-level layout.
    auto *layout = new QGridLayout(dialog);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setHorizontalSpacing(10);
    layout->addWidget(form, 0, 0);
    layout->addWidget(preview, 0, 1);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 3);
    layout->setRowStretch(0, 1);
}

QLabel *form_label(const char *text) {
    auto *label = new QLabel(QString::fromUtf8(text));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

std::string with_rib_features_line(std::string note, const RibFeatures &rib_features) {
    const std::string ribs = rib_features_summary(rib_features);
    // An empty summary means no rib feature is on, so the note comes back unchanged.
    if (!ribs.empty()) {
        note += "\nZebro: " + ribs + ".";
    }
    return note;
}

QLabel *note_line(const std::string &text) {
    auto *label = new QLabel(QString::fromStdString(text));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #4b5563;"));
    return label;
}

void add_generate_and_cancel(QDialog *dialog, QGridLayout *grid, int row, QPushButton *&generate_button,
                             QPushButton *&cancel_button, std::function<void()> on_generate) {
    generate_button = new QPushButton(QStringLiteral("Generuj"));
    cancel_button = new QPushButton(QStringLiteral("Anuluj"));
    grid->addLayout(right_aligned_buttons({generate_button, cancel_button}), row, 0, 1, 2);
    // The empty row under the buttons takes the spare height, so the form rows stay packed at the
    // top.
    grid->setRowStretch(row + 1, 1);
    QObject::connect(generate_button, &QPushButton::clicked, dialog, std::move(on_generate));
    QObject::connect(cancel_button, &QPushButton::clicked, dialog, &QDialog::reject);
}

} // namespace velmora
