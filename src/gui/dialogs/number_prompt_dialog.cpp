/*
 * Builds the number prompt and decides, on each OK, whether the typed text is taken. `accept` is
 * overridden so that OK goes through `take_value` first. A refusal puts its notice in the red
 * label under the field, selects the text for retyping and leaves the dialog open. Only an
 * accepted text reaches `QDialog::accept`, after the value has been stored in `decimal_value_` or
 * `integer_value_`.
 */
#include "gui/dialogs/number_prompt_dialog.h"

#include "text/numbers.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>

namespace velmora {

// `std::to_chars` without a format writes the shortest text that reads back as the same double,
// and `result.ptr` marks where that text ends in the buffer.
std::string shortest_number_text(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

NumberPromptDialog::NumberPromptDialog(QWidget *parent, const std::string &title, const std::string &prompt,
                                       Kind kind, double decimal_minimum, long long integer_minimum)
    : QDialog(parent), kind_(kind), decimal_minimum_(decimal_minimum), integer_minimum_(integer_minimum) {
    setWindowTitle(QString::fromStdString(title));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *prompt_label = new QLabel(QString::fromStdString(prompt));
    prompt_label->setTextFormat(Qt::PlainText);
    layout->addWidget(prompt_label);
    field = new QLineEdit;
    layout->addWidget(field);
    notice_label = new QLabel;
    notice_label->setTextFormat(Qt::PlainText);
    notice_label->setStyleSheet(QStringLiteral("color: #b91c1c;"));
    notice_label->setVisible(false);
    layout->addWidget(notice_label);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &NumberPromptDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &NumberPromptDialog::reject);
    setMinimumWidth(320);
}

void NumberPromptDialog::accept() {
    // A returned notice means the text was refused, so the dialog shows why and does not close.
    if (const auto notice = take_value(field->text().toStdString())) {
        notice_label->setText(QString::fromStdString(*notice));
        notice_label->setVisible(true);
        field->setFocus();
        field->selectAll();
        return;
    }
    QDialog::accept();
}

std::optional<std::string> NumberPromptDialog::take_value(const std::string &text) {
    // A decimal is read by `parse_typed_decimal` from the untrimmed text, and `isfinite` also
    // refuses a parsed infinity or NaN, with the same notice as an unreadable text.
    if (kind_ == Kind::Decimal) {
        const auto value = parse_typed_decimal(text);
        if (!value || !std::isfinite(*value)) {
            return "Nieprawidlowa liczba. Wpisz liczbe, np. 150.5 lub 150,5.";
        }
        // The comparison is strict, so the minimum itself is accepted. With minimum 0.5, the text
        // 0.4 is refused and the notice shows the minimum as "0.5".
        if (*value < decimal_minimum_) {
            return "Wartosc nie moze byc mniejsza niz " + shortest_number_text(decimal_minimum_) + ".";
        }
        decimal_value_ = *value;
        return std::nullopt;
    }
    // Here the text is trimmed before `parse_integer`. With minimum 1, the text " 0 " is read as 0
    // and refused.
    const auto value = parse_integer(trim_ascii(text));
    if (!value) {
        return std::string("Nieprawidlowa liczba. Wpisz liczbe calkowita.");
    }
    if (*value < integer_minimum_) {
        return "Wartosc nie moze byc mniejsza niz " + std::to_string(integer_minimum_) + ".";
    }
    integer_value_ = *value;
    return std::nullopt;
}

} // namespace velmora
