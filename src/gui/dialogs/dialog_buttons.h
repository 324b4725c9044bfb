#pragma once
// The row of buttons under a form, as every series and sheet dialog shows it.

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <initializer_list>
#include <string>

namespace velmora {

// The buttons at the right of one row, 10 px below the form and 8 px apart.
QHBoxLayout *right_aligned_buttons(std::initializer_list<QPushButton *> buttons);

// A wrapped grey line that explains the form (calibration, rib features).
QLabel *note_line(const std::string &text);

// "Generuj" and "Anuluj" on the grid's row `row`, spanning both columns, with the rows below
// taking the spare height. "Generuj" calls `on_generate`; "Anuluj" rejects the dialog.
void add_generate_and_cancel(QDialog *dialog, QGridLayout *grid, int row, QPushButton *&generate_button,
                             QPushButton *&cancel_button, std::function<void()> on_generate);

} // namespace velmora
