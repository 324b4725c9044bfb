// Qt's own dialogs speak Polish once the program has installed Qt's Polish catalogue, and a
// destructive question has "Nie" in focus.
#include "gui/qt_translations.h"
#include "gui/qt_user_interaction.h"
#include "recent_folders.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Hands the next modal window to `act` once it is open, looking again on each turn of the loop.
void when_modal_opens(std::function<void(QWidget *)> act, int turns_left = 100000) {
    // A zero-delay single shot runs on the next turn of the event loop, which comes after the
    // modal window's own exec has started. Each miss posts a new timer with one turn fewer. A
    // window that never opens therefore ends in one recorded failure after 100000 turns, and the
    // test does not hang.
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

// Qt marks a button's mnemonic letter with '&', so "&Nie" becomes "Nie". The comparisons then go
// by the text the user sees.
QString without_mnemonic(QString text) {
    return text.remove(QLatin1Char('&'));
}

class PolishQt : public ::testing::Test {
protected:
    // The catalogue is installed once for every test in this suite, and
    // install_polish_qt_translations must report success. Nothing here uninstalls it, so the later
    // tests also see Polish.
    static void SetUpTestSuite() { ASSERT_TRUE(install_polish_qt_translations(*QApplication::instance())); }
};

} // namespace

TEST_F(PolishQt, QuestionsAnswerTakNieAndADestructiveOneHasNieInFocus) {
    QtUserInteraction ui;
    // Both defaults run through the same box, so the focus check is made in each direction.
    for (const DefaultAnswer answer : {DefaultAnswer::Yes, DefaultAnswer::No}) {
        QString yes, no;
        bool no_in_focus = false;
        // The callback is queued before ask_yes_no because ask_yes_no blocks inside the box's own
        // loop. Only this callback closes the box.
        when_modal_opens([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_NE(box, nullptr);
            yes = without_mnemonic(box->button(QMessageBox::Yes)->text());
            no = without_mnemonic(box->button(QMessageBox::No)->text());
            // defaultButton is the button that Enter presses, which is why pressing Return below
            // picks the answer.
            no_in_focus = box->defaultButton() == box->button(QMessageBox::No);
            // Enter takes the button in focus.
            QTest::keyClick(box, Qt::Key_Return);
        });
        // Since Enter takes the default, the result must match it: DefaultAnswer::Yes gives true
        // and DefaultAnswer::No gives false.
        const bool answered_yes =
            ui.ask_yes_no(nullptr, "Potwierdz usuniecie", "Czy na pewno usunac profil: A?", answer);
        // If the callback never ran, yes and no stay empty and these expectations fail.
        EXPECT_EQ(yes, "Tak");
        EXPECT_EQ(no, "Nie");
        EXPECT_EQ(no_in_focus, answer == DefaultAnswer::No);
        EXPECT_EQ(answered_yes, answer == DefaultAnswer::Yes);
    }
}

TEST_F(PolishQt, FileDialogsArePolishAndStartInTheFolderLastUsedForTheirKind) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "szablony");
    // The recent-folders file sits in the temporary directory, so remembered folders start empty.
    // The second QtUserInteraction below reads the same file.
    QtUserInteraction ui(dir / kRecentFoldersFileName);
    const SaveDialogOptions pdf{"Zapisz szablon PDF", ".pdf", "P1_150.0mm.pdf", {{"PDF", "*.pdf"}}};

    QString accept_label, reject_label;
    when_modal_opens([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        accept_label = without_mnemonic(dialog->labelText(QFileDialog::Accept));
        reject_label = without_mnemonic(dialog->labelText(QFileDialog::Reject));
        dialog->setDirectory(QString::fromStdString((dir / "szablony").string()));
        dialog->selectFile(QStringLiteral("P1.pdf"));
        // Accepting with "P1.pdf" selected in "szablony" returns that path and records "szablony"
        // as the folder for this kind.
        static_cast<QDialog *>(dialog)->accept();
    });
    EXPECT_EQ(ui.ask_save_file(nullptr, pdf), dir / "szablony" / "P1.pdf");
    // Only the absence of the English label is checked here, while the reject label is compared
    // exactly.
    EXPECT_NE(accept_label, "Save");
    EXPECT_EQ(reject_label, "Anuluj");

    // A new run, after a DAT file went elsewhere: the PDF dialog starts where PDFs went.
    QtUserInteraction next_run(dir / kRecentFoldersFileName);
    // The directory must exist before the dialog is pointed at it.
    std::filesystem::create_directories(dir / "profile");
    when_modal_opens([&dir](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(QString::fromStdString((dir / "profile").string()));
        dialog->selectFile(QStringLiteral("P1.dat"));
        static_cast<QDialog *>(dialog)->accept();
    });
    // Saving a DAT file into "profile" is recorded under its own kind and must leave the PDF
    // folder as it was.
    EXPECT_TRUE(
        next_run.ask_save_file(nullptr, {"Zapisz plik DAT", ".dat", "P1.dat", {{"DAT files", "*.dat"}}}));
    QString pdf_folder;
    // The directory is read as soon as the dialog opens, before anything changes it, and then the
    // dialog is cancelled.
    when_modal_opens([&pdf_folder](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        pdf_folder = dialog->directory().absolutePath();
        static_cast<QDialog *>(dialog)->reject();
    });
    // Cancelling a save dialog gives an empty optional.
    EXPECT_FALSE(next_run.ask_save_file(nullptr, pdf));
    // The PDF folder survived both the new QtUserInteraction and the DAT save in between.
    EXPECT_EQ(pdf_folder.toStdString(), (dir / "szablony").string());
    // A fresh RecentFolders reads the file from disk, which shows the DAT folder was written there
    // and is keyed by the extension without its dot.
    EXPECT_EQ(RecentFolders(dir / kRecentFoldersFileName).folder_for("dat"), dir / "profile");
}
