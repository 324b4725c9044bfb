#pragma once
// The row of buttons under a form, as every series and sheet dialog shows it.

#include <QHBoxLayout>
#include <QPushButton>

#include <initializer_list>

namespace velmora {

// The buttons at the right of one row, 10 px below the form and 8 px apart.
QHBoxLayout *right_aligned_buttons(std::initializer_list<QPushButton *> buttons);

} // namespace velmora
