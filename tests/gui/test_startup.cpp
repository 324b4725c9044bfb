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

using namespace velmora;
using test::ScriptedInteraction;
using test::TempDir;
using ::testing::HasSubstr;
using ::testing::SizeIs;
using ::testing::StartsWith;

namespace {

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
        const std::string bytes_before = test::read_file(db_path);
        ScriptedInteraction ui;

        testing::internal::CaptureStderr();
        const int status = run_velmora(ui, dir.path(), "20250305");
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(status, 1);
        ASSERT_THAT(ui.messages(), SizeIs(1));
        const auto &message = ui.messages()[0];
        EXPECT_EQ(message.kind, MessageKind::Error);
        EXPECT_EQ(message.title, "Blad");
        const std::string head = "Nie udalo sie otworzyc bazy profili:\n" + db_path.string() + "\n";
        EXPECT_THAT(message.text, StartsWith(head));
        EXPECT_GT(message.text.size(), head.size()); // the cause follows
        EXPECT_THAT(err, HasSubstr(message.text));
        EXPECT_EQ(test::read_file(db_path), bytes_before);
        EXPECT_FALSE(any_main_window_left());
        EXPECT_THAT(test::list_directory(dir.path()), testing::ElementsAre("database.sqlite"));
    }
}

TEST(Startup, AMissingLibraryIsCreatedAndTheWindowRunsUntilClosed) {
    TempDir dir;
    ScriptedInteraction ui;
    std::string title;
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

    EXPECT_EQ(run_velmora(ui, dir.path(), "20250305"), 0);
    EXPECT_EQ(title, "Velmora v1.20250305");
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "database.sqlite"));
    EXPECT_FALSE(any_main_window_left());
}
