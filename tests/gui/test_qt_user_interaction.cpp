// The program's UserInteraction with Qt's real boxes, prompts and file dialogs, each answered
// from the event loop the way a user would, and the launcher for generated files.
#include "gui/dialogs/number_prompt_dialog.h"
#include "gui/qt_user_interaction.h"
#include "gui/velmora_app.h"
#include "test_support.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace velmora;
using test::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Hands the next modal window to `act` once it is open. It looks again on each turn of the
// event loop (never after a fixed time), so it works however slowly the window opens.
void when_modal_opens(std::function<void(QWidget *)> act, int turns_left = 100000) {
    // Each retry copies `act` into a new timer, so the callback outlives the lambda that could not
    // yet use it.
    QTimer::singleShot(0, [act = std::move(act), turns_left] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            act(modal);
        } else if (turns_left == 0) {
            ADD_FAILURE() << "no modal window opened";
        } else {
            when_modal_opens(act, turns_left - 1);
        }
    });
}

// Holds what the box showed. It is copied before the click closes the box, because the box no
// longer exists once the call under test returns.
struct SeenBox {
    std::string title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
};

// Reads the message box that opens next and presses one of its buttons.
void answer_box(SeenBox &seen, QMessageBox::StandardButton button) {
    // `seen` is captured by reference and must outlive the box. That holds because the caller's
    // call blocks until this click answers it.
    when_modal_opens([&seen, button](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        seen = {box->windowTitle().toStdString(), box->text().toStdString(), box->icon(), box->textFormat()};
        // box->button gives null when the box has no such button, so the assertion fails the test
        // instead of clicking nothing.
        QAbstractButton *pressed = box->button(button);
        ASSERT_NE(pressed, nullptr);
        QTest::mouseClick(pressed, Qt::LeftButton);
    });
}

// The field is cleared first so each case replaces the previous text. keyClicks then types the
// characters one at a time, as a user would.
void type_into(QLineEdit *field, const QString &text) {
    field->clear();
    QTest::keyClicks(field, text);
}

void press_ok(NumberPromptDialog *dialog) {
    // Clicking the dialog's OK button goes through the dialog's own checks, unlike calling
    // accept() directly.
    QTest::mouseClick(dialog->buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Message boxes and questions

TEST(QtUserInteraction, ShowsEachMessageKindInARealBox) {
    QtUserInteraction ui;
    struct Case {
        MessageKind kind;
        QMessageBox::Icon icon;
    };
    // Each MessageKind is paired with the icon Qt must show: an Error shows Critical.
    for (const Case c : {Case{MessageKind::Information, QMessageBox::Information},
                         Case{MessageKind::Warning, QMessageBox::Warning},
                         Case{MessageKind::Error, QMessageBox::Critical}}) {
        SeenBox seen;
        // The answer is queued before show_message, because show_message does not return until the
        // box is closed.
        answer_box(seen, QMessageBox::Ok);
        // The text holds a newline and HTML-like tags, so one message checks both that line breaks
        // survive and that markup is not interpreted.
        ui.show_message(nullptr, c.kind, "Blad", "Linia 1\nLinia 2 <b>profil</b>");
        EXPECT_EQ(seen.title, "Blad");
        EXPECT_EQ(seen.text, "Linia 1\nLinia 2 <b>profil</b>");
        EXPECT_EQ(seen.icon, c.icon);
        // A name that looks like markup is shown as typed, never as rich text.
        EXPECT_EQ(seen.format, Qt::PlainText);
    }
}

TEST(QtUserInteraction, AsksYesOrNo) {
    QtUserInteraction ui;
    SeenBox seen;
    // Pressing Yes must make ask_yes_no return true, and pressing No below must make it return
    // false.
    answer_box(seen, QMessageBox::Yes);
    EXPECT_TRUE(ui.ask_yes_no(nullptr, "Otworzyc PDF", "Czy chcesz teraz otworzyc wygenerowany plik PDF?"));
    EXPECT_EQ(seen.title, "Otworzyc PDF");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.format, Qt::PlainText);

    // The same `seen` is reused; only the returned answer is checked this time.
    answer_box(seen, QMessageBox::No);
    EXPECT_FALSE(ui.ask_yes_no(nullptr, "Usun", "Na pewno?"));
}

TEST(QtUserInteraction, TheDispatcherShowsAFailureInARealErrorBox) {
    TempDir dir;
    { AirfoilDatabase db(dir / kDatabaseFileName); }
    QtUserInteraction ui;
    VelmoraApp app(dir.path(), ui, "20250305");
    app.root->show();
    sqlite3 *connection = nullptr;
    // A separate SQLite connection drops the profiles table behind the app's back, so the next
    // profile refresh fails.
    ASSERT_EQ(sqlite3_open((dir / kDatabaseFileName).string().c_str(), &connection), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(connection, "DROP TABLE profiles", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(connection);

    SeenBox seen;
    answer_box(seen, QMessageBox::Ok);
    // Whatever the failure path writes to stderr is captured and thrown away, so it stays out of
    // the test output.
    testing::internal::CaptureStderr();
    // run_command must turn the failure into an error box instead of letting it escape. The window
    // stays visible afterwards.
    app.run_command(&VelmoraApp::_refresh_profiles);
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(seen.title, "Blad");
    // Only the fixed first line is checked, because the text after it comes from the failure
    // itself.
    EXPECT_THAT(seen.text, testing::StartsWith("Operacja nie powiodla sie:\n"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_TRUE(app.root->isVisible());
}

// ---------------------------------------------------------------------------------------------
// Prompts

TEST(QtUserInteraction, TextPromptStartsFromItsInitialValue) {
    QtUserInteraction ui;
    std::string initial;
    when_modal_opens([&](QWidget *modal) {
        auto *dialog = qobject_cast<QInputDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        // The text value is read before it is replaced, so `initial` holds what the prompt opened
        // with.
        initial = dialog->textValue().toStdString();
        dialog->setTextValue(QStringLiteral("NACA 2412 (kopia)"));
        dialog->accept();
    });
    EXPECT_EQ(ui.ask_text(nullptr, "Kopiuj", "Nazwa:", "NACA 2412"), "NACA 2412 (kopia)");
    EXPECT_EQ(initial, "NACA 2412");

    when_modal_opens([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    // Cancelling gives nothing, even though an empty string was also a possible answer.
    EXPECT_EQ(ui.ask_text(nullptr, "Kopiuj", "Nazwa:", ""), std::nullopt);
}

TEST(QtUserInteraction, DecimalPromptRefusesBadValuesAndStaysOpen) {
    QtUserInteraction ui;
    // Each entry pairs the typed text with the notice shown for it.
    std::vector<std::pair<std::string, std::string>> refused; // typed text, notice
    when_modal_opens([&](QWidget *modal) {
        auto *dialog = qobject_cast<NumberPromptDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Cieciwa"));
        // "0,05" parses with a comma as the decimal point but is below 0.1, and "-150" is also too
        // small. Letters, empty text, "1e999" (outside the range of a double) and two dots are not
        // numbers at all.
        for (const char *text : {"0,05", "-150", "abc", "", "1e999", "1.5.0"}) {
            type_into(dialog->field, QString::fromUtf8(text));
            press_ok(dialog);
            // A refused value leaves the dialog open so the user can correct it.
            EXPECT_TRUE(dialog->isVisible()) << text;
            refused.emplace_back(text, dialog->notice_label->text().toStdString());
        }
        // Surrounding spaces are trimmed and the comma is read as a decimal point, giving 150.5.
        type_into(dialog->field, QStringLiteral(" 150,5 "));
        press_ok(dialog);
    });
    EXPECT_EQ(ui.ask_decimal(nullptr, "Cieciwa", "Dlugosc cieciwy [mm]:", 0.1), 150.5);
    // All six refusals must have been recorded before their notices are indexed.
    ASSERT_EQ(refused.size(), 6u);
    // Both out-of-range entries get the minimum notice, with the minimum written as 0.1.
    EXPECT_EQ(refused[0].second, "Wartosc nie moze byc mniejsza niz 0.1.");
    EXPECT_EQ(refused[1].second, "Wartosc nie moze byc mniejsza niz 0.1.");
    for (std::size_t i = 2; i < refused.size(); ++i) {
        EXPECT_THAT(refused[i].second, HasSubstr("Nieprawidlowa liczba")) << refused[i].first;
    }

    // The minimum itself is accepted; cancelling gives nothing.
    when_modal_opens([](QWidget *modal) {
        auto *dialog = qobject_cast<NumberPromptDialog *>(modal);
        // The minimum is inclusive: typing exactly 0.1 is accepted.
        type_into(dialog->field, QStringLiteral("0.1"));
        press_ok(dialog);
    });
    EXPECT_EQ(ui.ask_decimal(nullptr, "Cieciwa", "mm:", 0.1), 0.1);
    when_modal_opens([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    EXPECT_EQ(ui.ask_decimal(nullptr, "Cieciwa", "mm:", 0.1), std::nullopt);
}

TEST(QtUserInteraction, IntegerPromptTakesWholeNumbersFromItsMinimum) {
    QtUserInteraction ui;
    std::vector<std::string> notices;
    when_modal_opens([&](QWidget *modal) {
        auto *dialog = qobject_cast<NumberPromptDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        // "2.5" is not whole, "1" is below the minimum of 2 and "x" is not a number. The notices
        // come back in that order.
        for (const char *text : {"2.5", "1", "x"}) {
            type_into(dialog->field, QString::fromUtf8(text));
            press_ok(dialog);
            notices.push_back(dialog->notice_label->text().toStdString());
        }
        // Spaces around a valid whole number are trimmed, so " 2 " gives 2, which equals the
        // minimum.
        type_into(dialog->field, QStringLiteral(" 2 "));
        press_ok(dialog);
    });
    EXPECT_EQ(ui.ask_integer(nullptr, "Seria", "Liczba profili:", 2), 2);
    EXPECT_THAT(notices, ElementsAre("Nieprawidlowa liczba. Wpisz liczbe calkowita.",
                                     "Wartosc nie moze byc mniejsza niz 2.",
                                     "Nieprawidlowa liczba. Wpisz liczbe calkowita."));
}

// ---------------------------------------------------------------------------------------------
// File dialogs

TEST(QtUserInteraction, SaveDialogOffersTheInitialNameAndAddsTheDefaultExtension) {
    TempDir dir;
    QtUserInteraction ui;
    QStringList filters;
    QString initial_name;
    when_modal_opens([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        // This reads a child QLineEdit by object name, which needs Qt's own widget-based file
        // dialog rather than a platform one.
        initial_name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        dialog->setDirectory(path_to_qstring(dir.path()));
        // The chosen name has no extension, so ask_save_file must append ".pdf" and return "rib
        // 1.pdf".
        dialog->selectFile(QStringLiteral("rib 1"));
        static_cast<QDialog *>(dialog)->accept(); // as the dialog's own Save button does
    });
    const auto chosen =
        ui.ask_save_file(nullptr, {"Zapisz PDF", ".pdf", "P1_150.0mm.pdf", {{"PDF", "*.pdf"}}});
    EXPECT_EQ(chosen, dir / "rib 1.pdf");
    // Each filter pair becomes "name (pattern)" in the dialog.
    EXPECT_THAT(filters, ElementsAre("PDF (*.pdf)"));
    EXPECT_EQ(initial_name, "P1_150.0mm.pdf");
}

TEST(QtUserInteraction, OpenDialogFiltersByTypeAndCancelGivesNothing) {
    TempDir dir;
    // The file is written so that the dialog has a real file to select.
    test::write_file(dir / "clark y.dat", "Clark Y\n1 0\n0 0\n1 0\n");
    QtUserInteraction ui;
    const OpenDialogOptions options{"Importuj DAT", {{"DAT files", "*.dat"}, {"All files", "*.*"}}};
    QStringList filters;
    when_modal_opens([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        dialog->setDirectory(path_to_qstring(dir.path()));
        dialog->selectFile(QStringLiteral("clark y.dat"));
        static_cast<QDialog *>(dialog)->accept();
    });
    EXPECT_EQ(ui.ask_open_file(nullptr, options), dir / "clark y.dat");
    // The filters keep the order they were given in.
    EXPECT_THAT(filters, ElementsAre("DAT files (*.dat)", "All files (*.*)"));

    when_modal_opens([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    EXPECT_EQ(ui.ask_open_file(nullptr, options), std::nullopt);
}

TEST(QtUserInteraction, DefaultExtensionIsAddedOnlyToANameWithoutOne) {
    struct Case {
        std::string typed, expected;
    };
    // An extension is added only when the last component has none. ".PDF" and ".dxf" count as
    // extensions and are kept, while the dot in the directory "v1.2" does not count, so
    // "/tmp/v1.2/rib" gains ".pdf".
    for (const Case &c : {Case{"/tmp/rib", "/tmp/rib.pdf"}, Case{"/tmp/rib.pdf", "/tmp/rib.pdf"},
                          Case{"/tmp/rib.PDF", "/tmp/rib.PDF"}, Case{"/tmp/rib.dxf", "/tmp/rib.dxf"},
                          Case{"/tmp/v1.2/rib", "/tmp/v1.2/rib.pdf"}}) {
        EXPECT_EQ(with_default_extension(c.typed, ".pdf"), std::filesystem::path(c.expected)) << c.typed;
    }
}

TEST(QtUserInteraction, RunModalGivesTheDialogsResult) {
    QtUserInteraction ui;
    QDialog dialog;
    when_modal_opens([](QWidget *modal) { qobject_cast<QDialog *>(modal)->accept(); });
    // run_modal returns the dialog's exec result, which here is Accepted because the callback
    // accepts it.
    EXPECT_EQ(ui.run_modal(dialog), QDialog::Accepted);
}

// ---------------------------------------------------------------------------------------------
// Opening a file with the desktop's default application

#if !defined(_WIN32) && !defined(__APPLE__)
class DefaultAppLauncher : public ::testing::Test {
protected:
    void SetUp() override {
        const char *path = std::getenv("PATH");
        // PATH is saved here because install_fake_launcher replaces it, and TearDown puts it back
        // for later tests.
        saved_path_ = path ? path : "";
    }
    void TearDown() override { ::setenv("PATH", saved_path_.c_str(), 1); }

    // A stand-in "xdg-open" that waits until the file "go" exists, writes how many arguments it
    // got and each one on its own line, and ends with the exit code given.
    void install_fake_launcher(int exit_code) {
        const auto script = bin_ / "xdg-open";
        std::filesystem::create_directories(bin_);
        test::write_file(script, "#!/bin/sh\nwhile [ ! -e \"" + go_.string() + "\" ]; do sleep 0.01; done\n" +
                                     "printf '%s\\n' \"$#\" \"$@\" > \"" + log_.string() + "\"\nexit " +
                                     std::to_string(exit_code) + "\n");
        // owner_all gives the owner read, write and execute permission. Without execute permission
        // the script could not be started as xdg-open.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        ::setenv("PATH", bin_.c_str(), 1);
    }

    // Runs the event loop until every launcher has ended.
    static void wait_for_launchers(const QtUserInteraction &ui) {
        // qWaitFor keeps the event loop running so the launchers' finish notifications arrive. It
        // gives up after 60000 ms.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ui.launchers_running() == 0; }, 60000));
    }

    // dir_ is declared first, so it is constructed before the paths below that are built from it.
    TempDir dir_;
    std::filesystem::path bin_ = dir_ / "bin";
    std::filesystem::path go_ = dir_ / "go";
    std::filesystem::path log_ = dir_ / "launcher.log";
    std::string saved_path_;
};

// The window never waits for the viewer: the call returns while the launcher still runs.
TEST_F(DefaultAppLauncher, HandsThePathOverAsOneArgumentWithoutWaiting) {
    install_fake_launcher(0);
    // The name holds '$', ';', quotes, '&' and backticks. If it passed through a shell it would be
    // split or expanded, and the log would no longer show one unchanged argument.
    const auto file = dir_ / "rib $HOME; 'a' \"b\" & `x`.pdf";
    QtUserInteraction ui;
    std::vector<std::string> reported;
    ui.open_with_default_app(file, [&](const std::string &reason) { reported.push_back(reason); });
    // The launcher is still counted as running because the script is waiting for "go".
    EXPECT_EQ(ui.launchers_running(), 1);
    // An absent log shows the call returned while the launcher was still blocked.
    EXPECT_FALSE(std::filesystem::exists(log_)) << "the launcher cannot have gone on before \"go\"";
    test::write_file(go_, "");
    wait_for_launchers(ui);
    // The first line is the argument count written by "$#", and the second is the path exactly as
    // given.
    EXPECT_EQ(test::read_file(log_), "1\n" + file.string() + "\n");
    EXPECT_TRUE(reported.empty());
}

TEST_F(DefaultAppLauncher, ALauncherThatFailsOrCannotStartIsReportedNamingTheFile) {
    // "go" exists from the start, so every launcher runs straight through to its exit.
    test::write_file(go_, "");
    const auto file = dir_ / "rib.pdf";
    struct Case {
        std::optional<int> exit_code; // none: no launcher at all
        std::string reason;
    } cases[] = {
        {3, "Nie znaleziono programu, ktory otwiera pliki tego rodzaju.\nPlik: " + file.string()},
        {4, "Program, ktory otwiera pliki tego rodzaju, zglosil blad.\nPlik: " + file.string()},
        {std::nullopt, "Nie mozna uruchomic programu xdg-open"},
    };
    for (const auto &c : cases) {
        // bin_ is cleared each round so a script left by the previous case cannot be found.
        std::filesystem::remove_all(bin_);
        if (c.exit_code) {
            install_fake_launcher(*c.exit_code);
        } else {
            std::filesystem::create_directories(bin_);
            ::setenv("PATH", bin_.c_str(), 1); // no xdg-open anywhere
        }
        // Each case gets a new QtUserInteraction, so the launcher count and the reports belong to
        // that case alone.
        QtUserInteraction ui;
        std::vector<std::string> reported;
        ui.open_with_default_app(file, [&](const std::string &reason) { reported.push_back(reason); });
        wait_for_launchers(ui);
        ASSERT_EQ(reported.size(), 1u) << c.reason;
        // The prefix tells the three failures apart. The substring check shows that each report
        // also names the file, including the start-failure report, whose prefix does not contain
        // it.
        EXPECT_THAT(reported[0], testing::StartsWith(c.reason));
        EXPECT_THAT(reported[0], HasSubstr(file.string()));
    }
}
#endif
