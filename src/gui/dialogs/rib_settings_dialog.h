#pragma once
// The rib settings: sheeting on each face over a range of the chord, the leading- and
// trailing-edge stock, and the spars with their notches, with a live preview of the rib on the
// profile selected in the main window at a chord typed here, and warnings as the user types.
// It ends with the features in `result` ("Zapisz" with values that read) or without ("Anuluj",
// the close button).

#include "geometry/rib.h"
#include "models.h"

#include <QDialog>
#include <optional>
#include <string>
#include <variant>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velmora {

class DisplayListCanvas;
class UserInteraction;

class RibSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // The spar table's columns.
    enum SparColumn { kPositionColumn, kWidthColumn, kDepthColumn, kFaceColumn };

    RibSettingsDialog(QWidget *parent, UserInteraction &ui, const RibFeatures &features,
                      std::optional<AirfoilProfile> profile);

    std::optional<RibFeatures> result;

    struct SheetingFields {
        QLineEdit *thickness = nullptr; // mm; empty: none
        QLineEdit *from = nullptr;      // % of the chord
        QLineEdit *to = nullptr;
    };
    SheetingFields top_fields;
    SheetingFields bottom_fields;
    QLineEdit *le_stock_field = nullptr; // mm; empty: none
    QLineEdit *te_stock_field = nullptr;
    QTableWidget *spar_table = nullptr; // position ("25%" or mm), width, depth, face
    QPushButton *add_spar_button = nullptr;
    QPushButton *remove_spar_button = nullptr;
    QLineEdit *chord_field = nullptr; // the preview's chord in mm
    DisplayListCanvas *preview_canvas = nullptr;
    QLabel *warning_label = nullptr;
    QPushButton *save_button = nullptr;
    QPushButton *clear_button = nullptr;
    QPushButton *cancel_button = nullptr;

    // What the fields say: the features, or the Polish message why they cannot be used.
    std::variant<RibFeatures, std::string> _read_features() const;
    // Redraws the preview and shows the warnings for what is typed now.
    void _refresh();
    void _add_spar_row(const RibSpar &spar);
    void _remove_spar_row();
    void _clear();
    void _on_save();

private:
    void _build_ui();
    QWidget *_build_form();
    QWidget *_build_preview_panel();
    void _fill(const RibFeatures &features);

    UserInteraction &ui_;
    std::optional<AirfoilProfile> profile_;
};

} // namespace velmora
