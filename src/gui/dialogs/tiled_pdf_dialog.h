#pragma once
// The dialog of a template over several pages: the paper and the overlap between neighbouring
// pages, with a preview of the page grid over the outline and the document's page count that
// follow every change. It ends with the options in `result` ("Generuj" with values that make a
// document) or without them ("Anuluj", the close button).

#include "gui/canvas/tile_preview.h"
#include "tiled_pdf_export.h"

#include <QDialog>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class DisplayListCanvas;
class UserInteraction;

class TiledPdfDialog : public QDialog {
    Q_OBJECT
public:
    // A series this long is laid out again only when the overlap field is left, not at every key.
    static constexpr std::size_t kLiveLayoutMembers = 50;

    // `variants` at the calibrated chords to draw, `display_chords_mm` the chords typed;
    // `scale_factor` is only shown.
    TiledPdfDialog(QWidget *parent, UserInteraction &ui, std::vector<TemplateVariant> variants,
                   std::vector<double> display_chords_mm, RibFeatures rib_features, double scale_factor);

    std::optional<TiledPdfOptions> result;
    // The layout of the values shown, when they make a document.
    std::optional<TiledLayout> layout;

    QComboBox *paper_combo = nullptr;
    QLineEdit *overlap_field = nullptr;
    QLabel *count_label = nullptr;   // "Strony: 3", or why the values make no document
    QLabel *preview_label = nullptr; // which member of a series the preview shows
    QLabel *note_label = nullptr;    // calibration and rib features
    DisplayListCanvas *preview_canvas = nullptr;
    QPushButton *generate_button = nullptr;
    QPushButton *cancel_button = nullptr;

    void _on_settings_changed();
    void _draw_preview();
    void _on_generate();

private:
    QWidget *_build_form(double scale_factor);
    // The options of the fields, or nothing when the overlap does not read as a number.
    std::optional<TiledPdfOptions> _read_options() const;
    // The member the preview shows: the one with the most pages (the first of them).
    std::size_t _previewed_member() const;

    UserInteraction &ui_;
    std::vector<TemplateVariant> variants_;
    std::vector<double> display_chords_mm_;
    RibFeatures rib_features_;
};

} // namespace velmora
