#pragma once
// The dialog that makes a NACA 4- or 5-digit section from its designation: the designation, the
// points per surface, their spacing, the trailing edge and the name, with a live preview of the
// outline as the library will keep it, its measured thickness and camber and, beside them, the
// figures the designation stands for. It fills the same NacaOptions as the command line.
//
// The dialog does not touch the store itself: "Zapisz" hands the name and the surfaces to
// `store_entered`, and the dialog closes only when that reports the profile stored; a refused save
// (a taken name, a library that cannot be written) leaves it open with everything typed.

#include "geometry/naca.h"
#include "models.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class DisplayListCanvas;
class UserInteraction;

class NacaProfileDialog : public QDialog {
    Q_OBJECT
public:
    NacaProfileDialog(QWidget *parent, UserInteraction &ui);

    // Stores what the user saves while the dialog is still open. True: stored, `result` is set
    // and the dialog closes. False: the handler has told the user why, over the dialog, which
    // stays open with everything typed. It must not throw. Without a handler the dialog closes
    // with its result.
    std::function<bool(const AirfoilProfile &)> store_entered;

    // The stored profile's name and surfaces (as the equations give them, before the store
    // normalises them); empty unless the dialog closed by a successful save.
    std::optional<AirfoilProfile> result;

    QLineEdit *designation_field = nullptr;
    QLabel *designation_error_label = nullptr;
    QLineEdit *points_field = nullptr;
    QLabel *points_error_label = nullptr;
    QComboBox *spacing_combo = nullptr;
    QComboBox *trailing_edge_combo = nullptr;
    QLineEdit *name_field = nullptr;
    DisplayListCanvas *preview_canvas = nullptr;
    QLabel *metrics_label = nullptr;
    QLabel *designation_figures_label = nullptr;
    QPushButton *save_button = nullptr;
    QPushButton *cancel_button = nullptr;

    // The options as the fields hold them; the points count is 0 when its text is no number.
    NacaOptions _options_from_fields() const;
    // Makes the profile anew from the fields and shows it, or shows why it cannot be made.
    void _on_options_changed();
    void _on_save();

private:
    void _build_ui();
    void _redraw_preview();

    UserInteraction &ui_;
    // The profile the fields make now, and the same normalised as the library will keep it.
    std::optional<NacaProfile> profile_;
    AirfoilProfile stored_form_;
    // The name the options proposed last: the name field follows the options while it holds it.
    QString proposed_name_;
};

} // namespace velmora
