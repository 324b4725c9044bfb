#pragma once
// The program's UserInteraction: Qt's standard message boxes and file dialogs, our own number
// prompt, and the desktop's launcher for opening a generated file.

#include "gui/user_interaction.h"
#include "recent_folders.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace velmora {

class QtUserInteraction : public UserInteraction {
public:
    // Without a file, file dialogs start where Qt chooses; with one, each kind of file (by its
    // extension) starts in the folder last used for it, kept in that file.
    explicit QtUserInteraction(const std::filesystem::path &recent_folders_file = {});

    void show_message(QWidget *parent, MessageKind kind, const std::string &title,
                      const std::string &text) override;
    bool ask_yes_no(QWidget *parent, const std::string &title, const std::string &text,
                    DefaultAnswer default_answer = DefaultAnswer::Yes) override;
    std::optional<std::string> ask_text(QWidget *parent, const std::string &title, const std::string &prompt,
                                        const std::string &initial_value) override;
    std::optional<double> ask_decimal(QWidget *parent, const std::string &title, const std::string &prompt,
                                      double minimum) override;
    std::optional<long long> ask_integer(QWidget *parent, const std::string &title, const std::string &prompt,
                                         long long minimum) override;
    std::optional<std::filesystem::path> ask_open_file(QWidget *parent,
                                                       const OpenDialogOptions &options) override;
    std::optional<std::filesystem::path> ask_save_file(QWidget *parent,
                                                       const SaveDialogOptions &options) override;
    void open_with_default_app(const std::filesystem::path &path, OpenFailureReport report_failure) override;
    int run_modal(QDialog &dialog) override;

    // Launchers started by open_with_default_app that have not ended yet.
    int launchers_running() const { return *launchers_running_; }

private:
    QString _start_folder(const std::string &kind) const;
    void _remember_folder(const std::string &kind, const std::filesystem::path &chosen_file);

    std::unique_ptr<RecentFolders> recent_folders_;
    // Shared with each launcher's handlers, which may outlive this object.
    std::shared_ptr<int> launchers_running_ = std::make_shared<int>(0);
};

// Conversions between file paths and Qt's text, without loss on any platform.
QString path_to_qstring(const std::filesystem::path &path);
std::filesystem::path qstring_to_path(const QString &text);

// "PDF (*.pdf)", one entry per type, in the form QFileDialog takes.
QStringList file_dialog_filters(const std::vector<FileTypeFilter> &types);

// The path with `extension` (".pdf") added when its file name has no extension.
std::filesystem::path with_default_extension(std::filesystem::path path, const std::string &extension);

// The program that hands a file to the desktop's default application on this system, or an
// empty text where the system's shell is called directly (Windows).
QString default_app_launcher();

// Why the launcher did not open the file, from its exit code, naming the file.
std::string launcher_failure_text(const QString &launcher, int exit_code, const QString &file);

} // namespace velmora
