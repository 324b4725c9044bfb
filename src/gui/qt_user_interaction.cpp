#include "gui/qt_user_interaction.h"

#include "gui/dialogs/number_prompt_dialog.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>
#include <stdexcept>

namespace velmora {

namespace {

QString qt_text(const std::string &text) {
    return QString::fromStdString(text);
}

} // namespace

QString path_to_qstring(const std::filesystem::path &path) {
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}

std::filesystem::path qstring_to_path(const QString &text) {
#ifdef _WIN32
    return std::filesystem::path(text.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(text).toStdString());
#endif
}

QStringList file_dialog_filters(const std::vector<FileTypeFilter> &types) {
    QStringList filters;
    for (const FileTypeFilter &type : types) {
        filters << qt_text(type.label + " (" + type.pattern + ")");
    }
    return filters;
}

std::filesystem::path with_default_extension(std::filesystem::path path, const std::string &extension) {
    if (!extension.empty() && !path.filename().has_extension()) {
        path += extension;
    }
    return path;
}

QString default_app_launcher() {
#if defined(_WIN32)
    return {};
#elif defined(__APPLE__)
    return QStringLiteral("open");
#else
    return QStringLiteral("xdg-open");
#endif
}

void QtUserInteraction::show_message(QWidget *parent, MessageKind kind, const std::string &title,
                                     const std::string &text) {
    switch (kind) {
    case MessageKind::Information:
        QMessageBox::information(parent, qt_text(title), qt_text(text));
        break;
    case MessageKind::Warning:
        QMessageBox::warning(parent, qt_text(title), qt_text(text));
        break;
    case MessageKind::Error:
        QMessageBox::critical(parent, qt_text(title), qt_text(text));
        break;
    case MessageKind::Question:
        ask_yes_no(parent, title, text);
        break;
    }
}

bool QtUserInteraction::ask_yes_no(QWidget *parent, const std::string &title, const std::string &text) {
    return QMessageBox::question(parent, qt_text(title), qt_text(text), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

std::optional<std::string> QtUserInteraction::ask_text(QWidget *parent, const std::string &title,
                                                       const std::string &prompt,
                                                       const std::string &initial_value) {
    bool accepted = false;
    const QString answer = QInputDialog::getText(parent, qt_text(title), qt_text(prompt), QLineEdit::Normal,
                                                 qt_text(initial_value), &accepted);
    if (!accepted) {
        return std::nullopt;
    }
    return answer.toStdString();
}

std::optional<double> QtUserInteraction::ask_decimal(QWidget *parent, const std::string &title,
                                                     const std::string &prompt, double minimum) {
    NumberPromptDialog dialog(parent, title, prompt, NumberPromptDialog::Kind::Decimal, minimum, 0);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.decimal_value();
}

std::optional<long long> QtUserInteraction::ask_integer(QWidget *parent, const std::string &title,
                                                        const std::string &prompt, long long minimum) {
    NumberPromptDialog dialog(parent, title, prompt, NumberPromptDialog::Kind::Integer, 0.0, minimum);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.integer_value();
}

std::optional<std::filesystem::path> QtUserInteraction::ask_open_file(QWidget *parent,
                                                                      const OpenDialogOptions &options) {
    const QString chosen =
        QFileDialog::getOpenFileName(parent, qt_text(options.title), QString(),
                                     file_dialog_filters(options.types).join(QStringLiteral(";;")));
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return qstring_to_path(chosen);
}

std::optional<std::filesystem::path> QtUserInteraction::ask_save_file(QWidget *parent,
                                                                      const SaveDialogOptions &options) {
    QFileDialog dialog(parent, qt_text(options.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(file_dialog_filters(options.types));
    QString suffix = qt_text(options.default_extension);
    if (suffix.startsWith(QLatin1Char('.'))) {
        suffix.remove(0, 1);
    }
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(qt_text(options.initial_file));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString chosen = dialog.selectedFiles().constFirst();
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    // Native dialogs do not all honour the default suffix; add it here as well.
    return with_default_extension(qstring_to_path(chosen), options.default_extension);
}

void QtUserInteraction::open_with_default_app(const std::filesystem::path &path) {
    const QString launcher = default_app_launcher();
    if (launcher.isEmpty()) {
        // The shell's default action, as a double-click in the file manager; returns at once.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path_to_qstring(path)))) {
            throw std::runtime_error("System nie potrafi otworzyc pliku " +
                                     path_to_qstring(path).toStdString());
        }
        return;
    }
    // The path travels as one argument, never through a shell, whatever characters it holds.
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(launcher, {path_to_qstring(path)});
    if (!process.waitForStarted(-1)) {
        throw std::runtime_error("Nie mozna uruchomic programu " + launcher.toStdString() + ": " +
                                 process.errorString().toStdString());
    }
    // Its exit status says nothing reliable about the viewer, so it is not looked at.
    process.waitForFinished(-1);
}

int QtUserInteraction::run_modal(QDialog &dialog) {
    return dialog.exec();
}

} // namespace velmora
