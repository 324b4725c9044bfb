#pragma once
// The dialog that lays a series out on sheets before it is written: the sheet's size (or the
// paper), the gap between parts and whether ribs may be turned over, with a preview of the
// sheets and their count that follows every change. It ends with the choice in `result`
// ("Generuj" with values that lay the series out) or without one ("Anuluj", the close button).

#include "compact_pdf_export.h"
#include "gui/canvas/sheet_preview.h"
#include "sheet_layout.h"

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class DisplayListCanvas;
class UserInteraction;

// What the sheets are for: files for a laser (SVG) or a CNC (DXF), or compact PDF pages.
enum class SheetTarget { Svg, Dxf, CompactPdf };

struct SheetDialogChoice {
    SheetLayoutOptions sheet; // SVG and DXF
    CompactPdfOptions paper;  // compact PDF
};

class SheetLayoutDialog : public QDialog {
    Q_OBJECT
public:
    // A series this long is laid out again only when a field is left, not at every key.
    static constexpr std::size_t kLiveLayoutMembers = 500;

    // `variants` are drawn as given (for the compact PDF: at the calibrated chords, with the
    // typed chords in `display_chords_mm`); `scale_factor` is only shown.
    SheetLayoutDialog(QWidget *parent, UserInteraction &ui, SheetTarget target,
                      std::vector<TemplateVariant> variants,
                      std::optional<std::vector<double>> display_chords_mm, RibFeatures rib_features,
                      double scale_factor);

    std::optional<SheetDialogChoice> result;
    // The layout of the values shown, when they make one.
    std::optional<SheetLayout> layout;

    QLineEdit *width_field = nullptr;  // SVG, DXF
    QLineEdit *length_field = nullptr; // SVG, DXF
    QComboBox *paper_combo = nullptr;  // compact PDF
    QLineEdit *gap_field = nullptr;
    QCheckBox *rotation_check = nullptr;
    QLabel *count_label = nullptr; // "Arkusze: 2", or why the values make no layout
    QLabel *note_label = nullptr;  // calibration and rib features
    DisplayListCanvas *preview_canvas = nullptr;
    QPushButton *generate_button = nullptr;
    QPushButton *cancel_button = nullptr;

    void _on_settings_changed();
    void _draw_preview();
    void _on_generate();

private:
    void _build_ui(const RibFeatures &rib_features, double scale_factor);
    QWidget *_build_form(const RibFeatures &rib_features, double scale_factor);
    // The values of the fields, or nothing when a number does not read.
    std::optional<SheetDialogChoice> _read_choice() const;
    // Throws SheetLayoutError.
    SheetLayout _lay_out(const SheetDialogChoice &choice) const;
    bool paper() const { return target_ == SheetTarget::CompactPdf; }

    UserInteraction &ui_;
    SheetTarget target_;
    std::vector<TemplateVariant> variants_;
    std::optional<std::vector<double>> display_chords_mm_;
    RibFeatures rib_features_;
};

} // namespace velmora
