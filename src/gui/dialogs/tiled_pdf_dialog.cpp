/*
 * Drives the multi-page PDF template dialog. The constructor builds the paper combo, the overlap
 * field and the labels beside a preview canvas. _on_settings_changed reads the options and calls
 * lay_out_tiled_pages with the typed chords; it then reports the page count, or the
 * PdfGenerationError text in red, and redraws. For a series, the preview shows the member with the
 * most tiles, and its first page number is the sum of the tiles of all earlier members.
 * _on_generate lays out again and only then fills `result` and accepts.
 */
#include "gui/dialogs/tiled_pdf_dialog.h"

#include "gui/canvas/display_list_canvas.h"
#include "gui/dialogs/dialog_buttons.h"
#include "gui/user_interaction.h"
#include "rib_settings.h"
#include "text/numbers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace velmora {

namespace {

// Shared by the status label and the warning box so both show the same text.
constexpr const char *kUnreadableOverlap = "Podaj zakladke jako liczbe milimetrow, od 0 do 50.";

std::string note_text(const RibFeatures &rib_features, double scale_factor) {
    const std::string note =
        "Wspolczynnik kalibracji wydruku " + format_fixed(scale_factor, 6) +
        " jest zastosowany jak w innych szablonach PDF. Margines 10 mm; sasiednie strony "
        "zachodza na siebie o zakladke, oznaczona krzyzykami i linia przerywana.";
    return with_rib_features_line(note, rib_features);
}

// Only a count of 1 gives "strona"; any other count, for example 0 or 3, gives "stron".
std::string pages_word(std::size_t pages) {
    return pages == 1 ? "strona" : "stron";
}

} // namespace

// The members are moved in before _build_form, which reads variants_ and rib_features_.
TiledPdfDialog::TiledPdfDialog(QWidget *parent, UserInteraction &ui, std::vector<TemplateVariant> variants,
                               std::vector<double> display_chords_mm, RibFeatures rib_features,
                               double scale_factor)
    : QDialog(parent), ui_(ui), variants_(std::move(variants)),
      display_chords_mm_(std::move(display_chords_mm)), rib_features_(std::move(rib_features)) {
    setWindowTitle(QStringLiteral("Szablon PDF na wielu stronach"));
    setModal(true);
    resize(900, 420);
    preview_canvas = new DisplayListCanvas;
    preview_canvas->setMinimumSize(10, 10);
    preview_canvas->on_resize = [this](int, int) { _draw_preview(); };
    place_form_beside_preview(this, _build_form(scale_factor), preview_canvas);
    // Runs after the form exists, so the first count, member label and preview appear for the
    // default paper and overlap.
    _on_settings_changed();
}

QWidget *TiledPdfDialog::_build_form(double scale_factor) {
    auto *form = new QWidget;
    auto *grid = new QGridLayout(form);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    int row = 0;
    paper_combo = new QComboBox;
    for (const PaperSize &size : paper_sizes()) {
        paper_combo->addItem(QString::fromUtf8(size.name));
    }
    connect(paper_combo, &QComboBox::currentIndexChanged, this, [this] { _on_settings_changed(); });
    grid->addWidget(form_label("Papier"), row, 0);
    grid->addWidget(paper_combo, row++, 1);
    // The default overlap text comes from kDefaultTileOverlapMm, passed through format_trimmed
    // with 2 digits.
    overlap_field = new QLineEdit(QString::fromStdString(format_trimmed(kDefaultTileOverlapMm, 2)));
    // This threshold is 50 members, not the 500 of the sheet dialog; longer series are laid out
    // again only when the field is left.
    if (variants_.size() <= kLiveLayoutMembers) {
        connect(overlap_field, &QLineEdit::textChanged, this, [this] { _on_settings_changed(); });
    } else {
        connect(overlap_field, &QLineEdit::editingFinished, this, [this] { _on_settings_changed(); });
    }
    grid->addWidget(form_label("Zakladka (mm)"), row, 0);
    grid->addWidget(overlap_field, row++, 1);

    count_label = new QLabel;
    count_label->setWordWrap(true);
    grid->addWidget(count_label, row++, 0, 1, 2);
    preview_label = new QLabel;
    preview_label->setWordWrap(true);
    grid->addWidget(preview_label, row++, 0, 1, 2);
    note_label = note_line(note_text(rib_features_, scale_factor));
    grid->addWidget(note_label, row++, 0, 1, 2);

    add_generate_and_cancel(this, grid, row, generate_button, cancel_button, [this] { _on_generate(); });
    return form;
}

// Only finiteness is checked here. Any limit on the overlap is left to lay_out_tiled_pages, whose
// error text then appears in the count label.
std::optional<TiledPdfOptions> TiledPdfDialog::_read_options() const {
    const auto overlap = parse_typed_decimal(overlap_field->text().toStdString());
    if (!overlap || !std::isfinite(*overlap)) {
        return std::nullopt;
    }
    TiledPdfOptions options;
    options.paper = paper_combo->currentText().toStdString();
    options.overlap_mm = *overlap;
    options.rib_features = rib_features_;
    return options;
}

// Needs `layout` to hold a value. The scan starts at 1 with a strict >, so ties keep the earliest
// member; for example, tile counts 4, 6, 6 give index 1.
std::size_t TiledPdfDialog::_previewed_member() const {
    std::size_t shown = 0;
    for (std::size_t i = 1; i < layout->variants.size(); ++i) {
        if (layout->variants[i].tiles.size() > layout->variants[shown].tiles.size()) {
            shown = i;
        }
    }
    return shown;
}

void TiledPdfDialog::_on_settings_changed() {
    layout.reset();
    const auto options = _read_options();
    std::string status;
    if (!options) {
        status = kUnreadableOverlap;
    } else {
        try {
            layout = lay_out_tiled_pages(variants_, *options, display_chords_mm_);
            // page_count is the document's total across all members, not the pages of the
            // previewed one.
            status = "Strony: " + std::to_string(layout->page_count);
        } catch (const PdfGenerationError &error) {
            status = error.what();
        }
    }
    count_label->setText(QString::fromStdString(status));
    count_label->setStyleSheet(layout ? QStringLiteral("font-weight: bold;")
                                      : QStringLiteral("color: #b91c1c;"));
    std::string shown;
    // With a single member there is no choice to name, so the label is left empty.
    if (layout && layout->variants.size() > 1) {
        const TiledVariant &grid = layout->variants[_previewed_member()];
        // variant_index is zero-based and shown one-based: index 2 with 4 tiles reads "profil #3
        // (4 stron)".
        shown = "Podglad: profil #" + std::to_string(grid.variant_index + 1) + " (" +
                std::to_string(grid.tiles.size()) + " " + pages_word(grid.tiles.size()) + ").";
    }
    preview_label->setText(QString::fromStdString(shown));
    _draw_preview();
}

void TiledPdfDialog::_draw_preview() {
    if (!layout) {
        preview_canvas->clear();
        return;
    }
    const std::size_t shown = _previewed_member();
    // Pages are numbered from 1 in member order. If the shown member follows members with 2 and 3
    // tiles, its first page is 1 + 2 + 3 = 6.
    std::size_t first_page = 1;
    for (std::size_t i = 0; i < shown; ++i) {
        first_page += layout->variants[i].tiles.size();
    }
    preview_canvas->set_display_list(draw_tile_preview(layout->variants[shown], first_page,
                                                       preview_canvas->width(), preview_canvas->height()));
}

void TiledPdfDialog::_on_generate() {
    const auto options = _read_options();
    if (!options) {
        ui_.warning(this, "Bledne dane", kUnreadableOverlap);
        return;
    }
    try {
        // The layout is repeated so that `result` matches values that make a document now; on an
        // error the dialog stays open and `result` stays empty.
        layout = lay_out_tiled_pages(variants_, *options, display_chords_mm_);
    } catch (const PdfGenerationError &error) {
        ui_.error(this, "Blad PDF", error.what());
        return;
    }
    result = options;
    accept();
}

} // namespace velmora
