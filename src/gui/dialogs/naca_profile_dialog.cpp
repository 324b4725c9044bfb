/*
 * Builds the NACA section dialog, makes the section again from the fields on every edit, and hands
 * the result to a store callback on save. Any change to the designation, the points, the spacing
 * or the trailing edge runs _on_options_changed. That method checks each field on its own, builds
 * profile_ only when both checks pass, and then refreshes the normalised copy stored_form_, the
 * two metrics lines and the preview. Name edits and canvas resizes only redraw. Saving needs
 * profile_ and a name that is not blank; it passes the raw surfaces to store_entered and accepts
 * only when that call reports success.
 */
#include "gui/dialogs/naca_profile_dialog.h"

#include "geometry/analysis.h"
#include "gui/canvas/display_list_canvas.h"
#include "gui/canvas/main_preview.h"
#include "gui/user_interaction.h"
#include "profile_normalization.h"
#include "text/numbers.h"
#include "text/unicode_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int kDialogWidth = 820;
constexpr int kDialogHeight = 560;
const QString kErrorStyle = QStringLiteral("color: #b91c1c;");

// Error lines start hidden and use plain text, so a parser message is shown as written and never
// read as rich text.
QLabel *error_line(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(kErrorStyle);
    label->setWordWrap(true);
    label->hide();
    return label;
}

QLabel *text_line(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The Ignored horizontal policy lets a long metrics line be clipped instead of widening the
    // dialog.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

void show_error(QLabel *label, const std::string &text) {
    label->setText(QString::fromStdString(text));
    // An empty message hides the label, so once a field is fixed its error row takes no room.
    label->setVisible(!text.empty());
}

// Enter in a field must not store a half-typed section: no button reacts to it.
QPushButton *button(const QString &text, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

NacaProfileDialog::NacaProfileDialog(QWidget *parent, UserInteraction &ui) : QDialog(parent), ui_(ui) {
    setWindowTitle(QStringLiteral("Nowy profil NACA"));
    setModal(true);
    resize(kDialogWidth, kDialogHeight);
    _build_ui();
    // Running the handler once after the layout exists fills the preview, the metrics and the
    // proposed name for the default 2412 before the dialog first shows.
    _on_options_changed();
}

void NacaProfileDialog::_build_ui() {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);

    auto *form = new QGridLayout;
    form->setColumnStretch(1, 1);
    form->setHorizontalSpacing(10);
    int row = 0;
    // Puts a label and a field on one row and, when an error label is given, puts it on the next
    // row under the field, so `row` grows by one or two per call.
    const auto add_row = [&](const QString &label, QWidget *field, QLabel *error = nullptr) {
        form->addWidget(new QLabel(label, this), row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        form->addWidget(field, row, 1);
        ++row;
        if (error) {
            form->addWidget(error, row, 1);
            ++row;
        }
    };

    designation_field = new QLineEdit(QString::number(2412), this);
    designation_field->setPlaceholderText(QStringLiteral("np. 0009, 2412, 23012"));
    designation_error_label = error_line(this);
    add_row(QStringLiteral("Oznaczenie NACA"), designation_field, designation_error_label);

    points_field = new QLineEdit(QString::number(kNacaDefaultPointsPerSurface), this);
    points_error_label = error_line(this);
    add_row(QStringLiteral("Punkty na powierzchnie"), points_field, points_error_label);

    spacing_combo = new QComboBox(this);
    spacing_combo->addItem(QStringLiteral("cosinusowe (gesciej przy krawedziach)"));
    spacing_combo->addItem(QStringLiteral("rownomierne"));
    add_row(QStringLiteral("Rozmieszczenie punktow"), spacing_combo);

    trailing_edge_combo = new QComboBox(this);
    trailing_edge_combo->addItem(QStringLiteral("otwarta (jak w tablicach NACA)"));
    trailing_edge_combo->addItem(QStringLiteral("zamknieta"));
    add_row(QStringLiteral("Krawedz splywu"), trailing_edge_combo);

    name_field = new QLineEdit(this);
    add_row(QStringLiteral("Nazwa profilu"), name_field);
    outer->addLayout(form);
    outer->addSpacing(8);

    preview_canvas = new DisplayListCanvas(this);
    preview_canvas->set_border_color(QStringLiteral("#cccccc"));
    preview_canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    preview_canvas->setMinimumHeight(160);
    outer->addWidget(preview_canvas, 1);
    outer->addSpacing(6);
    metrics_label = text_line(this);
    outer->addWidget(metrics_label);
    outer->addSpacing(2);
    designation_figures_label = text_line(this);
    outer->addWidget(designation_figures_label);
    outer->addSpacing(10);

    save_button = button(QStringLiteral("Zapisz"), this);
    cancel_button = button(QStringLiteral("Anuluj"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save_button);
    buttons->addSpacing(8);
    buttons->addWidget(cancel_button);
    outer->addLayout(buttons);

    // The four option controls rebuild the profile; the name field only changes the name the
    // preview draws, so it skips the rebuild.
    connect(designation_field, &QLineEdit::textChanged, this, [this] { _on_options_changed(); });
    connect(points_field, &QLineEdit::textChanged, this, [this] { _on_options_changed(); });
    connect(spacing_combo, &QComboBox::currentIndexChanged, this, [this] { _on_options_changed(); });
    connect(trailing_edge_combo, &QComboBox::currentIndexChanged, this, [this] { _on_options_changed(); });
    connect(name_field, &QLineEdit::textChanged, this, [this] { _redraw_preview(); });
    // The display list is built for the canvas's current width and height, so every resize must
    // redraw.
    preview_canvas->on_resize = [this](int, int) { _redraw_preview(); };
    connect(save_button, &QPushButton::clicked, this, [this] { _on_save(); });
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

NacaOptions NacaProfileDialog::_options_from_fields() const {
    NacaOptions options;
    options.designation = designation_field->text().toStdString();
    // An empty or non-numeric count becomes 0 here. The handler checks the text itself and reports
    // it separately, so this 0 never reaches make_naca_profile.
    options.points_per_surface = parse_integer(trim_ascii(points_field->text().toStdString())).value_or(0);
    // Index 1 is the second item added in _build_ui; any other index falls back to cosine spacing
    // or an open trailing edge.
    options.spacing = spacing_combo->currentIndex() == 1 ? NacaSpacing::Even : NacaSpacing::Cosine;
    options.trailing_edge =
        trailing_edge_combo->currentIndex() == 1 ? NacaTrailingEdge::Closed : NacaTrailingEdge::Open;
    return options;
}

void NacaProfileDialog::_on_options_changed() {
    const NacaOptions options = _options_from_fields();
    // Clearing first means any failed check leaves no profile, so Save is disabled and the preview
    // empties.
    profile_.reset();
    // Each field says what is wrong with it, both at once when both are wrong.
    std::string designation_error;
    std::string points_error;
    try {
        // The parsed value is thrown away; the call is made only to learn whether the designation
        // is refused and why.
        parse_naca_designation(options.designation);
    } catch (const NacaInputError &error) {
        designation_error = error.what();
    }
    // Text that is not an integer gets its own message naming the allowed range, because
    // check_naca_points_per_surface would only see the 0 that _options_from_fields put in its
    // place.
    if (!parse_integer(trim_ascii(points_field->text().toStdString()))) {
        points_error = "Liczba punktow na powierzchnie musi byc liczba calkowita od " +
                       std::to_string(kNacaMinimumPointsPerSurface) + " do " +
                       std::to_string(kNacaMaximumPointsPerSurface) + ".";
    } else {
        try {
            check_naca_points_per_surface(options.points_per_surface);
        } catch (const NacaInputError &error) {
            points_error = error.what();
        }
    }
    show_error(designation_error_label, designation_error);
    show_error(points_error_label, points_error);
    if (designation_error.empty() && points_error.empty()) {
        profile_ = make_naca_profile(options);
    }
    save_button->setEnabled(profile_.has_value());

    if (!profile_) {
        // Resetting stored_form_ drops the last valid outline together with its metrics text.
        stored_form_ = {};
        metrics_label->clear();
        designation_figures_label->clear();
        _redraw_preview();
        return;
    }
    // The name follows the options until the user writes one of their own.
    const QString proposed = QString::fromStdString(profile_->name);
    // The field is overwritten only while it still holds the last proposal or is blank. For
    // example, changing 2412 to 0009 replaces the old proposed name, but a name the user typed
    // stays.
    if (name_field->text() == proposed_name_ || name_field->text().trimmed().isEmpty()) {
        name_field->setText(proposed);
    }
    proposed_name_ = proposed;

    // Shown as the library will keep it, so the figures are those the main window will show.
    auto [upper, lower] = _normalize_for_dat_standard(profile_->upper, profile_->lower);
    // stored_form_ has no id and holds the normalised surfaces; the metrics are measured on these,
    // not on the raw surfaces that are saved.
    stored_form_ = {std::nullopt, profile_->name, std::move(upper), std::move(lower)};
    metrics_label->setText(QString::fromStdString(
        format_analysis_line(_analyze_profile(stored_form_.upper, stored_form_.lower))));
    designation_figures_label->setText(QString::fromStdString(naca_designation_figures(profile_->section)));
    _redraw_preview();
}

void NacaProfileDialog::_redraw_preview() {
    if (!profile_) {
        preview_canvas->clear();
        return;
    }
    // The preview picks up the current trimmed name on each redraw, which is why name edits need
    // no rebuild.
    stored_form_.name = name_field->text().trimmed().toStdString();
    preview_canvas->set_display_list(
        build_main_preview(stored_form_, preview_canvas->width(), preview_canvas->height()));
}

void NacaProfileDialog::_on_save() {
    if (!profile_) {
        return;
    }
    const std::string name(trim_unicode(name_field->text().toStdString()));
    // A name that is blank after trimming gets a warning, and the dialog stays open with its
    // fields.
    if (name.empty()) {
        ui_.warning(this, "Brak nazwy", "Podaj nazwe profilu.");
        return;
    }
    // The saved profile carries the raw surfaces from profile_, not stored_form_'s normalised
    // ones, and no id.
    AirfoilProfile entered{std::nullopt, name, profile_->upper, profile_->lower};
    // With no callback the dialog accepts at once; with one, a false return keeps the dialog open
    // and sets no result.
    if (store_entered && !store_entered(entered)) {
        return;
    }
    result = std::move(entered);
    accept();
}

} // namespace velmora
