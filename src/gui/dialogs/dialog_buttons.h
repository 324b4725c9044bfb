#pragma once
// The pieces every series and sheet dialog builds its form from: labels, the note under the
// form and the row of buttons.

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "rib_settings.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace velmora {

// The buttons at the right of one row, 10 px below the form and 8 px apart.
QHBoxLayout *right_aligned_buttons(std::initializer_list<QPushButton *> buttons);

// The form at the left of the dialog and the preview at its right, sharing its width 2:3 and
// taking its whole height.
void place_form_beside_preview(QDialog *dialog, QWidget *form, QWidget *preview);

// A field's label at the left of its row.
QLabel *form_label(const char *text);

// A wrapped grey line that explains the form (calibration, rib features).
QLabel *note_line(const std::string &text);

// The note followed by a line naming the rib's features, when any are on.
std::string with_rib_features_line(std::string note, const RibFeatures &rib_features);

// "Generuj" and "Anuluj" on the grid's row `row`, spanning both columns, with the rows below
// taking the spare height. "Generuj" calls `on_generate`; "Anuluj" rejects the dialog.
void add_generate_and_cancel(QDialog *dialog, QGridLayout *grid, int row, QPushButton *&generate_button,
                             QPushButton *&cancel_button, std::function<void()> on_generate);

} // namespace velmora
