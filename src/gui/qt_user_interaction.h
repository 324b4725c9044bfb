#pragma once
// The program's UserInteraction: Qt's standard message boxes and file dialogs, our own number
// prompt, and the desktop's launcher for opening a generated file.

#include "gui/user_interaction.h"

#include <QString>
#include <QStringList>

namespace velmora {

class QtUserInteraction : public UserInteraction {
public:
    void show_message(QWidget *parent, MessageKind kind, const std::string &title,
                      const std::string &text) override;
    bool ask_yes_no(QWidget *parent, const std::string &title, const std::string &text) override;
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
    void open_with_default_app(const std::filesystem::path &path) override;
    int run_modal(QDialog &dialog) override;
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

} // namespace velmora
