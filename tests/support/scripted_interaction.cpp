/*
 * Drives commands without real dialogs. The answer_* methods push typed answers onto one queue,
 * and each ask method records what was asked, then takes the front answer through next_answer,
 * which checks that it fits the question. Messages and prompts are appended in call order, so a
 * test compares them after the command has run. run_modal shows the real dialog, lets the queued
 * handler act on it and then closes it, so the dialog's own code still runs.
 */
#include "scripted_interaction.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

namespace velmora::test {

std::string to_string(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return "information";
    case MessageKind::Warning:
        return "warning";
    case MessageKind::Error:
        return "error";
    case MessageKind::Question:
        return "question";
    }
    // Reached only for a value outside the four enumerators, since each named kind returns above.
    return "?";
}

std::ostream &operator<<(std::ostream &out, const RecordedMessage &message) {
    return out << to_string(message.kind) << " \"" << message.title << "\" / \"" << message.text << '"';
}

// Every answer method appends to the same queue and returns the object for chaining; the chain's
// order must match the order of the questions, whatever their kinds.
ScriptedInteraction &ScriptedInteraction::answer_yes_no(bool yes) {
    answers_.emplace_back(yes);
    return *this;
}
ScriptedInteraction &ScriptedInteraction::answer_text(std::optional<std::string> text) {
    answers_.emplace_back(std::move(text));
    return *this;
}
ScriptedInteraction &ScriptedInteraction::answer_decimal(std::optional<double> value) {
    answers_.emplace_back(value);
    return *this;
}
ScriptedInteraction &ScriptedInteraction::answer_integer(std::optional<long long> value) {
    answers_.emplace_back(value);
    return *this;
}
ScriptedInteraction &ScriptedInteraction::answer_file(std::optional<std::filesystem::path> path) {
    answers_.emplace_back(std::move(path));
    return *this;
}
ScriptedInteraction &ScriptedInteraction::answer_modal(ModalHandler handler) {
    answers_.emplace_back(std::move(handler));
    return *this;
}

// The front answer is popped even when its type does not fit, so a misplaced answer is lost and
// the next question reads the one after it.
template <typename T> std::optional<T> ScriptedInteraction::next_answer(const char *kind) {
    if (answers_.empty()) {
        ADD_FAILURE() << "no scripted answer for a " << kind << " prompt; answered as cancelled";
        return std::nullopt;
    }
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    // get_if needs the exact alternative: an answer_text item holds std::optional<std::string>, so
    // it fits ask_text but not ask_decimal.
    if (auto *value = std::get_if<T>(&answer)) {
        return std::move(*value);
    }
    ADD_FAILURE() << "the next scripted answer does not fit a " << kind << " prompt; answered as cancelled";
    return std::nullopt;
}

void ScriptedInteraction::show_message(QWidget *, MessageKind kind, const std::string &title,
                                       const std::string &text) {
    // Messages are only recorded; nothing is shown and no answer is consumed.
    messages_.push_back({kind, title, text});
}

bool ScriptedInteraction::ask_yes_no(QWidget *, const std::string &title, const std::string &text,
                                     DefaultAnswer default_answer) {
    // A question goes into both lists, as a Question message and as a yes_no prompt.
    messages_.push_back({MessageKind::Question, title, text});
    prompts_.push_back({"yes_no", title, text, {}, 0.0, default_answer, {}, {}});
    // A missing or mismatched answer counts as no; the default answer is recorded but not applied.
    return next_answer<bool>("yes/no").value_or(false);
}

std::optional<std::string> ScriptedInteraction::ask_text(QWidget *, const std::string &title,
                                                         const std::string &prompt,
                                                         const std::string &initial) {
    prompts_.push_back({"text", title, prompt, initial, 0.0, DefaultAnswer::Yes, {}, {}});
    // next_answer wraps the queued optional in another; value_or flattens it, so a failed lookup
    // and a scripted cancel both give nullopt.
    return next_answer<std::optional<std::string>>("text").value_or(std::nullopt);
}

std::optional<double> ScriptedInteraction::ask_decimal(QWidget *, const std::string &title,
                                                       const std::string &prompt, double minimum) {
    prompts_.push_back({"decimal", title, prompt, {}, minimum, DefaultAnswer::Yes, {}, {}});
    auto value = next_answer<std::optional<double>>("decimal").value_or(std::nullopt);
    // A value below the minimum fails the test but is still returned, so the command sees it as
    // given.
    if (value && *value < minimum) {
        ADD_FAILURE() << "scripted decimal " << *value << " is below the prompt's minimum " << minimum;
    }
    return value;
}

std::optional<long long> ScriptedInteraction::ask_integer(QWidget *, const std::string &title,
                                                          const std::string &prompt, long long minimum) {
    prompts_.push_back(
        {"integer", title, prompt, {}, static_cast<double>(minimum), DefaultAnswer::Yes, {}, {}});
    auto value = next_answer<std::optional<long long>>("integer").value_or(std::nullopt);
    if (value && *value < minimum) {
        ADD_FAILURE() << "scripted integer " << *value << " is below the prompt's minimum " << minimum;
    }
    return value;
}

std::optional<std::filesystem::path> ScriptedInteraction::ask_open_file(QWidget *,
                                                                        const OpenDialogOptions &options) {
    // The whole options object is kept in the record so a test can check what the dialog was asked
    // with.
    prompts_.push_back({"open", options.title, {}, {}, 0.0, DefaultAnswer::Yes, {}, options});
    return next_answer<std::optional<std::filesystem::path>>("open file").value_or(std::nullopt);
}

std::optional<std::filesystem::path> ScriptedInteraction::ask_save_file(QWidget *,
                                                                        const SaveDialogOptions &options) {
    // The save dialog's initial file is also copied into the prompt's initial field.
    prompts_.push_back(
        {"save", options.title, {}, options.initial_file, 0.0, DefaultAnswer::Yes, options, {}});
    return next_answer<std::optional<std::filesystem::path>>("save file").value_or(std::nullopt);
}

void ScriptedInteraction::open_with_default_app(const std::filesystem::path &path,
                                                OpenFailureReport report_failure) {
    // Once fail_opening_with was called, every call reports that reason through the callback and
    // records no path.
    if (open_failure_) {
        report_failure(*open_failure_);
        return;
    }
    opened_.push_back(path);
}

int ScriptedInteraction::run_modal(QDialog &dialog) {
    // The prompt is recorded and the handler taken before showing, so a missing handler still
    // fails the test.
    prompts_.push_back(
        {"modal", dialog.windowTitle().toStdString(), {}, {}, 0.0, DefaultAnswer::Yes, {}, {}});
    auto handler = next_answer<ModalHandler>("modal dialog");
    // Showing and processing events lays the dialog out before the handler drives it.
    dialog.show();
    QApplication::processEvents();
    // Without a handler the dialog ends as rejected.
    int result = QDialog::Rejected;
    if (handler) {
        result = (*handler)(dialog);
    }
    // A dialog that closed itself (its own buttons) reports its own result.
    if (!dialog.isVisible()) {
        result = dialog.result();
    } else {
        // A still visible dialog is closed with the handler's result, so none stays open after
        // run_modal.
        dialog.done(result);
    }
    // Events posted while closing are handled before the command continues.
    QApplication::processEvents();
    return result;
}

} // namespace velmora::test
