/*
 * Implements UserInteraction on Qt: message boxes forced to plain text, QInputDialog and the
 * program's NumberPromptDialog for prompts, QFileDialog for opening and saving, and a per-platform
 * launcher for opening a file. The file dialogs share one optional RecentFolders object, created
 * only when the constructor gets a file path: each dialog starts in the folder stored for its file
 * kind, and after a choice stores the chosen file's folder under that kind. open_with_default_app
 * either calls QDesktopServices directly (empty launcher) or starts the launcher as a parentless
 * QProcess. That process's signal handlers report failures and keep a shared count of running
 * launchers.
 */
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
#include <iostream>
#include <stdexcept>

namespace velmora {

namespace {

QString qt_text(const std::string &text) {
    return QString::fromStdString(text);
}

// A message box whose text is shown as typed: a profile or file name that looks like markup
// ("<b>", "&amp;") must not be rendered as rich text.
int run_message_box(QWidget *parent, QMessageBox::Icon icon, const std::string &title,
                    const std::string &text, QMessageBox::StandardButtons buttons,
                    QMessageBox::StandardButton default_button) {
    QMessageBox box(icon, qt_text(title), qt_text(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(default_button);
    // exec blocks until the box closes and returns the StandardButton that was pressed, which
    // ask_yes_no compares with Yes.
    return box.exec();
}

} // namespace

// Windows paths go through wide strings. Elsewhere the native bytes pass through
// QFile::decodeName, and qstring_to_path reverses this with encodeName, so a name in the local
// file name encoding survives the round trip.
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
        // For example, label "PDF" and pattern "*.pdf" give "PDF (*.pdf)".
        filters << qt_text(type.label + " (" + type.pattern + ")");
    }
    return filters;
}

std::filesystem::path with_default_extension(std::filesystem::path path, const std::string &extension) {
    // Only the file name is tested, so a dot in a folder name does not count. "out/plik" with
    // ".pdf" gives "out/plik.pdf", while "plik.txt" stays as it is. An empty extension leaves
    // every path unchanged.
    if (!extension.empty() && !path.filename().has_extension()) {
        path += extension;
    }
    return path;
}

QString default_app_launcher() {
#if defined(_WIN32)
    // The empty text sends open_with_default_app into its QDesktopServices branch.
    return {};
#elif defined(__APPLE__)
    return QStringLiteral("open");
#else
    return QStringLiteral("xdg-open");
#endif
}

std::string launcher_failure_text(const QString &launcher, int exit_code, const QString &file) {
    std::string reason;
    // Codes 2, 3 and 4 get a specific Polish reason. Any other code names the launcher and the
    // code: 1 from xdg-open gives "Program xdg-open zakonczyl sie kodem 1.". The file line is
    // appended in every case.
    switch (exit_code) {
    case 2:
        reason = "Plik nie istnieje.";
        break;
    case 3:
        reason = "Nie znaleziono programu, ktory otwiera pliki tego rodzaju.";
        break;
    case 4:
        reason = "Program, ktory otwiera pliki tego rodzaju, zglosil blad.";
        break;
    default:
        reason =
            "Program " + launcher.toStdString() + " zakonczyl sie kodem " + std::to_string(exit_code) + ".";
        break;
    }
    return reason + "\nPlik: " + file.toStdString();
}

QtUserInteraction::QtUserInteraction(const std::filesystem::path &recent_folders_file) {
    // With an empty path recent_folders_ stays null, and then _start_folder and _remember_folder
    // both do nothing.
    if (!recent_folders_file.empty()) {
        recent_folders_ = std::make_unique<RecentFolders>(recent_folders_file);
    }
}

QString QtUserInteraction::_start_folder(const std::string &kind) const {
    if (!recent_folders_ || kind.empty()) {
        // An empty folder lets the file dialog choose its own start.
        return {};
    }
    const auto folder = recent_folders_->folder_for(kind);
    return folder ? path_to_qstring(*folder) : QString();
}

void QtUserInteraction::_remember_folder(const std::string &kind, const std::filesystem::path &chosen_file) {
    if (!recent_folders_ || kind.empty()) {
        return;
    }
    // The user's file is written or read already; a settings file that cannot be written only
    // means that the next dialog starts elsewhere.
    try {
        // The folder of the chosen file is stored, not the file itself.
        recent_folders_->remember(kind, chosen_file.parent_path());
    } catch (const std::exception &failure) {
        std::cerr << failure.what() << std::endl;
    }
}

void QtUserInteraction::show_message(QWidget *parent, MessageKind kind, const std::string &title,
                                     const std::string &text) {
    switch (kind) {
    case MessageKind::Information:
        run_message_box(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
        break;
    case MessageKind::Warning:
        run_message_box(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
        break;
    case MessageKind::Error:
        run_message_box(parent, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
        break;
    case MessageKind::Question:
        // The question is shown with Yes and No, but its answer is dropped here; callers that need
        // it call ask_yes_no.
        ask_yes_no(parent, title, text);
        break;
    }
}

bool QtUserInteraction::ask_yes_no(QWidget *parent, const std::string &title, const std::string &text,
                                   DefaultAnswer default_answer) {
    const auto default_button = default_answer == DefaultAnswer::Yes ? QMessageBox::Yes : QMessageBox::No;
    return run_message_box(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                           default_button) == QMessageBox::Yes;
}

std::optional<std::string> QtUserInteraction::ask_text(QWidget *parent, const std::string &title,
                                                       const std::string &prompt,
                                                       const std::string &initial_value) {
    bool accepted = false;
    const QString answer = QInputDialog::getText(parent, qt_text(title), qt_text(prompt), QLineEdit::Normal,
                                                 qt_text(initial_value), &accepted);
    // Only a cancel gives nothing. An accepted empty field gives an empty string.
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
    // The kind comes from the first filter's pattern only, so a dialog with several types keeps
    // one folder under the first. With no types the kind is empty, which turns folder memory off.
    const std::string kind =
        options.types.empty() ? std::string() : file_kind_of(options.types.front().pattern);
    const QString chosen =
        QFileDialog::getOpenFileName(parent, qt_text(options.title), _start_folder(kind),
                                     file_dialog_filters(options.types).join(QStringLiteral(";;")));
    // getOpenFileName returns an empty text when cancelled.
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    const std::filesystem::path path = qstring_to_path(chosen);
    _remember_folder(kind, path);
    return path;
}

std::optional<std::filesystem::path> QtUserInteraction::ask_save_file(QWidget *parent,
                                                                      const SaveDialogOptions &options) {
    QFileDialog dialog(parent, qt_text(options.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(file_dialog_filters(options.types));
    // QFileDialog wants the suffix without its dot, so ".pdf" becomes "pdf".
    QString suffix = qt_text(options.default_extension);
    if (suffix.startsWith(QLatin1Char('.'))) {
        suffix.remove(0, 1);
    }
    dialog.setDefaultSuffix(suffix);
    const std::string kind = file_kind_of(options.default_extension);
    // The directory is set only when one is known; otherwise Qt's own start folder stays.
    if (const QString folder = _start_folder(kind); !folder.isEmpty()) {
        dialog.setDirectory(folder);
    }
    dialog.selectFile(qt_text(options.initial_file));
    // exec and a non-empty selection are both checked before selectedFiles is indexed.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString chosen = dialog.selectedFiles().constFirst();
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    // Native dialogs do not all honour the default suffix; add it here as well.
    std::filesystem::path path = with_default_extension(qstring_to_path(chosen), options.default_extension);
    _remember_folder(kind, path);
    return path;
}

void QtUserInteraction::open_with_default_app(const std::filesystem::path &path,
                                              OpenFailureReport report_failure) {
    const QString file = path_to_qstring(path);
    const QString launcher = default_app_launcher();
    if (launcher.isEmpty()) {
        // The shell's default action, as a double-click in the file manager; returns at once.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file))) {
            report_failure("System nie potrafi otworzyc pliku.\nPlik: " + file.toStdString());
        }
        return;
    }
    // Some launchers run the viewer in the foreground and end only when it is closed, so the
    // window never waits for them: the launcher's end is reported by the event loop. It has no
    // parent, so that closing the program does not kill it together with a viewer it started.
    // The path travels as one argument, never through a shell, whatever characters it holds.
    auto *process = new QProcess;
    // The launcher's output and errors go to this program's own standard output and error.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // The handlers capture a copy of the shared counter, so they can still decrement it after this
    // object is gone. The counter goes up before start, and each launcher brings it down exactly
    // once: in the FailedToStart branch, or in finished.
    const auto running = launchers_running_;
    ++*running;
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, running, launcher, file, report_failure](QProcess::ProcessError error) {
                         // Other errors, such as a crash, are followed by finished, which handles
                         // the count. Counting them here too would decrement twice.
                         if (error != QProcess::FailedToStart) {
                             return;
                         }
                         --*running;
                         report_failure("Nie mozna uruchomic programu " + launcher.toStdString() + ": " +
                                        process->errorString().toStdString() +
                                        "\nPlik: " + file.toStdString());
                         // deleteLater, because the process is still emitting the signal whose
                         // handler this is.
                         process->deleteLater();
                     });
    QObject::connect(
        process, &QProcess::finished, process,
        [process, running, launcher, file, report_failure](int exit_code, QProcess::ExitStatus status) {
            --*running;
            // A crash exit or exit code 0 reports nothing; only a nonzero normal exit is turned
            // into a reason.
            if (status == QProcess::NormalExit && exit_code != 0) {
                report_failure(launcher_failure_text(launcher, exit_code, file));
            }
            process->deleteLater();
        });
    // The file goes as a single argument in the list, with no shell in between.
    process->start(launcher, {file});
}

int QtUserInteraction::run_modal(QDialog &dialog) {
    return dialog.exec();
}

} // namespace velmora
