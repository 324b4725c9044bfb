#pragma once
// Everything a command asks of the user or of the desktop goes through this interface: message
// boxes, yes/no questions, prompts, file dialogs, opening a file with its default application
// and running a modal dialog. The program uses QtUserInteraction; tests use a scripted one that
// records every message and answers from a queue, so commands run headless and deterministic.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;
class QDialog;

namespace velmora {

enum class MessageKind { Information, Warning, Error, Question };

// The button a yes/no question has in focus: "Nie" for questions whose yes destroys something.
enum class DefaultAnswer { Yes, No };

struct FileTypeFilter {
    std::string label;   // "PDF"
    std::string pattern; // "*.pdf"
};

struct OpenDialogOptions {
    std::string title;
    std::vector<FileTypeFilter> types;
};

struct SaveDialogOptions {
    std::string title;
    std::string default_extension; // ".pdf": added when the typed name has no extension
    std::string initial_file;      // "P1_150.0mm.pdf"
    std::vector<FileTypeFilter> types;
};

// Told why a file handed to the desktop did not open: a ready Polish text naming the file.
using OpenFailureReport = std::function<void(const std::string &reason)>;

class UserInteraction {
public:
    virtual ~UserInteraction() = default;

    // Message boxes over `parent` (the main window or an open dialog).
    virtual void show_message(QWidget *parent, MessageKind kind, const std::string &title,
                              const std::string &text) = 0;
    virtual bool ask_yes_no(QWidget *parent, const std::string &title, const std::string &text,
                            DefaultAnswer default_answer = DefaultAnswer::Yes) = 0;

    // Prompts. Each gives nothing when the user cancels. The number prompts refuse a value
    // below `minimum` with a notice of their own and stay open.
    virtual std::optional<std::string> ask_text(QWidget *parent, const std::string &title,
                                                const std::string &prompt,
                                                const std::string &initial_value) = 0;
    virtual std::optional<double> ask_decimal(QWidget *parent, const std::string &title,
                                              const std::string &prompt, double minimum) = 0;
    virtual std::optional<long long> ask_integer(QWidget *parent, const std::string &title,
                                                 const std::string &prompt, long long minimum) = 0;

    // File dialogs. Nothing when cancelled or when the answer is empty.
    virtual std::optional<std::filesystem::path> ask_open_file(QWidget *parent,
                                                               const OpenDialogOptions &options) = 0;
    virtual std::optional<std::filesystem::path> ask_save_file(QWidget *parent,
                                                               const SaveDialogOptions &options) = 0;

    // Hands the file to the operating system's default application and returns without waiting
    // for the viewer. When the launcher cannot start, or reports that nothing opens the file,
    // `report_failure` is called with the reason, at once or later from the event loop.
    virtual void open_with_default_app(const std::filesystem::path &path,
                                       OpenFailureReport report_failure) = 0;

    // Runs a modal dialog until it closes; returns QDialog::Accepted or QDialog::Rejected.
    virtual int run_modal(QDialog &dialog) = 0;

    void information(QWidget *parent, const std::string &title, const std::string &text) {
        show_message(parent, MessageKind::Information, title, text);
    }
    void warning(QWidget *parent, const std::string &title, const std::string &text) {
        show_message(parent, MessageKind::Warning, title, text);
    }
    void error(QWidget *parent, const std::string &title, const std::string &text) {
        show_message(parent, MessageKind::Error, title, text);
    }
};

} // namespace velmora
