#include "gui/dialogs/dialog_buttons.h"

namespace velmora {

QHBoxLayout *right_aligned_buttons(std::initializer_list<QPushButton *> buttons) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 10, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    for (QPushButton *button : buttons) {
        row->addWidget(button);
    }
    return row;
}

} // namespace velmora
