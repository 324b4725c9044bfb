#pragma once
// A recording UserInteraction for command tests: every message box is recorded as
// (kind, title, text), every prompt and file dialog as what was asked, and the answers come
// from one queue in the order the test gives them. A question with no answer queued fails the
// test and is answered as cancelled, so a command never blocks.

#include "gui/user_interaction.h"

#include <deque>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace velmora::test {

struct RecordedMessage {
    MessageKind kind;
    std::string title;
    std::string text;
    bool operator==(const RecordedMessage &) const = default;
};

std::string to_string(MessageKind kind);
std::ostream &operator<<(std::ostream &out, const RecordedMessage &message);

struct RecordedPrompt {
    std::string kind; // "yes_no", "text", "decimal", "integer", "open", "save", "modal"
    std::string title;
    std::string text;                                  // the prompt or question text
    std::string initial;                               // initial value of a text prompt
    double minimum = 0.0;                              // minimum of a number prompt
    DefaultAnswer default_answer = DefaultAnswer::Yes; // for "yes_no"
    SaveDialogOptions save;                            // for "save"
    OpenDialogOptions open;                            // for "open"
};

class ScriptedInteraction : public UserInteraction {
public:
    using ModalHandler = std::function<int(QDialog &)>;

    // Queue answers, in the order the command will ask.
    ScriptedInteraction &answer_yes_no(bool yes);
    ScriptedInteraction &answer_text(std::optional<std::string> text);
    ScriptedInteraction &answer_decimal(std::optional<double> value);
    ScriptedInteraction &answer_integer(std::optional<long long> value);
    ScriptedInteraction &answer_file(std::optional<std::filesystem::path> path);
    // The handler gets the dialog, shown and laid out, may drive it, and returns the result
    // that run_modal gives back (QDialog::Accepted or Rejected) when the dialog did not close
    // itself.
    ScriptedInteraction &answer_modal(ModalHandler handler);

    // Makes open_with_default_app report this failure instead of recording the path.
    void fail_opening_with(std::string reason) { open_failure_ = std::move(reason); }

    const std::vector<RecordedMessage> &messages() const { return messages_; }
    const std::vector<RecordedPrompt> &prompts() const { return prompts_; }
    const std::vector<std::filesystem::path> &opened_files() const { return opened_; }
    bool all_answers_used() const { return answers_.empty(); }
    void clear_records() {
        messages_.clear();
        prompts_.clear();
        opened_.clear();
    }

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

private:
    using Answer = std::variant<bool, std::optional<std::string>, std::optional<double>,
                                std::optional<long long>, std::optional<std::filesystem::path>, ModalHandler>;
    template <typename T> std::optional<T> next_answer(const char *kind);

    std::deque<Answer> answers_;
    std::vector<RecordedMessage> messages_;
    std::vector<RecordedPrompt> prompts_;
    std::vector<std::filesystem::path> opened_;
    std::optional<std::string> open_failure_;
};

} // namespace velmora::test
