/*
 * Shows two stored profiles overlaid in a modal dialog, with a selector for each above a canvas
 * and a close button below. The constructor keeps the profiles and their names, builds the
 * widgets, and then picks a default pair. After that, every change of either selector and every
 * resize of the canvas rebuilds the canvas's display list from the names currently shown. The
 * profiles are found by name after ASCII trimming, not by selector index.
 */
#include "gui/dialogs/compare_profiles_dialog.h"

#include "gui/canvas/compare_preview.h"
#include "gui/canvas/display_list_canvas.h"
#include "gui/dialogs/profile_choice.h"
#include "text/numbers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Wraps a widget in a row with the given left and right margins. The controls grid has no
// horizontal spacing, so this padding is the only gap between the labels and the selectors.
QHBoxLayout *padded(QWidget *widget, int left, int right) {
    auto *cell = new QHBoxLayout;
    cell->setContentsMargins(left, 0, right, 0);
    cell->addWidget(widget);
    return cell;
}

} // namespace

CompareProfilesDialog::CompareProfilesDialog(QWidget *parent, std::vector<AirfoilProfile> profiles_in,
                                             std::optional<std::int64_t> selected_id)
    : QDialog(parent), profiles(std::move(profiles_in)) {
    // The names are taken in the order the profiles are stored. Both selectors list them in that
    // order.
    for (const AirfoilProfile &profile : profiles) {
        profile_names.push_back(profile.name);
    }
    // The order matters: _build_ui needs profile_names filled, and _set_defaults needs the
    // selectors built.
    _build_ui();
    _set_defaults(selected_id);
}

void CompareProfilesDialog::_build_ui() {
    setWindowTitle(QStringLiteral("Porownaj profile"));
    setModal(true);
    resize(920, 460);

    QStringList names;
    for (const std::string &name : profile_names) {
        names << QString::fromStdString(name);
    }
    first_combo = new QComboBox;
    second_combo = new QComboBox;
    for (QComboBox *combo : {first_combo, second_combo}) {
        combo->setEditable(false);
        combo->addItems(names);
        // Index -1 leaves both selectors empty until _set_defaults picks the pair.
        combo->setCurrentIndex(-1);
    }

    // Label, selector, label, selector; 6 pixels before each selector and 12 after the first.
    auto *controls = new QGridLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setHorizontalSpacing(0);
    controls->addWidget(new QLabel(QStringLiteral("Profil 1")), 0, 0, Qt::AlignLeft);
    controls->addLayout(padded(first_combo, 6, 12), 0, 1);
    controls->addWidget(new QLabel(QStringLiteral("Profil 2")), 0, 2, Qt::AlignLeft);
    controls->addLayout(padded(second_combo, 6, 0), 0, 3);
    controls->setColumnStretch(1, 1);
    controls->setColumnStretch(3, 1);

    canvas = new DisplayListCanvas;
    canvas->setMinimumSize(10, 10);

    close_button = new QPushButton(QStringLiteral("Zamknij"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->addStretch(1);
    buttons->addWidget(close_button);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setVerticalSpacing(0);
    auto *controls_row = new QVBoxLayout;
    controls_row->setContentsMargins(0, 0, 0, 8);
    controls_row->addLayout(controls);
    layout->addLayout(controls_row, 0, 0, 1, 2);
    layout->addWidget(canvas, 1, 0, 1, 2);
    layout->addLayout(buttons, 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);

    // These are connected only after the items are added, so adding them and clearing the index do
    // not redraw a canvas that has not been laid out yet.
    connect(first_combo, &QComboBox::currentIndexChanged, this, [this] { _on_selection_changed(); });
    connect(second_combo, &QComboBox::currentIndexChanged, this, [this] { _on_selection_changed(); });
    // The preview is built for the canvas's current width and height, so each resize rebuilds it
    // at the new size.
    canvas->on_resize = [this](int, int) { _on_selection_changed(); };
    // Closing rejects, because the dialog has no result to accept.
    connect(close_button, &QPushButton::clicked, this, &QDialog::reject);
}

void CompareProfilesDialog::_set_defaults(std::optional<std::int64_t> selected_id) {
    // setCurrentText changes a non-editable selector only when the name is one of its items, and
    // each change redraws. The call to _refresh_preview after that covers the case where neither
    // selector changed.
    const auto [first, second] = default_profile_pair(profiles, selected_id);
    first_combo->setCurrentText(QString::fromStdString(first));
    second_combo->setCurrentText(QString::fromStdString(second));
    _refresh_preview();
}

void CompareProfilesDialog::_on_selection_changed() {
    _refresh_preview();
}

const AirfoilProfile *CompareProfilesDialog::_find_profile_by_name(const std::string &name) const {
    return find_profile_by_name(profiles, name);
}

void CompareProfilesDialog::_refresh_preview() {
    // The pointers point into profiles, which the dialog keeps for its whole life.
    const auto find = [this](const QComboBox *combo) {
        return _find_profile_by_name(std::string(trim_ascii(combo->currentText().toStdString())));
    };
    canvas->set_display_list(
        build_compare_preview(find(first_combo), find(second_combo), canvas->width(), canvas->height()));
}

} // namespace velmora
