/*
 * Tests the profile library commands of the app (copy, delete, DAT import and DAT export) by
 * driving them through a scripted interaction that records every message and prompt and hands out
 * answers queued beforehand. Each test builds a fresh app over its own temporary directory;
 * `store` fills the database and refreshes the list, `select` picks a profile by its stored id,
 * and `run` clears the records before a command and then expects every queued answer to have been
 * used. Answers must therefore be queued before `run`. Checks read both the database and the
 * widgets (list, info and metrics labels), so they confirm that the store and the view agree.
 */
#include "dat_io.h"
#include "file_io.h"
#include "gui/velmora_app.h"
#include "scripted_interaction.h"
#include "test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace velmora;
using test::RecordedMessage;

namespace {

// Upper runs from x = 1 back to 0 and lower from 0 to 1, so both share (0, 0); every profile made
// by `store` gets these three-point outlines.
const std::vector<Point> kUpper = {{1, 0}, {0.5, 0.06}, {0, 0}};
const std::vector<Point> kLower = {{0, 0}, {0.5, -0.02}, {1, 0}};
// Compares coordinates exactly; the four-iterator std::equal also returns false when the lengths
// differ.
bool same_points(const std::vector<Point> &a, const std::vector<Point> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Point &p, const Point &q) { return p.x == q.x && p.y == q.y; });
}

// A name line and six pairs; the import splits them at (0, 0) into 3 upper and 4 lower points,
// with (0, 0) in both, and offers the name line as the default profile name.
const std::string kSixPointFile = "Root 12\n1 0\n0.5 0.06\n0 0\n0.3 -0.02\n0.6 -0.01\n1 0\n";

class LibraryCommands : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScriptedInteraction ui;
    std::unique_ptr<VelmoraApp> app;

    void SetUp() override { app = std::make_unique<VelmoraApp>(dir.path(), ui, "20250101"); }

    // The refresh is what puts the new rows into the list widget; without it `listed_names` would
    // not see them.
    void store(const std::vector<std::string> &names) {
        for (const auto &name : names) {
            app->db->add_profile(name, kUpper, kLower);
        }
        app->_refresh_profiles();
    }

    std::int64_t id_of(const std::string &name) { return test::stored_profile_id(*app->db, name); }

    // Goes through the stored id, so two profiles that differ only in case are never confused.
    void select(const std::string &name) {
        app->_select_profile_by_id(id_of(name));
        ASSERT_EQ(app->_get_selected_profile_id(), id_of(name));
    }

    std::vector<std::string> stored_names() {
        std::vector<std::string> names;
        for (const auto &profile : app->db->list_profiles()) {
            names.push_back(profile.name);
        }
        return names;
    }

    std::vector<std::string> listed_names() {
        std::vector<std::string> names;
        for (int row = 0; row < app->profile_listbox->count(); ++row) {
            names.push_back(app->profile_listbox->item(row)->text().toStdString());
        }
        return names;
    }

    std::string info_text() { return app->info_label->text().toStdString(); }
    std::string metrics_text() { return app->metrics_label->text().toStdString(); }

    // Clearing only the records keeps the queued answers, so a test queues answers first and then
    // calls this helper.
    void run(void (VelmoraApp::*command)()) {
        ui.clear_records();
        app->run_command(command);
        EXPECT_TRUE(ui.all_answers_used());
    }
};

// A profile exists but none is selected; each command must stop at its warning, before any prompt,
// and must delete nothing.
TEST_F(LibraryCommands, CommandsOnNothingSelectedWarn) {
    store({"Root 12"});
    struct Case {
        void (VelmoraApp::*command)();
        const char *text;
    } cases[] = {
        {&VelmoraApp::_copy_selected_profile, "Wybierz profil do skopiowania."},
        {&VelmoraApp::_delete_selected_profile, "Wybierz profil do usuniecia."},
        {&VelmoraApp::_export_selected_to_dat, "Wybierz profil do eksportu."},
    };
    for (const auto &c : cases) {
        run(c.command);
        EXPECT_THAT(ui.messages(),
                    testing::ElementsAre(RecordedMessage{MessageKind::Warning, "Brak wyboru", c.text}));
        EXPECT_TRUE(ui.prompts().empty());
    }
    EXPECT_EQ(stored_names(), std::vector<std::string>{"Root 12"});
}

// Worked cases: "Root 12_2" is taken but "root 12_3" differs in case, so "Root 12_3" is free. A
// name that already ends in a suffix gets a new "_2" appended rather than a raised number, and
// "Tip", with no copies, starts at "_2".
TEST_F(LibraryCommands, CopyNameTakesTheFirstFreeSuffixCaseSensitively) {
    store({"Root 12", "Root 12_2", "root 12_3", "Wing_2", "Wing_3"});
    app->search_field->setText("no such profile"); // the search text plays no part
    EXPECT_EQ(app->_build_copy_name("Root 12"), "Root 12_3");
    EXPECT_EQ(app->_build_copy_name("Root 12_2"), "Root 12_2_2");
    EXPECT_EQ(app->_build_copy_name("Wing"), "Wing_4");
    EXPECT_EQ(app->_build_copy_name("Tip"), "Tip_2");
}

TEST_F(LibraryCommands, CopyStoresSelectsAndReportsTheCopy) {
    // Stored with its own outline, unlike `store`, so the point comparison below would notice a
    // copy built from the wrong profile.
    app->db->add_profile("Root 12", {{1, 0}, {0.4, 0.08}, {0, 0}}, {{0, 0}, {0.4, -0.03}, {1, 0}});
    store({"Root 12_2"});
    select("Root 12");

    run(&VelmoraApp::_copy_selected_profile);
    EXPECT_THAT(ui.messages(), testing::ElementsAre(RecordedMessage{MessageKind::Information, "Sukces",
                                                                    "Utworzono kopie profilu: Root 12_3"}));
    const auto copy = app->_get_selected_profile();
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->name, "Root 12_3");
    const auto original = app->db->get_profile_by_id(id_of("Root 12"));
    EXPECT_TRUE(same_points(copy->upper, original->upper));
    EXPECT_TRUE(same_points(copy->lower, original->lower));
    EXPECT_THAT(info_text(), testing::HasSubstr("Root 12_3"));

    // The copy is now selected, so copying again copies the copy.
    run(&VelmoraApp::_copy_selected_profile);
    EXPECT_THAT(ui.messages(), testing::ElementsAre(RecordedMessage{MessageKind::Information, "Sukces",
                                                                    "Utworzono kopie profilu: Root 12_3_2"}));
    EXPECT_EQ(app->_get_selected_profile()->name, "Root 12_3_2");
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"Root 12", "Root 12_2", "Root 12_3", "Root 12_3_2"}));
}

// Answering no must leave the store, list, selection and both labels exactly as they were;
// answering yes deletes, clears the selection, sets the info text and empties the metrics.
TEST_F(LibraryCommands, DeleteAsksAndOnlyYesDeletes) {
    store({"Root 12", "Tip"});
    select("Root 12");
    const std::string info_before = info_text();
    const std::string metrics_before = metrics_text();

    const RecordedMessage question{MessageKind::Question, "Potwierdz usuniecie",
                                   "Czy na pewno usunac profil: Root 12?"};
    // Queued before `run` so the question box gets it.
    ui.answer_yes_no(false);
    run(&VelmoraApp::_delete_selected_profile);
    EXPECT_THAT(ui.messages(), testing::ElementsAre(question));
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].default_answer, DefaultAnswer::No) << "Enter must not delete";
    EXPECT_EQ(stored_names(), (std::vector<std::string>{"Root 12", "Tip"}));
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"Root 12", "Tip"}));
    EXPECT_EQ(app->_get_selected_profile_id(), id_of("Root 12"));
    EXPECT_EQ(info_text(), info_before);
    EXPECT_EQ(metrics_text(), metrics_before);

    ui.answer_yes_no(true);
    run(&VelmoraApp::_delete_selected_profile);
    EXPECT_THAT(ui.messages(), testing::ElementsAre(question)); // and no message box after it
    EXPECT_EQ(stored_names(), std::vector<std::string>{"Tip"});
    EXPECT_EQ(listed_names(), std::vector<std::string>{"Tip"});
    EXPECT_EQ(app->_get_selected_profile_id(), std::nullopt);
    EXPECT_EQ(info_text(), "Profil zostal usuniety.");
    EXPECT_EQ(metrics_text(), "");
}

// Expects the file prompt first and then the name prompt, seeded with the file's name line; the
// answer is trimmed of spaces and the tab. An imported profile is not selected.
TEST_F(LibraryCommands, ImportAsksForTheNameAndStoresTrimmed) {
    const auto path = dir / "wing.dat";
    test::write_file(path, kSixPointFile);
    ui.answer_file(path).answer_text("  Root 12 mod \t");
    run(&VelmoraApp::_import_dat);

    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[0].kind, "open");
    EXPECT_EQ(ui.prompts()[0].title, "Wybierz plik DAT");
    ASSERT_EQ(ui.prompts()[0].open.types.size(), 2u);
    EXPECT_EQ(ui.prompts()[0].open.types[0].label, "DAT files");
    EXPECT_EQ(ui.prompts()[0].open.types[0].pattern, "*.dat");
    EXPECT_EQ(ui.prompts()[0].open.types[1].label, "All files");
    EXPECT_EQ(ui.prompts()[0].open.types[1].pattern, "*.*");
    EXPECT_EQ(ui.prompts()[1].kind, "text");
    EXPECT_EQ(ui.prompts()[1].title, "Nazwa profilu");
    EXPECT_EQ(ui.prompts()[1].text, "Podaj nazwe profilu:");
    EXPECT_EQ(ui.prompts()[1].initial, "Root 12");

    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(listed_names(), std::vector<std::string>{"Root 12 mod"});
    EXPECT_EQ(app->_get_selected_profile_id(), std::nullopt);
    const auto stored = app->db->get_profile_by_id(id_of("Root 12 mod"));
    EXPECT_EQ(stored->upper.size(), 3u);
    EXPECT_EQ(stored->lower.size(), 4u);
}

TEST_F(LibraryCommands, ImportWithoutANameStoresNothing) {
    const auto path = dir / "wing.dat";
    test::write_file(path, kSixPointFile);
    // Covers a cancelled name prompt, an empty answer and an answer made only of characters the
    // trimming drops; none of them may store anything or show a message.
    for (const std::optional<std::string> &answer :
         {std::optional<std::string>{}, std::optional<std::string>{""},
          std::optional<std::string>{" \t\xC2\xA0"}}) {
        ui.answer_file(path).answer_text(answer);
        run(&VelmoraApp::_import_dat);
        EXPECT_TRUE(ui.messages().empty());
        EXPECT_TRUE(stored_names().empty());
    }
    // Cancelling the file dialog ends the command there, so the name prompt never appears.
    ui.answer_file(std::nullopt);
    run(&VelmoraApp::_import_dat);
    EXPECT_EQ(ui.prompts().size(), 1u);
    EXPECT_TRUE(ui.messages().empty());
}

// The stored lower keeps its 3 points instead of the file's 4, which shows that the taken name did
// not overwrite the profile.
TEST_F(LibraryCommands, ImportUnderATakenNameKeepsTheStoredProfile) {
    store({"Root 12"});
    select("Root 12");
    const std::string info_before = info_text();
    const auto path = dir / "wing.dat";
    test::write_file(path, kSixPointFile);
    ui.answer_file(path).answer_text("Root 12");
    run(&VelmoraApp::_import_dat);

    EXPECT_THAT(ui.messages(), testing::ElementsAre(RecordedMessage{MessageKind::Error, "Blad",
                                                                    "Profil o takiej nazwie juz istnieje."}));
    const auto stored = app->db->get_profile_by_id(id_of("Root 12"));
    EXPECT_EQ(stored->lower.size(), kLower.size());
    EXPECT_EQ(app->_get_selected_profile_id(), id_of("Root 12"));
    EXPECT_EQ(info_text(), info_before);
}

// A file with 3 points is refused before the name prompt; a missing file yields an error whose
// text holds its path.
TEST_F(LibraryCommands, ImportFailuresShowTheirOwnText) {
    const auto three_points = dir / "three.dat";
    test::write_file(three_points, "Tip\n1 0\n0 0\n1 -0.1\n");
    ui.answer_file(three_points);
    run(&VelmoraApp::_import_dat);
    EXPECT_THAT(ui.messages(),
                testing::ElementsAre(RecordedMessage{MessageKind::Error, "Blad importu",
                                                     "Profil musi zawierac przynajmniej 4 punkty."}));
    EXPECT_EQ(ui.prompts().size(), 1u); // no name prompt

    const auto missing = dir / "missing.dat";
    ui.answer_file(missing);
    run(&VelmoraApp::_import_dat);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages()[0].title, "Blad importu");
    EXPECT_THAT(ui.messages()[0].text, testing::HasSubstr(missing.string()));
    EXPECT_TRUE(stored_names().empty());
}

// Gives an empty string when `times` is zero or negative.
std::string repeated(const std::string &text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

// Lines skipped after the name line are counted once the profile is stored: a damaged line may
// be a missing point. Blank lines, the name line and a taken name say nothing.
TEST_F(LibraryCommands, AnImportThatSkippedLinesSaysHowManyAfterStoring) {
    const std::string points = "1 0\n0.5 0.06\n0 0\n0.3 -0.02\n0.6 -0.01\n1 0\n";
    const struct {
        std::string bytes;
        const char *skipped; // nullptr: no message
    } cases[] = {
        {"Root\n\n  \n" + points, nullptr},
        {"Root\n# x/c y/c\n" + points, "1 wiersz"},
        {"Root\nA\nB\n" + points + "C\n", "3 wiersze"},
        {"Root\n" + points + "0.5 O.1\n0,5;0,1\nx\ny\nz\n", "5 wierszy"},
        {"Root\n\n" + repeated("#\n", 12) + points, "12 wierszy"},
        {"Root\n" + repeated("#\n", 22) + points, "22 wiersze"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        // Emptied each round so the name "Wing" is free for every case.
        for (const auto &profile : app->db->list_profiles()) {
            app->db->delete_profile(*profile.id);
        }
        test::write_file(dir / "wing.dat", c.bytes);
        ui.answer_file(dir / "wing.dat").answer_text("Wing");
        run(&VelmoraApp::_import_dat);
        EXPECT_EQ(stored_names(), std::vector<std::string>{"Wing"});
        if (c.skipped == nullptr) {
            EXPECT_TRUE(ui.messages().empty());
        } else {
            EXPECT_THAT(
                ui.messages(),
                testing::ElementsAre(RecordedMessage{
                    MessageKind::Information, "Import DAT",
                    std::string("Zapisano profil Wing. Pominieto ") + c.skipped +
                        " pliku bez pary wspolrzednych (naglowki, komentarze lub uszkodzone wiersze). "
                        "Sprawdz na podgladzie, czy profilowi nie brakuje punktow."}));
        }
    }
    // Under a taken name nothing is stored, and only the refusal is shown.
    test::write_file(dir / "wing.dat", "Root\n# x/c y/c\n" + points);
    ui.answer_file(dir / "wing.dat").answer_text("Wing");
    run(&VelmoraApp::_import_dat);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, MessageKind::Error);
}

// The proposed file name comes from the profile name, and the file is written to the path the user
// chose.
TEST_F(LibraryCommands, ExportProposesTheNameAndWritesTheStoredOutline) {
    app->db->add_profile("Wing", kUpper, kLower);
    app->_refresh_profiles();
    select("Wing");
    const std::string info_before = info_text();
    const auto path = dir / "Wing.dat";
    ui.answer_file(path);
    run(&VelmoraApp::_export_selected_to_dat);

    ASSERT_EQ(ui.prompts().size(), 1u);
    const auto &save = ui.prompts()[0].save;
    EXPECT_EQ(save.title, "Zapisz plik DAT");
    EXPECT_EQ(save.default_extension, ".dat");
    EXPECT_EQ(save.initial_file, "Wing.dat");
    ASSERT_EQ(save.types.size(), 1u);
    EXPECT_EQ(save.types[0].label, "DAT files");
    EXPECT_EQ(save.types[0].pattern, "*.dat");
    EXPECT_THAT(ui.messages(), testing::ElementsAre(RecordedMessage{MessageKind::Information, "Sukces",
                                                                    "Profil zostal wyeksportowany do DAT."}));

    const std::string nl(kNativeLineEnding);
    // Five point lines from six stored points: the lower (0, 0), equal to the upper's last point,
    // is not written again. Values use six decimals and the platform's native line ending.
    EXPECT_EQ(test::read_file(path), "Wing" + nl + "1.000000 0.000000" + nl + "0.500000 0.060000" + nl +
                                         "0.000000 0.000000" + nl + "0.500000 -0.020000" + nl +
                                         "1.000000 0.000000" + nl);
    EXPECT_EQ(app->_get_selected_profile_id(), id_of("Wing"));
    EXPECT_EQ(info_text(), info_before);
}

// The slash, which cannot appear in a file name, becomes "_" in the proposal while the space
// stays; the file is written at the chosen path, not the proposed one.
TEST_F(LibraryCommands, ExportProposesACleanedNameAndWritesWhereChosen) {
    app->db->add_profile("x/c y/c", kUpper, kLower);
    app->_refresh_profiles();
    select("x/c y/c");
    ui.answer_file(dir / "chosen.dat");
    run(&VelmoraApp::_export_selected_to_dat);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].save.initial_file, "x_c y_c.dat");
    EXPECT_TRUE(std::filesystem::exists(dir / "chosen.dat"));
}

// Limits the size of files this process may write, so that writing fails part-way as on a full
// disk. It works for every user, root included, who would ignore a folder's permission bits.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        // Only the soft limit changes, so the hard limit still allows the destructor to raise it
        // back.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_signal_);
    }

private:
    rlimit previous_{};
    void (*previous_signal_)(int) = nullptr;
};

// Checks that a failed export shows an error naming the target and leaves any file already there
// untouched.
TEST_F(LibraryCommands, FailedExportShowsTheErrorAndKeepsTheExistingFile) {
    store({"Wing"});
    select("Wing");

    // No folder to write into: the parent of the target is a regular file.
    test::write_file(dir / "plain_file", "x");
    // A regular file as the parent means there is no folder to create the target in.
    const auto no_folder = dir / "plain_file" / "Wing.dat";
    ui.answer_file(no_folder);
    run(&VelmoraApp::_export_selected_to_dat);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages()[0].title, "Blad");
    EXPECT_THAT(ui.messages()[0].text, testing::StartsWith("Operacja nie powiodla sie:\n"));
    EXPECT_THAT(ui.messages()[0].text, testing::HasSubstr(no_folder.string()));

    // The system refuses the bytes half-way: the file already there keeps its content.
    const auto existing = dir / "out" / "Wing.dat";
    std::filesystem::create_directory(dir / "out");
    test::write_file(existing, "previous export\n");
    ui.answer_file(existing);
    {
        // 16 bytes is less than the first two lines alone ("Wing" and "1.000000 0.000000" with
        // their endings), so the write fails part-way. The limit lives only in this block, which
        // keeps the reading and checks below free of it.
        const FileSizeLimit limit(16);
        ui.clear_records();
        app->run_command(&VelmoraApp::_export_selected_to_dat);
    }
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, "Blad");
    EXPECT_THAT(ui.messages()[0].text, testing::HasSubstr(existing.string()));
    EXPECT_EQ(test::read_file(existing), "previous export\n");
    // Only the old file remains, so the failed export leaves no partly written file beside it.
    EXPECT_EQ(test::list_directory(dir / "out"), std::vector<std::string>{"Wing.dat"});
}

} // namespace
