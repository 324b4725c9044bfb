// Where the window keeps its files and how it tells the user: the folder chosen at start-up
// (a clear refusal when the user's data folder cannot be used), the list heading's tooltip and
// "Pomoc" > "O programie" with the library and calibration file.
#include "gui/run_app.h"
#include "scripted_interaction.h"
#include "test_support.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using test::RecordedMessage;
using test::ScriptedInteraction;
using test::TempDir;
using ::testing::ElementsAre;

namespace {

TEST(DataFolder, StartUpTakesTheFolderOrRefusesItByName) {
    TempDir dir;
    test::write_file(dir / "file", "x");
    ScriptedInteraction ui;
    EXPECT_EQ(find_data_dir(ui, dir.path(), {}), dir.path());
    EXPECT_EQ(find_data_dir(ui, "/usr/bin", {(dir / "xdg").string(), std::nullopt}), dir / "xdg" / "velmora");
    EXPECT_TRUE(ui.messages().empty());

    testing::internal::CaptureStderr();
    EXPECT_EQ(find_data_dir(ui, "/usr/bin", {(dir / "file").string(), std::nullopt}), std::nullopt);
    const std::string text =
        "Nie mozna utworzyc folderu danych programu " + (dir / "file").string() + ": to nie jest folder.";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), text + "\n");
    EXPECT_THAT(ui.messages(), ElementsAre(RecordedMessage{MessageKind::Error, "Blad", text}));
}

TEST(DataFolder, TheWindowTellsWhereItsLibraryLives) {
    TempDir dir;
    ScriptedInteraction ui;
    VelmoraApp app(dir.path(), ui, "20250305");
    const std::string library = (dir / "database.sqlite").string();

    const QLabel *heading = nullptr;
    for (const auto *label : app.root->findChildren<QLabel *>()) {
        heading = label->text() == "Profile w bazie:" ? label : heading;
    }
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->toolTip().toStdString(), "Biblioteka profili: " + library);

    // A menu of its own just before "Zamknij", so every other entry keeps its place.
    const auto actions = app.root->menuBar()->actions();
    ASSERT_GE(actions.size(), 2);
    EXPECT_EQ(actions.back()->text().remove(QLatin1Char('&')).toStdString(), "Zamknij");
    QMenu *help = actions[actions.size() - 2]->menu();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->title().remove(QLatin1Char('&')).toStdString(), "Pomoc");
    ASSERT_EQ(help->actions().size(), 1);
    EXPECT_EQ(help->actions().front()->text().remove(QLatin1Char('&')).toStdString(), "O programie");

    help->actions().front()->trigger();
    EXPECT_THAT(ui.messages(), ElementsAre(RecordedMessage{
                                   MessageKind::Information, "O programie",
                                   "Velmora v1.20250305\n\nBiblioteka profili: " + library +
                                       "\nKalibracja wydruku: " + (dir / "pdf_calibration.ini").string()}));
}

} // namespace
