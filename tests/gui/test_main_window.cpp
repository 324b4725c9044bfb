// The main window with real widgets on the offscreen platform: title and menu, the list with
// its search, selection and the two text lines, the preview, the dispatcher, asking to open a
// generated file, and closing.
#include "gui/canvas/main_preview.h"
#include "gui/velmora_app.h"
#include "scripted_interaction.h"
#include "test_support.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <ctime>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sqlite3.h>

using namespace velmora;
using test::RecordedMessage;
using test::ScriptedInteraction;
using test::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// The info line's text whenever no readable profile is selected: with an empty library, after a
// refresh, after a search hides the selection, and after the selected profile is deleted from the
// store.
const std::string kChooseProfile = "Wybierz profil z listy, aby zobaczyc podglad.";

// One library entry, written to the store before the window opens; the point lists go to
// add_profile as they stand.
struct NamedProfile {
    std::string name;
    std::vector<Point> upper;
    std::vector<Point> lower;
};

// Already at a unit chord, so the store keeps the points as they are. The store lists them
// in byte order of their names: "Clark Y", "E387", "NACA 2412", "naca 0012".
const std::vector<NamedProfile> kLibrary = {
    {"NACA 2412", {{1, 0}, {0.5, 0.15}, {0, 0}}, {{0, 0}, {0.5, 0.05}, {1, 0}}},
    {"Clark Y", {{1, 0}, {0.5, 0.1}, {0, 0}}, {{0, 0}, {0.5, -0.1}, {1, 0}}},
    {"naca 0012", {{1, 0}, {0.5, 0.06}, {0, 0}}, {{0, 0}, {0.5, -0.06}, {1, 0}}},
    {"E387", {{1, 0}, {0.6, 0.1}, {0.4, 0.1}, {0, 0}}, {{0, 0}, {1, 0}}},
};

// Fills the store file in the given directory, one add_profile per entry in vector order. It must
// run before VelmoraApp is built so that the window's first list load sees the profiles.
void write_library(const std::filesystem::path &dir, const std::vector<NamedProfile> &library) {
    AirfoilDatabase db(dir / kDatabaseFileName);
    for (const auto &p : library) {
        db.add_profile(p.name, p.upper, p.lower);
    }
}

// Runs SQL over a raw SQLite connection of its own, beside the store that the application holds
// open. The tests use it to change the library underneath the window.
void execute_sql(const std::filesystem::path &db_path, const std::string &sql) {
    sqlite3 *connection = nullptr;
    ASSERT_EQ(sqlite3_open(db_path.string().c_str(), &connection), SQLITE_OK);
    char *error = nullptr;
    const int status = sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &error);
    // The error text is copied before sqlite3_free releases it, so the final assertion can still
    // print the reason after the connection is closed.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(connection);
    // The status is checked only after the connection is closed, so a failing statement does not
    // leave the connection open.
    ASSERT_EQ(status, SQLITE_OK) << message;
}

// Each test builds a real VelmoraApp over a temporary directory. The ScriptedInteraction records
// every message and prompt and hands out answers prepared in advance. The widgets are then driven
// through QTest as a user would drive them.
class MainWindowTest : public ::testing::Test {
protected:
    // The default is the four-profile library, and passing {} gives an empty store. The token
    // "20250305" is the build date that later shows up in the title. Waiting until the window is
    // exposed gives the widgets real geometry, which the clicks and the splitter checks rely on.
    void open_app(const std::vector<NamedProfile> &library = kLibrary) {
        write_library(dir.path(), library);
        app = std::make_unique<VelmoraApp>(dir.path(), ui, "20250305");
        app->root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->root));
    }

    // Reads the rows in display order, so after a search it returns only the filtered subset.
    std::vector<std::string> list_rows() const {
        std::vector<std::string> rows;
        for (int i = 0; i < app->profile_listbox->count(); ++i) {
            rows.push_back(app->profile_listbox->item(i)->text().toStdString());
        }
        return rows;
    }

    // Returns -1 when no listed row carries that text, for example when the search hides it.
    // click_row asserts against that value.
    int row_of(const std::string &name) const {
        const auto items = app->profile_listbox->findItems(QString::fromStdString(name), Qt::MatchExactly);
        return items.isEmpty() ? -1 : app->profile_listbox->row(items.front());
    }

    // Clicks the row as the user does, so the list raises its selection event.
    void click_row(const std::string &name) {
        const int row = row_of(name);
        ASSERT_GE(row, 0) << name;
        // visualItemRect is in viewport coordinates, so the click goes to the viewport at the
        // rect's centre and not to the list widget itself.
        const QRect rect = app->profile_listbox->visualItemRect(app->profile_listbox->item(row));
        QTest::mouseClick(app->profile_listbox->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // keyClicks sends one key event per character, so the list is rebuilt after every letter, not
    // once for the whole string.
    void type_search(const QString &text) { QTest::keyClicks(app->search_field, text); }

    // Select-all then Backspace empties the field through key events, the same way the user does,
    // rather than setting the text directly.
    void clear_search() {
        QTest::keyClick(app->search_field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(app->search_field, Qt::Key_Backspace);
    }

    // Returns nullopt both when no row is selected and when the selected row's id no longer reads
    // back a profile from the store.
    std::optional<std::string> selected_name() {
        const auto profile = app->_get_selected_profile();
        return profile ? std::optional<std::string>(profile->name) : std::nullopt;
    }

    std::string info() const { return app->info_label->text().toStdString(); }
    std::string metrics() const { return app->metrics_label->text().toStdString(); }
    // Checks the canvas's display list rather than pixels. build_main_preview returns an empty
    // list for a canvas under 20 px or an outline with fewer than two points.
    bool preview_empty() const { return app->preview_canvas->display_list().empty(); }

    // The "&" mnemonic markers are stripped before comparing. The result is null when no bar entry
    // matches; the Run test calls it without checking for null.
    QAction *menu_bar_action(const QString &text) const {
        for (QAction *action : app->root->menuBar()->actions()) {
            if (QString(action->text()).remove(QLatin1Char('&')) == text) {
                return action;
            }
        }
        return nullptr;
    }

    // Holds the store file that open_app writes and VelmoraApp opens.
    TempDir dir;
    ScriptedInteraction ui;
    // Members are destroyed in reverse order, so the application goes first, before the
    // interaction and the temporary directory it was built with. Setting it to nullptr destroys
    // the current window so that a fresh one can be opened.
    std::unique_ptr<VelmoraApp> app;
};

// The entry's text as the menu shows it, without the "&" that marks its mnemonic.
std::string visible_text(const QAction *action) {
    return QString(action->text()).remove(QLatin1Char('&')).toStdString();
}

// The counts are point counts per surface. For example, E387 has four upper points and two lower
// points, so the line reads "Punkty gora: 4 | Punkty dol: 2".
std::string expected_info(const std::string &name, int upper, int lower) {
    return "Profil: " + name + " | Punkty gora: " + std::to_string(upper) +
           " | Punkty dol: " + std::to_string(lower);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Title, size and menu

TEST(BuildDate, IsTheLocalModificationDateOfTheExecutable) {
    TempDir dir;
    const auto executable = dir / "velmora";
    test::write_file(executable, "binary");
    // tm_year counts from 1900 and tm_mon counts from 0, so these fields give the same day that
    // the expected token spells out.
    std::tm local{};
    local.tm_year = 2025 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 12;
    // -1 lets mktime decide whether daylight saving applies, so the stored time is that local hour
    // in either season.
    local.tm_isdst = -1;
    const auto modified = std::chrono::system_clock::from_time_t(std::mktime(&local));
    // file_clock::from_sys converts the system_clock time into the clock that last_write_time
    // uses.
    std::filesystem::last_write_time(executable, std::chrono::file_clock::from_sys(modified));

    EXPECT_EQ(build_date_token_for(executable), "20250305");
}

TEST_F(MainWindowTest, HasTitleFixedSizeAndTheMenuBarInOrder) {
    open_app({});
    // The title is "Velmora v1." followed by the build token passed to the constructor.
    EXPECT_EQ(app->root->windowTitle().toStdString(), "Velmora v1.20250305");
    // Size, minimum and maximum are all equal, so the window cannot be resized.
    EXPECT_EQ(app->root->size(), QSize(1100, 325));
    EXPECT_EQ(app->root->minimumSize(), QSize(1100, 325));
    EXPECT_EQ(app->root->maximumSize(), QSize(1100, 325));

    // Each bar entry with its drop-down entries; "-" stands for the separator line.
    std::vector<std::pair<std::string, std::vector<std::string>>> bar;
    for (QAction *action : app->root->menuBar()->actions()) {
        std::vector<std::string> entries;
        // Zamknij has no drop-down and is recorded with an empty entry list. Every drop-down that
        // exists must have tear-off disabled.
        if (QMenu *menu = action->menu()) {
            EXPECT_FALSE(menu->isTearOffEnabled());
            for (QAction *entry : menu->actions()) {
                entries.push_back(entry->isSeparator() ? "-" : visible_text(entry));
            }
        }
        bar.emplace_back(visible_text(action), entries);
    }
    using Entries = std::vector<std::string>;
    EXPECT_THAT(
        bar,
        ElementsAre(std::pair{"Profil", Entries{"Nowy", "Modyfikuj", "Kopiuj", "Porownaj", "Usun", "-",
                                                "Nowy NACA..."}},
                    std::pair{"Imp/Exp DAT", Entries{"Importuj z DAT", "Eksportuj do DAT"}},
                    std::pair{"Generuj pliki DXF",
                              Entries{"Generuj jeden", "Generuj serie", "Generuj serie z dwoch profili"}},
                    std::pair{"Generuj szablon do PDF",
                              Entries{"Generuj jeden", "Generuj serie", "Generuj serie z dwoch profili", "-",
                                      "Wygeneruj szablon kalibracji PDF", "Kalibruj proporcje PDF", "-",
                                      "Na wielu stronach..."}},
                    std::pair{"Arkusze",
                              Entries{"Eksportuj do SVG...", "Eksportuj serie do SVG...",
                                      "Eksportuj serie z dwoch profili do SVG...", "-",
                                      "Eksportuj serie do DXF na arkuszach...",
                                      "Eksportuj serie z dwoch profili do DXF na arkuszach...", "-",
                                      "Zwarta seria PDF...", "Zwarta seria PDF z dwoch profili..."}},
                    std::pair{"Zebro", Entries{"Ustawienia zebra..."}},
                    std::pair{"Pomoc", Entries{"O programie"}}, std::pair{"Zamknij", Entries{}}));
}

// Every entry, the parts' and those added since, has a key of its own, shown in its menu, and a
// mnemonic that no other entry of its menu uses. Qt fires no shortcut that two entries share.
TEST_F(MainWindowTest, EveryMenuEntryHasAShortcutOfItsOwnAndAMnemonicUniqueInItsMenu) {
    open_app({});
    std::map<QString, std::string> owner_of_key;
    // Both the bar and each drop-down go through this check. owner_of_key is shared across all of
    // them, so a key must be unique over the whole menu bar, while mnemonics only need to be
    // unique within one menu.
    const auto check = [&](const QList<QAction *> &entries, const std::string &menu) {
        std::set<QChar> mnemonics;
        for (const QAction *entry : entries) {
            if (entry->isSeparator()) {
                continue;
            }
            const std::string name = menu + " > " + visible_text(entry);
            const QString text = entry->text();
            // The mnemonic is the character after the first "&". It is lowercased, so "&A" and
            // "&a" count as the same letter.
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            ASSERT_TRUE(at >= 0 && at + 1 < text.size()) << name << " has no mnemonic";
            EXPECT_TRUE(mnemonics.insert(text.at(at + 1).toLower()).second) << name << " repeats a mnemonic";
            // Entries that open a drop-down need no key. On the bar this leaves only Zamknij,
            // whose key is Ctrl+Q.
            if (entry->menu() != nullptr) {
                continue;
            }
            const QString key = entry->shortcut().toString();
            EXPECT_FALSE(key.isEmpty()) << name << " has no shortcut: give it one in _build_menu_bar";
            // When the key is already taken, emplace leaves the map unchanged and `where` points
            // at the earlier owner, which the failure message names.
            const auto [where, fresh] = owner_of_key.emplace(key, name);
            // An empty key is already reported once above. Without this exception, every entry
            // that lacked a key would also be reported as clashing with the first entry that
            // lacked one.
            EXPECT_TRUE(fresh || key.isEmpty())
                << name << " and " << where->second << " share " << key.toStdString();
        }
    };
    check(app->root->menuBar()->actions(), "menu bar");
    for (QAction *action : app->root->menuBar()->actions()) {
        if (QMenu *menu = action->menu()) {
            check(menu->actions(), visible_text(action));
        }
    }
}

// Pressed in the main window, each key runs its command: with an empty library and nothing
// selected every command ends at its first question or warning, which tells them apart.
TEST_F(MainWindowTest, ShortcutsRunTheirCommands) {
    using Key = QKeySequence;
    // Each expectation is either the text of the first message or a prompt's kind and title. The
    // prefix "modal", "open", "save" or "decimal" marks a prompt, and it also picks which answer
    // to prepare below.
    const std::vector<std::pair<Key, std::string>> cases = {
        {Key(Qt::CTRL | Qt::Key_E), "Wybierz profil do modyfikacji."},
        {Key(Qt::CTRL | Qt::Key_D), "Wybierz profil do skopiowania."},
        {Key(Qt::CTRL | Qt::Key_R), "Do porownania potrzebne sa co najmniej 2 profile."},
        {Key(Qt::Key_Delete), "Wybierz profil do usuniecia."},
        {Key(Qt::CTRL | Qt::SHIFT | Qt::Key_N), "modal Nowy profil NACA"},
        {Key(Qt::CTRL | Qt::Key_O), "open Wybierz plik DAT"},
        {Key(Qt::CTRL | Qt::SHIFT | Qt::Key_S), "Wybierz profil do eksportu."},
        {Key(Qt::CTRL | Qt::Key_G), "Wybierz profil do wygenerowania DXF."},
        {Key(Qt::CTRL | Qt::SHIFT | Qt::Key_G), "Wybierz profil do wygenerowania serii DXF."},
        {Key(Qt::CTRL | Qt::ALT | Qt::Key_G), "Do tej operacji potrzebne sa co najmniej 2 profile w bazie."},
        {Key(Qt::CTRL | Qt::Key_P), "Wybierz profil do wygenerowania PDF."},
        {Key(Qt::CTRL | Qt::SHIFT | Qt::Key_P), "Wybierz profil do wygenerowania serii PDF."},
        {Key(Qt::CTRL | Qt::ALT | Qt::Key_P), "Do tej operacji potrzebne sa co najmniej 2 profile w bazie."},
        {Key(Qt::CTRL | Qt::Key_K), "save Zapisz szablon kalibracji PDF"},
        {Key(Qt::CTRL | Qt::SHIFT | Qt::Key_K), "decimal Kalibracja PDF"},
        {Key(Qt::CTRL | Qt::Key_T), "Wybierz profil do wygenerowania PDF na wielu stronach."},
        {Key(Qt::CTRL | Qt::Key_N), "modal Nowy profil"},
    };
    // Each key in a window of its own: on the offscreen platform a window that had a modal
    // dialog over it is not made active again.
    const auto open_active_window = [this] {
        // Destroys the previous window before the next one is opened.
        app = nullptr;
        open_app({});
        app->root->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->root));
        app->profile_listbox->setFocus(); // Delete in the search field deletes a letter
    };
    for (const auto &[key, expected] : cases) {
        ui.clear_records();
        open_active_window();
        // rfind(prefix, 0) == 0 tests whether the string starts with the prefix. Rejecting, or
        // answering with no file or no number, makes the command stop at its first prompt, so the
        // test never waits on a dialog.
        if (expected.rfind("modal ", 0) == 0) {
            ui.answer_modal([](QDialog &) { return QDialog::Rejected; });
        } else if (expected.rfind("open ", 0) == 0 || expected.rfind("save ", 0) == 0) {
            ui.answer_file(std::nullopt);
        } else if (expected.rfind("decimal ", 0) == 0) {
            ui.answer_decimal(std::nullopt);
        }
        // The keys go to the main window, so each shortcut must be active window-wide and not only
        // inside a single widget.
        QTest::keySequence(app->root, key);
        std::string seen;
        // A recorded prompt takes precedence over messages. When a command records neither, `seen`
        // stays empty and the comparison fails.
        if (!ui.prompts().empty()) {
            seen = ui.prompts().front().kind + " " + ui.prompts().front().title;
        } else if (!ui.messages().empty()) {
            seen = ui.messages().front().text;
        }
        EXPECT_EQ(seen, expected) << key.toString().toStdString();
        // A leftover answer would mean that the key never reached a command that asks.
        EXPECT_TRUE(ui.all_answers_used()) << key.toString().toStdString();
    }

    open_active_window();
    QPointer<QMainWindow> window = app->root;
    QTest::keySequence(app->root, Key(Qt::CTRL | Qt::Key_Q));
    // Closing deletes the window later, through deleteLater. Flushing the posted DeferredDelete
    // events lets the QPointer become null before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(MainWindowTest, SplitsTheWindowOneToThreeWithAScrollingSingleSelectionList) {
    open_app();
    auto *splitter = app->root->findChild<QSplitter *>();
    ASSERT_NE(splitter, nullptr);
    // Exactly two panes: the list side on the left and the preview side on the right.
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_TRUE(splitter->widget(0)->isAncestorOf(app->profile_listbox));
    EXPECT_TRUE(splitter->widget(1)->isAncestorOf(app->preview_canvas));
    // Extra width goes to the panes 1 : 3.
    EXPECT_EQ(splitter->widget(0)->sizePolicy().horizontalStretch(), 1);
    EXPECT_EQ(splitter->widget(1)->sizePolicy().horizontalStretch(), 3);
    // Allows 3 px for rounding when the splitter divides the width between the two panes.
    EXPECT_NEAR(splitter->sizes()[1], 3 * splitter->sizes()[0], 3);
    const QRect area = app->root->centralWidget()->rect();
    // The splitter sits 8 px inside the central widget on every side.
    EXPECT_EQ(splitter->geometry(), area.adjusted(8, 8, -8, -8));

    EXPECT_EQ(app->profile_listbox->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(app->profile_listbox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The search field 4 px under the title, the list 6 px under the search field, the text
    // lines 6 and 2 px under the canvas and each other.
    const auto top = [](QWidget *w) { return w->mapTo(w->window(), QPoint(0, 0)).y(); };
    // Positions are mapped to window coordinates, so widgets under different parents can be
    // compared. The QLabel found is the first one under the left pane, which is the title above
    // the search field.
    const auto bottom = [&](QWidget *w) { return top(w) + w->height(); };
    EXPECT_EQ(top(app->search_field) - bottom(splitter->widget(0)->findChild<QLabel *>()), 4);
    EXPECT_EQ(top(app->profile_listbox) - bottom(app->search_field), 6);
    EXPECT_EQ(top(app->info_label) - bottom(app->preview_canvas), 6);
    EXPECT_EQ(top(app->metrics_label) - bottom(app->info_label), 2);
}

// ---------------------------------------------------------------------------------------------
// List, search and selection

TEST_F(MainWindowTest, AnEmptyLibraryShowsAnEmptyListAndPreview) {
    open_app({});
    EXPECT_TRUE(list_rows().empty());
    // Holds one store id per listed row, index for index, so it is empty when the list is.
    EXPECT_TRUE(app->profile_ids_by_list_index.empty());
    EXPECT_TRUE(preview_empty());
    EXPECT_EQ(info(), kChooseProfile);
    EXPECT_EQ(metrics(), "");
}

TEST_F(MainWindowTest, SelectingARowShowsThePreviewAndBothTextLines) {
    open_app();
    // Names are ordered by bytes, so capitals sort first and "naca 0012" comes after "NACA 2412".
    EXPECT_THAT(list_rows(), ElementsAre("Clark Y", "E387", "NACA 2412", "naca 0012"));
    ASSERT_EQ(app->profile_ids_by_list_index.size(), 4u);

    click_row("Clark Y");
    EXPECT_EQ(selected_name(), "Clark Y");
    EXPECT_EQ(info(), expected_info("Clark Y", 3, 3));
    // Clark Y has y 0.1 and -0.1 at x 0.5. That gives a thickness of 0.2, which is 20% at 50%, and
    // a mean line of 0, so the camber reads 0.000% at 0.000%.
    EXPECT_EQ(metrics(),
              "Grubosc max: 20.000% przy 50.000% cieciwy | Ugiecie max: 0.000% przy 0.000% cieciwy");
    const auto profile = app->_get_selected_profile();
    ASSERT_TRUE(profile);
    // Two items: the outline polyline and the name text. The first and last points coincide, so no
    // closing line is added.
    EXPECT_EQ(app->preview_canvas->display_list().size(), 2u); // outline and name, the outline is closed
    // The window draws exactly what the pure builder returns for the canvas's current size.
    EXPECT_EQ(app->preview_canvas->display_list(),
              build_main_preview(*profile, app->preview_canvas->width(), app->preview_canvas->height()));

    click_row("E387");
    EXPECT_EQ(info(), expected_info("E387", 4, 2));
    EXPECT_EQ(metrics(),
              "Grubosc max: 10.000% przy 40.000% cieciwy | Ugiecie max: 5.000% przy 40.000% cieciwy");
}

TEST_F(MainWindowTest, SearchIsTrimmedAndIgnoresLetterCase) {
    open_app();
    // The surrounding spaces are dropped and the case is ignored, so "NaCa" matches both NACA rows
    // and nothing else.
    type_search("  NaCa ");
    EXPECT_THAT(list_rows(), ElementsAre("NACA 2412", "naca 0012"));
    EXPECT_EQ(app->profile_ids_by_list_index.size(), 2u);

    clear_search();
    // Of the four names, only "Clark Y" contains a y once case is ignored.
    type_search("y");
    EXPECT_THAT(list_rows(), ElementsAre("Clark Y"));

    clear_search();
    EXPECT_EQ(list_rows().size(), 4u);
}

TEST_F(MainWindowTest, SearchKeepsAMatchingSelectionAndDropsAHiddenOneForGood) {
    open_app();
    click_row("NACA 2412");
    const std::string selected_info = expected_info("NACA 2412", 3, 3);
    const std::string selected_metrics = metrics();
    ASSERT_EQ(info(), selected_info);

    // The selected row still matches, so it stays selected, and both text lines and the preview
    // are left as they were.
    type_search("2412");
    EXPECT_THAT(list_rows(), ElementsAre("NACA 2412"));
    EXPECT_EQ(selected_name(), "NACA 2412");
    EXPECT_EQ(info(), selected_info);
    EXPECT_EQ(metrics(), selected_metrics);
    EXPECT_FALSE(preview_empty());

    // A key that changes nothing still rebuilds the list, and the selection stays.
    QTest::keyClick(app->search_field, Qt::Key_Left);
    EXPECT_EQ(selected_name(), "NACA 2412");
    EXPECT_EQ(app->profile_listbox->currentRow(), 0);

    // No name matches: the list, the preview and both lines are emptied.
    type_search("x");
    EXPECT_TRUE(list_rows().empty());
    EXPECT_FALSE(selected_name());
    EXPECT_TRUE(preview_empty());
    EXPECT_EQ(info(), kChooseProfile);
    EXPECT_EQ(metrics(), "");

    // Bringing the rows back does not bring back a selection that the search dropped.
    clear_search();
    EXPECT_EQ(list_rows().size(), 4u);
    EXPECT_FALSE(selected_name());
    EXPECT_TRUE(app->profile_listbox->selectedItems().isEmpty());
    EXPECT_EQ(info(), kChooseProfile);
}

TEST_F(MainWindowTest, RefreshDropsTheSelectionAndSelectingByIdRestoresIt) {
    open_app();
    click_row("naca 0012");
    const std::int64_t id = *app->_get_selected_profile_id();

    // A refresh rebuilds the rows without any selection and resets both text lines and the
    // preview.
    app->_refresh_profiles();
    EXPECT_FALSE(app->_get_selected_profile_id());
    EXPECT_TRUE(preview_empty());
    EXPECT_EQ(info(), kChooseProfile);
    EXPECT_EQ(metrics(), "");

    // Selects the row holding that id and makes it the current row, which also fills the lines and
    // the preview.
    app->_select_profile_by_id(id);
    EXPECT_EQ(selected_name(), "naca 0012");
    EXPECT_EQ(app->profile_listbox->currentRow(), row_of("naca 0012"));
    EXPECT_EQ(info(), expected_info("naca 0012", 3, 3));
    EXPECT_FALSE(preview_empty());

    // An id that the search hides, or that no row holds, selects nothing and changes nothing.
    type_search("clark");
    app->_select_profile_by_id(id);
    app->_select_profile_by_id(9999);
    EXPECT_FALSE(app->_get_selected_profile_id());
    EXPECT_EQ(info(), kChooseProfile);
}

TEST_F(MainWindowTest, AProfileDeletedBehindTheListGivesNoProfileAndAnEmptyPreview) {
    open_app();
    click_row("Clark Y");
    const std::string clark_metrics = metrics();
    // Reads the store id of the E387 row from the list's parallel index.
    const std::int64_t e387 = app->profile_ids_by_list_index[static_cast<std::size_t>(row_of("E387"))];
    app->db->delete_profile(e387);

    click_row("E387"); // still listed until the next refresh
    // The list still holds the deleted id, so the selected id is E387's, but reading the profile
    // yields nothing.
    EXPECT_EQ(app->_get_selected_profile_id(), e387);
    EXPECT_FALSE(app->_get_selected_profile());
    EXPECT_TRUE(preview_empty());
    EXPECT_EQ(info(), kChooseProfile);
    EXPECT_EQ(metrics(), clark_metrics); // the second line is left as it was
}

TEST_F(MainWindowTest, ResizingTheCanvasRedrawsTheSelectedProfile) {
    open_app();
    auto *splitter = app->root->findChild<QSplitter *>();
    // Resizing with nothing selected leaves the preview empty.
    splitter->setSizes({200, 800});
    EXPECT_TRUE(preview_empty()); // nothing selected, nothing drawn

    click_row("Clark Y");
    const auto before = app->preview_canvas->display_list();
    const int width_before = app->preview_canvas->width();
    const std::string info_before = info();

    // Changing the pane sizes changes the canvas width. The selected profile is redrawn at the new
    // size, and the text lines stay as they were.
    splitter->setSizes({500, 500});
    ASSERT_NE(app->preview_canvas->width(), width_before);
    const auto profile = app->_get_selected_profile();
    EXPECT_NE(app->preview_canvas->display_list(), before);
    EXPECT_EQ(app->preview_canvas->display_list(),
              build_main_preview(*profile, app->preview_canvas->width(), app->preview_canvas->height()));
    EXPECT_EQ(info(), info_before);
}

// ---------------------------------------------------------------------------------------------
// The preview as a display list

TEST(MainPreview, ScalesCentresAndTurnsTheProfileOver) {
    // Span 1 x 0.2 on 260 x 120: scale min(200 / 1, 60 / 0.2) = 200, offsets 30 and 40.
    const AirfoilProfile profile{7, "Clark Y", {{1, 0}, {0.5, 0.1}, {0, 0}}, {{0, 0}, {0.5, -0.1}, {1, 0}}};
    const DisplayList list = build_main_preview(profile, 260, 120);
    ASSERT_EQ(list.size(), 2u); // the outline ends where it starts: no closing line
    const auto &outline = std::get<PolylinePrimitive>(list[0]);
    // (0.5, 0.1) maps to x 30 + 0.5 · 200 = 130. The chord line y 0 sits at the middle row 60, and
    // y grows downward, so 0.1 lands at 60 − 20 = 40. The shared leading-edge point (0, 0) appears
    // only once.
    EXPECT_THAT(outline.points, ElementsAre(CanvasPoint{230, 60}, CanvasPoint{130, 40}, CanvasPoint{30, 60},
                                            CanvasPoint{130, 80}, CanvasPoint{230, 60}));
    EXPECT_EQ(outline.color, "#0f172a");
    EXPECT_EQ(outline.width, 2.0);
    const auto &name = std::get<TextPrimitive>(list[1]);
    EXPECT_EQ(name.text, "Clark Y");
    EXPECT_EQ(std::pair(name.x, name.y), std::pair(12.0, 12.0));
    EXPECT_EQ(name.anchor, TextAnchor::TopLeft);
    EXPECT_EQ(name.color, "#475569");

    // A tall canvas: the x span decides the scale (1 x 0.2 on 160 x 400: scale 100).
    const DisplayList tall_list = build_main_preview(profile, 160, 400);
    const auto &tall = std::get<PolylinePrimitive>(tall_list[0]);
    EXPECT_EQ(tall.points[0], (CanvasPoint{130, 200}));
    EXPECT_EQ(tall.points[1], (CanvasPoint{80, 190}));
    EXPECT_EQ(tall.points[2], (CanvasPoint{30, 200}));
}

TEST(MainPreview, DrawsAClosingLineOnlyWhenTheEndsAreApartOnTheCanvas) {
    // An open trailing edge on 260 x 120 (scale 200): the ends differ by `gap` * 200 pixels.
    struct Case {
        double gap;
        bool closing_line;
    };
    // At scale 200 these gaps are 0, 4e-7, 2e-6 and 4 pixels. Ends 4e-7 px apart count as joined,
    // while ends 2e-6 px apart get a line.
    for (const Case c : {Case{0.0, false}, Case{2e-9, false}, Case{1e-8, true}, Case{0.02, true}}) {
        SCOPED_TRACE(c.gap);
        const AirfoilProfile profile{
            1, "open", {{1, 0}, {0.5, 0.1}, {0, 0}, {0.5, -0.1}, {1, c.gap}}, {}}; // one surface holds it all
        const DisplayList list = build_main_preview(profile, 260, 120);
        // When present, the closing line sits between the outline and the name. It runs from the
        // outline's last point back to its first.
        ASSERT_EQ(list.size(), c.closing_line ? 3u : 2u);
        if (c.closing_line) {
            const auto &points = std::get<PolylinePrimitive>(list[0]).points;
            const auto &line = std::get<LinePrimitive>(list[1]);
            EXPECT_EQ(std::pair(line.x1, line.y1), points.back());
            EXPECT_EQ(std::pair(line.x2, line.y2), points.front());
            EXPECT_EQ(line.color, "#0f172a");
            EXPECT_EQ(line.width, 2.0);
        }
    }
}

TEST(MainPreview, StaysEmptyOnASmallCanvasOrAShortOutline) {
    const AirfoilProfile profile{1, "P", {{1, 0}, {0.5, 0.1}, {0, 0}}, {{0, 0}, {0.5, -0.1}, {1, 0}}};
    // A canvas under 20 px in either direction draws nothing, while 20 x 20 is enough. Fewer than
    // two points also draws nothing.
    EXPECT_TRUE(build_main_preview(profile, 19, 200).empty());
    EXPECT_TRUE(build_main_preview(profile, 200, 19).empty());
    EXPECT_FALSE(build_main_preview(profile, 20, 20).empty());
    EXPECT_TRUE(build_main_preview(AirfoilProfile{1, "one point", {{0.5, 0.5}}, {}}, 200, 200).empty());
    EXPECT_TRUE(build_main_preview(AirfoilProfile{1, "none", {}, {}}, 200, 200).empty());
}

TEST(MainPreview, AFlatOutlineIsAHorizontalLineThroughTheMiddle) {
    const AirfoilProfile flat{1, "flat", {{1, 0.3}, {0, 0.3}}, {{0, 0.3}, {0.5, 0.3}, {1, 0.3}}};
    // The y span is zero, so the scale comes from x alone: 300 − 60 = 240 pixels. Every point sits
    // on the middle row 50.
    const DisplayList list = build_main_preview(flat, 300, 100);
    const auto &outline = std::get<PolylinePrimitive>(list[0]);
    for (const auto &[x, y] : outline.points) {
        EXPECT_NEAR(y, 50.0, 1e-6);
    }
    EXPECT_EQ(outline.points[0].first, 270.0); // scaled by the x span alone: 240 pixels
    EXPECT_EQ(outline.points[1].first, 30.0);
}

// ---------------------------------------------------------------------------------------------
// The dispatcher, asking to open, closing

TEST_F(MainWindowTest, TheDispatcherReportsAFailureAndTheProgramGoesOn) {
    open_app();
    // Another program breaks the library underneath the open store.
    execute_sql(app->db_path, "DROP TABLE profiles;");

    testing::internal::CaptureStderr();
    // run_command catches the failure and shows it as an error titled "Blad". The text is the
    // fixed first line followed by the reason, and the same text is written to stderr.
    app->run_command(&VelmoraApp::_refresh_profiles);
    const std::string err = testing::internal::GetCapturedStderr();

    ASSERT_EQ(ui.messages().size(), 1u);
    const RecordedMessage &message = ui.messages()[0];
    EXPECT_EQ(message.kind, MessageKind::Error);
    EXPECT_EQ(message.title, "Blad");
    EXPECT_THAT(message.text, StartsWith("Operacja nie powiodla sie:\n"));
    EXPECT_GT(message.text.size(), std::string("Operacja nie powiodla sie:\n").size()); // with the reason
    EXPECT_THAT(err, HasSubstr(message.text));
    // The failure does not close or hide the window.
    EXPECT_TRUE(app->root->isVisible());

    // A selection that cannot be read reports the same way instead of ending the program.
    ui.clear_records();
    testing::internal::CaptureStderr();
    // The failed refresh left the earlier rows listed, so E387 can still be clicked. Reading it
    // then fails against the missing table.
    click_row("E387");
    // This stderr copy is read only to end the capture.
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_THAT(ui.messages()[0].text, StartsWith("Operacja nie powiodla sie:\n"));
}

TEST(AskToOpen, AsksAndOpensOnYesAndShowsAFailureToOpen) {
    TempDir dir;
    const std::filesystem::path file = dir / "my template.pdf";
    struct Case {
        // Both ask methods share one signature, so one loop checks PDF and DXF the same way.
        void (VelmoraApp::*ask)(const std::filesystem::path &);
        std::string kind;
    };
    for (const Case &c : {Case{&VelmoraApp::_ask_open_generated_pdf, "PDF"},
                          Case{&VelmoraApp::_ask_open_generated_dxf, "DXF"}}) {
        SCOPED_TRACE(c.kind);
        const RecordedMessage question{MessageKind::Question, "Otworzyc " + c.kind,
                                       "Czy chcesz teraz otworzyc wygenerowany plik " + c.kind + "?"};
        ScriptedInteraction ui;
        // No window is shown and no library is written, since only the question and the opening
        // are under test.
        VelmoraApp app(dir.path(), ui, "20250305");

        ui.answer_yes_no(false);
        (app.*c.ask)(file);
        EXPECT_THAT(ui.messages(), ElementsAre(question));
        // Answering no opens nothing after the question.
        EXPECT_TRUE(ui.opened_files().empty());

        ui.clear_records();
        ui.answer_yes_no(true);
        (app.*c.ask)(file);
        EXPECT_THAT(ui.messages(), ElementsAre(question));
        // The path is passed on unchanged, including its space.
        EXPECT_THAT(ui.opened_files(), ElementsAre(file));

        ui.clear_records();
        // Makes the next open fail. The reason then appears after a newline in an error that
        // follows the question.
        ui.fail_opening_with("no viewer");
        ui.answer_yes_no(true);
        (app.*c.ask)(file);
        EXPECT_THAT(ui.messages(), ElementsAre(question, RecordedMessage{MessageKind::Error, "Blad",
                                                                         "Nie udalo sie otworzyc pliku " +
                                                                             c.kind + ":\nno viewer"}));
    }
}

TEST_F(MainWindowTest, ZamknijAndTheCloseButtonCloseTheStoreAndDestroyTheWindow) {
    for (const bool by_menu : {true, false}) {
        SCOPED_TRACE(by_menu ? "Zamknij" : "close button");
        app = nullptr;
        // The close button uses the empty library, while Zamknij runs with rows listed.
        open_app(by_menu ? kLibrary : std::vector<NamedProfile>{});
        QPointer<QMainWindow> window = app->root;
        if (by_menu) {
            QAction *close = menu_bar_action("Zamknij");
            ASSERT_NE(close, nullptr);
            // Zamknij is a bar entry with no drop-down, so triggering it closes at once.
            EXPECT_EQ(close->menu(), nullptr);
            close->trigger();
        } else {
            app->root->close();
        }
        // The window is deleted later. Flushing the deferred deletes lets the checks below see the
        // state after destruction.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(app->db->is_open());
        EXPECT_TRUE(window.isNull());
        // After closing, the application holds no widget pointers, the store is closed, and no
        // question or message was shown.
        EXPECT_EQ(app->root, nullptr);
        EXPECT_EQ(app->profile_listbox, nullptr);
        EXPECT_TRUE(ui.messages().empty());
    }
}

TEST_F(MainWindowTest, RunReturnsWhenTheWindowIsClosed) {
    open_app({});
    // The trigger is queued with the window as its context, so it runs only once run() has entered
    // the event loop.
    QTimer::singleShot(0, app->root, [this] { menu_bar_action("Zamknij")->trigger(); });
    // run() returns 0 once the window is closed and leaves the store closed.
    EXPECT_EQ(app->run(), 0);
    EXPECT_EQ(app->root, nullptr);
    EXPECT_FALSE(app->db->is_open());
}
