// Start-up in-process with the scripted seam: a library that cannot be opened ends the program
// with status 1, the error box and the same text on standard error, and leaves the file alone.
#include "gui/run_app.h"
#include "scripted_interaction.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace velmora;
using test::ScriptedInteraction;
using test::TempDir;
using ::testing::HasSubstr;
using ::testing::SizeIs;
using ::testing::StartsWith;

namespace {

// Makes a library that opens as a database but whose row B holds coordinates that cannot be
// parsed. Both rows are written through the library first, and its scope closes it before a raw
// SQLite connection overwrites B's upper coordinates.
void write_unreadable_row(const std::filesystem::path &db_path) {
    {
        AirfoilDatabase db(db_path);
        db.add_profile("A", {{1, 0}, {0, 0}}, {{0, 0}, {1, 0}});
        db.add_profile("B", {{1, 0}, {0.5, 0.1}, {0, 0}}, {{0, 0}, {1, 0}});
    }
    sqlite3 *connection = nullptr;
    ASSERT_EQ(sqlite3_open(db_path.string().c_str(), &connection), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(connection, "UPDATE profiles SET upper_coords = '[[1.0, oops]]' WHERE name = 'B'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(connection);
}

// True while any top-level QMainWindow still exists, shown or not. After run_velmora returns, none
// should remain.
bool any_main_window_left() {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(widget)) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(Startup, ALibraryThatCannotBeOpenedEndsWithStatusOneAndLeavesTheFileAlone) {
    struct Case {
        std::string what;
        std::function<void(const std::filesystem::path &)> prepare;
    };
    const std::vector<Case> cases = {
        {"not a database", [](const auto &path) { test::write_file(path, std::string(4096, 'x')); }},
        {"a truncated database header", [](const auto &path) { test::write_file(path, "SQLite format 3"); }},
        {"an unreadable coordinate text", write_unreadable_row},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto db_path = dir / "database.sqlite";
        c.prepare(db_path);
        // The bytes read before start-up are compared afterwards, so any write, repair or schema
        // change to the broken file fails the case.
        const std::string bytes_before = test::read_file(db_path);
        ScriptedInteraction ui;

        // Standard error is captured around the whole run so the dialog text can be found there as
        // well.
        testing::internal::CaptureStderr();
        const int status = run_velmora(ui, dir.path(), "20250305");
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(status, 1);
        ASSERT_THAT(ui.messages(), SizeIs(1));
        const auto &message = ui.messages()[0];
        EXPECT_EQ(message.kind, MessageKind::Error);
        EXPECT_EQ(message.title, "Blad");
        // The text must start with a fixed line and then the library path, each ending in a
        // newline. The size check requires a cause to follow them.
        const std::string head = "Nie udalo sie otworzyc bazy profili:\n" + db_path.string() + "\n";
        EXPECT_THAT(message.text, StartsWith(head));
        EXPECT_GT(message.text.size(), head.size()); // the cause follows
        EXPECT_THAT(err, HasSubstr(message.text));
        EXPECT_EQ(test::read_file(db_path), bytes_before);
        // A failed start must not leave a window behind.
        EXPECT_FALSE(any_main_window_left());
        // Nothing is created beside the library, not even a journal file.
        EXPECT_THAT(test::list_directory(dir.path()), testing::ElementsAre("database.sqlite"));
    }
}

TEST(Startup, AMissingLibraryIsCreatedAndTheWindowRunsUntilClosed) {
    TempDir dir;
    ScriptedInteraction ui;
    std::string title;
    // A zero-delay single shot fires once run_velmora's event loop runs, after the window is
    // shown. It records the visible main window's title and triggers its menu-bar action
    // "Zamknij", with the '&' mnemonic marker removed before comparing.
    QTimer::singleShot(0, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<QMainWindow *>(widget); window && window->isVisible()) {
                title = window->windowTitle().toStdString();
                for (QAction *action : window->menuBar()->actions()) {
                    if (action->text().remove(QLatin1Char('&')) == "Zamknij") {
                        action->trigger();
                    }
                }
            }
        }
    });

    // Closing through the menu ends the run with status 0. The title ends with the string passed
    // as the last argument.
    EXPECT_EQ(run_velmora(ui, dir.path(), "20250305"), 0);
    EXPECT_EQ(title, "Velmora v1.20250305");
    EXPECT_TRUE(ui.messages().empty());
    // A missing library is created silently: no message is shown, and the file exists afterwards.
    EXPECT_TRUE(std::filesystem::exists(dir / "database.sqlite"));
    EXPECT_FALSE(any_main_window_left());
}

namespace {

// Records, for each message, whether it was shown over the main window while that was visible.
class WindowCheckingInteraction : public ScriptedInteraction {
public:
    // One entry per message, in the order the messages were shown.
    std::vector<bool> over_visible_window;
    void show_message(QWidget *parent, MessageKind kind, const std::string &title,
                      const std::string &text) override {
        // The parent must be a main window that is visible at that moment. Calling the base class
        // afterwards keeps the message recorded as usual.
        over_visible_window.push_back(qobject_cast<QMainWindow *>(parent) != nullptr && parent->isVisible());
        ScriptedInteraction::show_message(parent, kind, title, text);
    }
};

// Runs the program on the folder and closes its window as soon as the event loop runs.
int run_and_close(ScriptedInteraction &ui, const std::filesystem::path &dir) {
    // Unlike the menu path above, this closes the window directly, so the test depends only on
    // start-up and not on the menus.
    QTimer::singleShot(0, [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<QMainWindow *>(widget); window && window->isVisible()) {
                window->close();
            }
        }
    });
    return run_velmora(ui, dir, "20250305");
}

// Removes write permission for owner, group and others. It is used on the library file and on its
// folder.
void lock_against_writing(const std::filesystem::path &path) {
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
}

// "Good" is stored through the library. The raw insert bypasses it to store one row with a NaN
// coordinate and one with a 1e-10 chord and a 1e300 ordinate, and start-up is expected to leave
// both unchanged and warn about them.
void store_rows_without_unit_chord_form(const std::filesystem::path &db_path) {
    AirfoilDatabase(db_path).add_profile("Good", {{1, 0}, {0, 0}}, {{0, 0}, {1, 0}});
    sqlite3 *connection = nullptr;
    ASSERT_EQ(sqlite3_open(db_path.string().c_str(), &connection), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(connection,
                     "INSERT INTO profiles (name, upper_coords, lower_coords) VALUES "
                     "('Nan', '[[1.0, NaN], [0.0, 0.0]]', '[[0.0, 0.0], [1.0, 0.0]]'), "
                     "('Far', '[[1e-10, 0.0], [5e-11, 1e300], [0.0, 0.0]]', '[[0.0, 0.0], [1e-10, 0.0]]')",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(connection);
}

// Warning titles in the order the all-at-once case expects them.
const std::string kReadOnlyTitle = "Baza tylko do odczytu";
const std::string kUnnormalisedTitle = "Profile pozostawione bez zmian";
const std::string kCalibrationTitle = "Kalibracja PDF";

} // namespace

// Each problem found while starting is told once, as a warning over the shown main window, and
// the program runs on.
TEST(Startup, ProblemsFoundWhileStartingAreToldOnceOverTheWindow) {
    struct Case {
        std::string what;
        std::function<void(const std::filesystem::path &)> prepare;
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases = {
        {"nothing wrong", [](const auto &) {}, {}},
        {"read-only library file",
         [](const auto &dir) {
             // An empty library is created and closed before anything is locked, because a locked
             // folder would prevent it from being created.
             AirfoilDatabase(dir / "database.sqlite").close();
             lock_against_writing(dir / "database.sqlite");
         },
         {kReadOnlyTitle}},
        {"read-only folder",
         [](const auto &dir) {
             AirfoilDatabase(dir / "database.sqlite").close();
             lock_against_writing(dir);
         },
         {kReadOnlyTitle}},
        {"rows without a unit-chord form",
         [](const auto &dir) { store_rows_without_unit_chord_form(dir / "database.sqlite"); },
         {kUnnormalisedTitle}},
        {"calibration factor no printer needs",
         [](const auto &dir) {
             test::write_file(dir / "pdf_calibration.ini", "[calibration]\nscale_factor = 9.7\n");
         },
         {kCalibrationTitle}},
        {"calibration path that is a FIFO",
         [](const auto &dir) { ASSERT_EQ(::mkfifo((dir / "pdf_calibration.ini").c_str(), 0600), 0); },
         {kCalibrationTitle}},
        {"all at once",
         [](const auto &dir) {
             store_rows_without_unit_chord_form(dir / "database.sqlite");
             // An empty calibration file also counts as unusable. The library is locked last,
             // after its rows are written.
             test::write_file(dir / "pdf_calibration.ini", "");
             lock_against_writing(dir / "database.sqlite");
         },
         {kReadOnlyTitle, kUnnormalisedTitle, kCalibrationTitle}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.prepare(dir.path());
        WindowCheckingInteraction ui;
        EXPECT_EQ(run_and_close(ui, dir.path()), 0);
        std::vector<std::string> titles;
        for (const auto &message : ui.messages()) {
            EXPECT_EQ(message.kind, MessageKind::Warning);
            titles.push_back(message.title);
        }
        EXPECT_EQ(titles, c.titles);
        // Every warning must have appeared over the shown main window, never before it.
        EXPECT_THAT(ui.over_visible_window, testing::Each(true));
        // Write access to the folder is restored after each case, because a folder without it
        // keeps its entries from being deleted when TempDir cleans up.
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
    }
}

TEST(Startup, TheWarningsNameWhatIsWrong) {
    TempDir dir;
    store_rows_without_unit_chord_form(dir / "database.sqlite");
    // The text after ';' is not part of the value: the warning cites 0.103, which lies outside the
    // 0.5 to 2.0 range.
    test::write_file(dir / "pdf_calibration.ini",
                     "[calibration]\nscale_factor = 0.103 ; 970 typed for 97.0\n");
    lock_against_writing(dir / "database.sqlite");
    ScriptedInteraction ui;
    ASSERT_EQ(run_and_close(ui, dir.path()), 0);
    ASSERT_THAT(ui.messages(), SizeIs(3));
    // The three warnings come in a fixed order: the read-only library, the unnormalised rows, then
    // the calibration.
    EXPECT_THAT(ui.messages()[0].text,
                StartsWith("Bazy profili nie mozna zapisac: plik bazy albo jego folder jest "
                           "tylko do odczytu.\n" +
                           (dir / "database.sqlite").string() + "\n"));
    // The warning lists the unchanged rows by name, one per line, Far before Nan.
    EXPECT_THAT(ui.messages()[1].text, HasSubstr("Popraw je przez \"Modyfikuj\" albo usun:\nFar\nNan"));
    EXPECT_THAT(ui.messages()[2].text,
                StartsWith("Plik kalibracji pdf_calibration.ini nie zawiera uzywalnego "
                           "wspolczynnika"));
    EXPECT_THAT(ui.messages()[2].text, HasSubstr("Wspolczynnik 0.103 jest poza zakresem od 0.5 do 2.0"));
}
