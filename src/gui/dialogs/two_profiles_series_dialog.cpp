/*
 * Runs the dialog that picks a first and a last profile, a member count and two chords for a
 * series. The constructor lists the profile names, maps the names that have an id, builds the form
 * and a scrollable preview, then sets the default pair. Changes to the combos, the count field
 * (through the event filter), the canvas size, the wheel or the scrollbar all end in
 * _refresh_preview. That method rebuilds the display list for the visible window at offset_,
 * reusing member_cache_. scroll_height_ and offset_ hold the scrolling state, and the scrollbar
 * mirrors them with its signals blocked. _on_generate checks the names, count and chords before it
 * fills `result`.
 */
#include "gui/dialogs/two_profiles_series_dialog.h"

#include "gui/canvas/display_list_canvas.h"
#include "gui/dialogs/dialog_buttons.h"
#include "gui/dialogs/profile_choice.h"
#include "gui/user_interaction.h"
#include "text/numbers.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

namespace velmora {

namespace {

const char *const kInvalidNumbers = "Podaj poprawne liczby dla ilosci i cieciw.";

// Combo text is trimmed of ASCII whitespace before any lookup, so a name with surrounding spaces
// matches only in its trimmed form.
std::string trimmed_text(const QString &text) {
    return std::string(trim_ascii(text.toStdString()));
}

// A chord as typed: commas read as decimal points; nothing that is not a finite number.
std::optional<double> read_chord(const QLineEdit *field) {
    // NaN and infinity are rejected here too, so the checks in _on_generate see only finite
    // chords.
    const auto value = parse_typed_decimal(field->text().toStdString());
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

TwoProfilesSeriesDialog::TwoProfilesSeriesDialog(QWidget *parent, UserInteraction &ui,
                                                 std::vector<AirfoilProfile> profiles_in,
                                                 std::optional<std::int64_t> selected_id)
    : QDialog(parent), profiles(std::move(profiles_in)), ui_(ui) {
    // A profile without an id is still listed and previewed by name but is missing from
    // id_by_name, so _on_generate refuses it. For duplicate names, emplace keeps the first id.
    for (const AirfoilProfile &profile : profiles) {
        profile_names.push_back(profile.name);
        if (profile.id) {
            id_by_name.emplace(profile.name, *profile.id);
        }
    }
    // The order matters: _set_defaults changes the combos, whose signals call _refresh_preview,
    // which needs the canvas and scrollbar built here.
    _build_ui();
    _set_defaults(selected_id);
}

void TwoProfilesSeriesDialog::_build_ui() {
    setWindowTitle(QStringLiteral("Generuj serie z dwoch profili"));
    setModal(true);
    resize(900, 360);
    place_form_beside_preview(this, _build_form(), _build_preview_panel());
}

QWidget *TwoProfilesSeriesDialog::_build_form() {
    auto *form = new QWidget;
    auto *grid = new QGridLayout(form);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);

    QStringList names;
    for (const std::string &name : profile_names) {
        names << QString::fromStdString(name);
    }
    first_combo = new QComboBox;
    last_combo = new QComboBox;
    // Both combos start with no selection, so the preview stays clear until _set_defaults picks
    // names that are in the list.
    for (QComboBox *combo : {first_combo, last_combo}) {
        combo->setEditable(false);
        combo->addItems(names);
        combo->setCurrentIndex(-1);
    }
    // The chord fields are not connected to the preview, which never reads them; only _on_generate
    // does.
    count_field = new QLineEdit(QStringLiteral("5"));
    first_chord_field = new QLineEdit(QStringLiteral("200"));
    last_chord_field = new QLineEdit(QStringLiteral("100"));

    const std::pair<const char *, QWidget *> rows[] = {
        {"Pierwszy profil", first_combo},
        {"Ostatni profil", last_combo},
        {"Liczba profili", count_field},
        {"Cieciwa pierwszego (mm)", first_chord_field},
        {"Cieciwa ostatniego (mm)", last_chord_field},
    };
    int row = 0;
    for (const auto &[label, field] : rows) {
        grid->addWidget(form_label(label), row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }

    generate_button = new QPushButton(QStringLiteral("Generuj"));
    cancel_button = new QPushButton(QStringLiteral("Anuluj"));
    grid->addLayout(right_aligned_buttons({generate_button, cancel_button}), row, 0, 1, 2);
    grid->setRowStretch(row + 1, 1);

    connect(first_combo, &QComboBox::currentIndexChanged, this, [this] { _on_preview_settings_changed(); });
    connect(last_combo, &QComboBox::currentIndexChanged, this, [this] { _on_preview_settings_changed(); });
    // The count field is watched through eventFilter on key release and focus out, not through a
    // text signal.
    count_field->installEventFilter(this);
    connect(generate_button, &QPushButton::clicked, this, [this] { _on_generate(); });
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    return form;
}

QWidget *TwoProfilesSeriesDialog::_build_preview_panel() {
    auto *panel = new QWidget;
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    preview_canvas = new DisplayListCanvas;
    preview_canvas->setMinimumSize(10, 10);
    preview_scrollbar = new QScrollBar(Qt::Vertical);
    // A single step equals one wheel step, so the bar's arrows and the wheel move the preview by
    // the same kScrollUnit.
    preview_scrollbar->setSingleStep(kScrollUnit);
    row->addWidget(preview_canvas, 1);
    row->addWidget(preview_scrollbar);

    // A resize changes the visible window and the maximum offset, so the list is rebuilt and the
    // scrollbar synced again.
    preview_canvas->on_resize = [this](int, int) { _on_preview_settings_changed(); };
    preview_canvas->on_wheel = [this](double, double, int delta) { _on_preview_mousewheel(delta); };
    connect(preview_scrollbar, &QScrollBar::valueChanged, this, [this](int value) {
        // The bar counts in steps of `ratio` pixels when the drawing is taller than an int can hold.
        const double max_offset = std::max(scroll_height_ - preview_canvas->height(), 0.0);
        const int bar_max = preview_scrollbar->maximum();
        // The bar's maximum maps to exactly max_offset, so rounding cannot stop short of the end.
        // Below it, each bar unit covers max_offset / bar_max pixels: with max_offset 2500 and
        // bar_max 2500, value 1200 scrolls to 1200. Once max_offset exceeds INT_MAX, each unit
        // covers more than a pixel.
        _scroll_preview_to(value >= bar_max ? max_offset : value * (max_offset / std::max(bar_max, 1)));
    });
    return panel;
}

// The base class still gets every event, so typing and focus behave normally.
bool TwoProfilesSeriesDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == count_field &&
        (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut)) {
        _on_preview_settings_changed();
    }
    return QDialog::eventFilter(watched, event);
}

void TwoProfilesSeriesDialog::_set_defaults(std::optional<std::int64_t> selected_id) {
    // _refresh_preview is called even if the combo changes already refreshed, so the preview is
    // drawn, or cleared, when no signal fired.
    const auto [first, last] = default_profile_pair(profiles, selected_id);
    first_combo->setCurrentText(QString::fromStdString(first));
    last_combo->setCurrentText(QString::fromStdString(last));
    _refresh_preview();
}

void TwoProfilesSeriesDialog::_on_preview_settings_changed() {
    _refresh_preview();
}

const AirfoilProfile *TwoProfilesSeriesDialog::_find_profile_by_name(const std::string &name) const {
    return find_profile_by_name(profiles, name);
}

void TwoProfilesSeriesDialog::_refresh_preview() {
    // If either name has no profile, the scrolling state is reset to zero and the canvas cleared,
    // so no stale offset survives to the next valid pair.
    const AirfoilProfile *first = _find_profile_by_name(trimmed_text(first_combo->currentText()));
    const AirfoilProfile *last = _find_profile_by_name(trimmed_text(last_combo->currentText()));
    if (first == nullptr || last == nullptr) {
        scroll_height_ = 0.0;
        offset_ = 0.0;
        _sync_scrollbar();
        preview_canvas->set_vertical_offset(0.0);
        preview_canvas->clear();
        return;
    }
    const long long count = preview_member_count(count_field->text().toStdString());
    // The drawing's full height depends only on the member count typed in count_field.
    scroll_height_ = series_scroll_height(count);
    // A shorter series may leave the old position past its end.
    offset_ = std::clamp(offset_, 0.0, std::max(scroll_height_ - preview_canvas->height(), 0.0));
    // Synced after the clamp, so the bar shows the corrected position and range.
    _sync_scrollbar();

    // Only the visible window (canvas width, top offset_, canvas height) is handed to
    // build_series_preview. member_cache_ persists across refreshes.
    const SeriesPreviewView view{static_cast<double>(preview_canvas->width()), offset_,
                                 static_cast<double>(preview_canvas->height())};
    SeriesPreview preview = build_series_preview(*first, *last, count, view, member_cache_);
    preview_canvas->set_vertical_offset(offset_);
    preview_canvas->set_display_list(std::move(preview.list));
}

void TwoProfilesSeriesDialog::_on_preview_mousewheel(int delta) {
    // Only the sign of delta counts: any wheel turn moves exactly one kScrollUnit, upward for
    // positive values.
    if (delta == 0) {
        return;
    }
    _scroll_preview_to(offset_ + (delta > 0 ? -kScrollUnit : kScrollUnit));
}

// The offset is clamped to [0, scroll_height_ minus canvas height]. A target equal to the current
// offset, for example the wheel at the top, returns without redrawing.
void TwoProfilesSeriesDialog::_scroll_preview_to(double offset) {
    const double max_offset = std::max(scroll_height_ - preview_canvas->height(), 0.0);
    offset = std::clamp(offset, 0.0, max_offset);
    if (offset == offset_) {
        return;
    }
    offset_ = offset;
    _refresh_preview();
}

void TwoProfilesSeriesDialog::_sync_scrollbar() {
    // A scrollbar counts in int; a drawing taller than that is mapped onto the bar's range.
    const double max_offset = std::max(scroll_height_ - preview_canvas->height(), 0.0);
    // With scroll_height_ 3000 and a 500-pixel canvas, max_offset is 2500 and bar_max is 2500, so
    // offset_ 1250 gives value 1250. Larger drawings are capped at INT_MAX and the value is scaled
    // to fit.
    const int bar_max = static_cast<int>(std::ceil(std::min(max_offset, static_cast<double>(INT_MAX))));
    const int value = bar_max == 0 ? 0 : static_cast<int>(std::llround(offset_ / max_offset * bar_max));
    // Blocks valueChanged while the range and value are set, so syncing does not call
    // _scroll_preview_to and refresh again.
    const QSignalBlocker quiet(preview_scrollbar);
    preview_scrollbar->setRange(0, bar_max);
    // The page step is one canvas height, at least 1 even for a zero-height canvas.
    preview_scrollbar->setPageStep(std::max(preview_canvas->height(), 1));
    preview_scrollbar->setValue(value);
}

void TwoProfilesSeriesDialog::_on_generate() {
    const std::string first_name = trimmed_text(first_combo->currentText());
    const std::string last_name = trimmed_text(last_combo->currentText());
    // An empty name means a combo still has no selection.
    if (first_name.empty() || last_name.empty()) {
        ui_.warning(this, "Brak danych", "Wybierz pierwszy i ostatni profil.");
        return;
    }
    const auto first_id = id_by_name.find(first_name);
    const auto last_id = id_by_name.find(last_name);
    // A name that is listed but absent from id_by_name (a profile without an id) is refused here
    // as an error.
    if (first_id == id_by_name.end() || last_id == id_by_name.end()) {
        ui_.error(this, "Blad", "Nieprawidlowy wybor profili.");
        return;
    }
    // The count is read with parse_integer on trimmed text; the chords go through read_chord,
    // which accepts commas.
    const auto count = parse_integer(trim_ascii(count_field->text().toStdString()));
    const auto first_chord = read_chord(first_chord_field);
    const auto last_chord = read_chord(last_chord_field);
    if (!count || !first_chord || !last_chord) {
        ui_.warning(this, "Bledne dane", kInvalidNumbers);
        return;
    }
    // A count below 2 is refused; no upper limit is checked.
    if (*count < 2) {
        ui_.warning(this, "Bledne dane", "Liczba profili musi byc co najmniej 2.");
        return;
    }
    // Zero and negative chords are refused; either chord may be the larger one.
    if (*first_chord <= 0.0 || *last_chord <= 0.0) {
        ui_.warning(this, "Bledne dane", "Cieciwy musza byc wieksze od 0.");
        return;
    }
    // `result` holds the profiles' ids, not their names.
    result = TwoProfilesSeriesChoice{first_id->second, last_id->second, *count, *first_chord, *last_chord};
    accept();
}

} // namespace velmora
