#pragma once
// The prompt for a decimal or a whole number with a minimum. A value that cannot be read, or
// one below the minimum, is refused with a notice inside the dialog, and the dialog stays open
// until the user gives an accepted value or cancels.

#include <QDialog>
#include <optional>
#include <string>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace velmora {

class NumberPromptDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Decimal, Integer };

    // `minimum` is compared as a double for a decimal and as a whole number for an integer.
    NumberPromptDialog(QWidget *parent, const std::string &title, const std::string &prompt, Kind kind,
                       double decimal_minimum, long long integer_minimum);

    // The accepted value; empty until the dialog was accepted.
    std::optional<double> decimal_value() const { return decimal_value_; }
    std::optional<long long> integer_value() const { return integer_value_; }

    QLineEdit *field = nullptr;
    QLabel *notice_label = nullptr;
    QDialogButtonBox *buttons = nullptr;

    void accept() override;

private:
    // The notice for a refused text, or nothing when the text is accepted (and then stored).
    std::optional<std::string> take_value(const std::string &text);

    Kind kind_;
    double decimal_minimum_;
    long long integer_minimum_;
    std::optional<double> decimal_value_;
    std::optional<long long> integer_value_;
};

// The shortest text that reads back as the value, with a point as decimal sign ("0.5", "150").
std::string shortest_number_text(double value);

} // namespace velmora
