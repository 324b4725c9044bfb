// velmora-cli as a whole: its version and help, the exit status and the one line of every kind
// of bad input, which touches no file, and the print calibration commands against the core's
// own calibration page and file.
#include "app_paths.h"
#include "calibration.h"
#include "cli_fixture.h"
#include "pdf_export.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;
using ::testing::HasSubstr;

namespace {

// Adds nothing to CliTest; it groups the whole-program tests under one suite name.
class CliUsage : public CliTest {};

// The expected text is computed from the executable under test with build_date_token_for, so the
// check holds for any build without a date written into the test.
TEST_F(CliUsage, VersionIsTheWindowTitleFromTheExecutablesDate) {
    const auto run = run_cli({"--version"});
    ASSERT_TRUE(succeeded(run));
    EXPECT_EQ(run.out, "Velmora v1." + build_date_token_for(cli_executable()) + "\n");
}

// Only substrings are checked, so the help's wording and layout may change as long as every
// command, every global option and every listed subcommand option is still named.
TEST_F(CliUsage, HelpDescribesEveryCommandAndItsOptions) {
    const auto help = run_cli({"--help"});
    ASSERT_TRUE(succeeded(help));
    for (const char *command : {"list", "show", "import", "export", "copy", "rename", "delete", "pdf", "dxf",
                                "svg", "blend", "calibration-page", "calibrate", "--library", "--calibration",
                                "--factor", "--no-calibration", "--version"}) {
        EXPECT_THAT(help.out, HasSubstr(command));
    }
    // Subcommand help is asked for on its own and must also exit with success.
    const auto export_help = run_cli({"export", "--help"});
    ASSERT_TRUE(succeeded(export_help));
    EXPECT_THAT(export_help.out, HasSubstr("--force"));
    EXPECT_THAT(export_help.out, HasSubstr("-o,--output"));
    const auto blend_help = run_cli({"blend", "--help"});
    ASSERT_TRUE(succeeded(blend_help));
    for (const char *option :
         {"--sheeting-top", "--sheeting-bottom", "--spar", "--le-stock", "--te-stock", "--svg", "--compact",
          "--nest", "--sheet", "--paper", "--gap", "--no-rotation", "--tile", "--overlap"}) {
        EXPECT_THAT(blend_help.out, HasSubstr(option));
    }
}

// One row of the bad-input table: the arguments, the exit status expected, and a piece of text
// that must appear in standard error.
struct BadInput {
    std::vector<std::string> args; // "LIBRARY" stands for the test's library
    int status;
    std::string message;
};

// Found by argument-dependent lookup, this lets googletest print a failing parameter as its
// arguments, such as "[export] [P1] ", rather than as raw bytes.
std::ostream &operator<<(std::ostream &out, const BadInput &bad) {
    for (const auto &arg : bad.args) {
        out << "[" << arg << "] ";
    }
    return out;
}

// Takes the folder, library and calibration file from CliTest and one BadInput per instance from
// the table below.
class CliBadInput : public CliTest, public ::testing::WithParamInterface<BadInput> {};

// Each is refused with its exit status and one line; the library, the calibration file and the
// folder stay exactly as they were.
TEST_P(CliBadInput, IsRefusedInOneLineAndTouchesNoFile) {
    // The folder is filled before anything is read back: a profile, a calibration factor, a file
    // that export must not overwrite, and a file that is not a database for the library-open case.
    // The snapshots below are taken after all of this, so any change made by the run shows up.
    store("P1");
    write_calibration_factor(calibration, 1.25);
    write_file(dir / "existing.dat", "keep\n");
    write_file(dir / "not-a-library.sqlite", "SQLite format 2, or so it says\n");
    const auto library_bytes = read_file(library);
    const auto calibration_bytes = read_file(calibration);
    const auto files_before = list_directory(dir.path());

    // Every run names the test's calibration file, so the byte comparison below covers anything a
    // command such as calibrate would write.
    std::vector<std::string> args{"--calibration", calibration.string()};
    bool library_given = false;
    for (const auto &arg : GetParam().args) {
        // A case that gives --library keeps its own. For the lone {"--library"} case this leaves
        // the option without a value, which is the refusal that case expects.
        library_given = library_given || arg == "--library";
        args.push_back(arg == "LIBRARY" ? library.string() : arg);
    }
    if (!library_given) {
        // Otherwise the test's library goes in front, ahead of the calibration option and the
        // command.
        args.insert(args.begin(), {"--library", library.string()});
    }
    // Relative paths in the cases, such as t.pdf, existing.dat or missing/p1.dat, resolve inside
    // the test folder, so any file a refused run wrote would appear in the listing.
    CliRunOptions in_folder;
    in_folder.working_dir = dir.path();
    const auto run = run_cli(args, in_folder);

    EXPECT_TRUE(failed_with(run, GetParam().status));
    // The message is matched as a substring, so a case may name just the option, as "--bogus"
    // does, while the full line says more.
    EXPECT_THAT(run.err, HasSubstr(GetParam().message));
    // Nothing may be created or removed: the listing must equal the one taken before the run.
    EXPECT_EQ(list_directory(dir.path()), files_before);
    EXPECT_EQ(read_file(library), library_bytes);
    EXPECT_EQ(read_file(calibration), calibration_bytes);
    EXPECT_EQ(read_file(dir / "existing.dat"), "keep\n");
}

// The statuses follow one split. A value that does not read is refused by the command line with 2,
// and one that reads but is out of range is refused by the work with 1. For example, --chord nan
// exits 2, while --chord -5 and --chord 0 exit 1 with the chord message.
INSTANTIATE_TEST_SUITE_P(
    Table, CliBadInput,
    ::testing::Values(
        // The command line itself: exit status 2.
        BadInput{{}, 2, "no command given"}, BadInput{{"frobnicate"}, 2, "unknown command: frobnicate"},
        BadInput{{"list", "--bogus"}, 2, "--bogus"}, BadInput{{"list", "show"}, 2, "show"},
        BadInput{{"--library"}, 2, "--library"}, BadInput{{"export", "P1"}, 2, "--output"},
        BadInput{{"--factor", "nan", "list"}, 2, "--factor: \"nan\" is not a number"},
        BadInput{{"--factor", "0", "list"}, 2, "above 0"},
        BadInput{{"--factor", "1.1", "--no-calibration", "list"}, 2, "excludes"},
        BadInput{{"calibrate", "--measured", "inf"}, 2, "\"inf\" is not a number"},
        BadInput{{"calibrate", "--measured", "0"}, 2, "at least 0.01"},
        BadInput{{"calibrate", "--measured", "97", "--length", "-100"}, 2, "at least 0.01"},
        BadInput{{"calibration-page", "-o", "page.pdf", "--length", "1e999"}, 2, "is not a number"},
        BadInput{{"copy", "P1", ""}, 2, "the name is empty"},
        BadInput{{"pdf", "P1", "--chord", "nan", "-o", "t.pdf"}, 2, "--chord: \"nan\" is not a number"},
        BadInput{{"dxf", "P1", "--chord", "inf", "-o", "t.dxf"}, 2, "--chord: \"inf\" is not a number"},
        BadInput{{"dxf", "P1", "--series", "5,0", "100", "200", "-o", "t.dxf"}, 2, "is not a whole number"},
        BadInput{{"dxf", "P1", "--series", "3", "100", "-o", "t.dxf"}, 2, "--series"},
        BadInput{{"pdf", "P1", "--chords", "100,,200", "-o", "t.pdf"}, 2, "--chords: \"\" is not a number"},
        BadInput{{"pdf", "P1", "--chord", "100", "--chords", "100,200", "-o", "t.pdf"}, 2, "excludes"},
        BadInput{{"pdf", "P1", "-o", "t.pdf"}, 2, "give the chords with --chord, --chords or --series"},
        BadInput{{"blend", "P1", "P1", "--count", "3", "--first", "100", "--last", "90", "--pdf", "t.pdf",
                  "--dxf", "t.dxf"},
                 2,
                 "excludes"},
        BadInput{{"blend", "P1", "P1", "--count", "3", "--first", "100", "--last", "90"},
                 2,
                 "--pdf, --dxf or --svg"},
        // Rib features that do not read, or that no rib can have, name the option or the feature.
        BadInput{
            {"pdf", "P1", "--chord", "100", "--spar", "25%:6x6", "-o", "t.pdf"}, 2, "--spar: Bledny dzwigar"},
        BadInput{{"dxf", "P1", "--chord", "100", "--sheeting-top", "1.5:30", "-o", "t.dxf"},
                 2,
                 "--sheeting-top: Bledne poszycie"},
        BadInput{{"pdf", "P1", "--chord", "100", "--te-stock", "abc", "-o", "t.pdf"},
                 2,
                 "--te-stock: Bledna listwa splywu"},
        BadInput{{"blend", "P1", "P1", "--count", "2", "--first", "100", "--last", "90", "--le-stock", "-5",
                  "--dxf", "t.dxf"},
                 2,
                 "Listwa natarcia: wymiar musi byc liczba nie mniejsza od 0 mm (podano -5)."},
        BadInput{{"pdf", "P1", "--chord", "100", "--sheeting-bottom", "1:50-30", "-o", "t.pdf"},
                 2,
                 "Poszycie dolne: zakres od 50 do 30 %"},
        // Sheets and paper: the command line.
        BadInput{{"svg", "P1", "--chord", "100", "-o", "-"}, 2, "not to standard output"},
        BadInput{{"svg", "P1", "--chord", "100", "--sheet", "100", "-o", "t.svg"}, 2, "is not WIDTHxLENGTH"},
        BadInput{
            {"svg", "P1", "--chord", "100", "--gap", "x", "-o", "t.svg"}, 2, "--gap: \"x\" is not a number"},
        BadInput{{"pdf", "P1", "--series", "3", "100", "150", "--compact", "--paper", "A5", "-o", "t.pdf"},
                 2,
                 "--paper: \"A5\" is not a paper size (A4, A3, Letter, Legal)"},
        BadInput{
            {"pdf", "P1", "--series", "3", "100", "150", "--paper", "A3", "-o", "t.pdf"}, 2, "--compact"},
        BadInput{
            {"dxf", "P1", "--series", "3", "100", "150", "--sheet", "75x915", "-o", "t.dxf"}, 2, "--nest"},
        BadInput{{"blend", "P1", "P1", "--count", "2", "--first", "100", "--last", "90", "--nest", "--pdf",
                  "t.pdf"},
                 2,
                 "--nest goes with --dxf"},
        BadInput{{"blend", "P1", "P1", "--count", "2", "--first", "100", "--last", "90", "--gap", "2",
                  "--dxf", "t.dxf"},
                 2,
                 "--gap and --no-rotation go with"},
        // Pages of a tiled template: the command line.
        BadInput{
            {"pdf", "P1", "--chord", "400", "--overlap", "5", "-o", "t.pdf"}, 2, "--overlap requires --tile"},
        BadInput{{"pdf", "P1", "--chord", "400", "--tile", "--compact", "-o", "t.pdf"}, 2, "excludes"},
        BadInput{{"pdf", "P1", "--chord", "400", "--tile", "--overlap", "x", "-o", "t.pdf"},
                 2,
                 "--overlap: \"x\" is not a number"},
        BadInput{{"blend", "P1", "P1", "--count", "2", "--first", "400", "--last", "300", "--tile", "--dxf",
                  "t.dxf"},
                 2,
                 "--tile goes with --pdf"},
        // The command cannot do its work: exit status 1.
        BadInput{
            {"export", "P1", "-o", "existing.dat"}, 1, "existing.dat exists (use --force to replace it)"},
        BadInput{{"export", "P1", "-o", "missing/p1.dat"}, 1, "the folder missing does not exist"},
        BadInput{{"export", "P1", "-o", "."}, 1, "is a folder"},
        BadInput{{"export", "Nope", "-o", "p1.dat"}, 1, "no profile named \"Nope\""},
        BadInput{{"--library", "not-a-library.sqlite", "list"},
                 1,
                 "Nie udalo sie otworzyc bazy profili: not-a-library.sqlite: Plik nie jest baza profili"},
        BadInput{{"--library", "missing/library.sqlite", "list"}, 1, "Nie udalo sie otworzyc bazy profili"},
        BadInput{{"pdf", "P1", "--chord", "-5", "-o", "t.pdf"}, 1, "Cieciwa musi byc wieksza od 0."},
        BadInput{{"dxf", "P1", "--chord", "0", "-o", "t.dxf"}, 1, "Cieciwa musi byc wieksza od 0."},
        BadInput{{"dxf", "P1", "--series", "3", "-100", "200", "-o", "t.dxf"},
                 1,
                 "Cieciwa musi byc wieksza od 0."},
        BadInput{
            {"dxf", "P1", "--chord", "10000.5", "-o", "t.dxf"}, 1, "Cieciwa moze miec najwyzej 10000 mm"},
        BadInput{{"pdf", "P1", "--series", "0", "100", "200", "-o", "t.pdf"}, 1, "co najmniej 1."},
        BadInput{{"pdf", "P1", "--series", "1000000000", "100", "200", "-o", "t.pdf"},
                 1,
                 "Seria moze miec najwyzej 10000 profili (podano 1000000000)."},
        BadInput{{"pdf", "P1", "--chords", "100,20000", "-o", "t.pdf"}, 1, "najwyzej 10000 mm"},
        BadInput{{"blend", "P1", "P1", "--count", "1", "--first", "100", "--last", "90", "--dxf", "t.dxf"},
                 1,
                 "Liczba profili musi byc co najmniej 2."},
        BadInput{{"blend", "P1", "Nope", "--count", "2", "--first", "100", "--last", "90", "--dxf", "t.dxf"},
                 1,
                 "no profile named \"Nope\""},
        BadInput{{"pdf", "P1", "--chord", "5000", "-o", "t.pdf"}, 1, "nie miesci sie w obszarze strony A4"},
        // Features that do not fit the profile at its chord: where, and by how much.
        BadInput{{"pdf", "P1", "--chord", "100", "--spar", "25%:6x20:top", "-o", "t.pdf"},
                 1,
                 "Dzwigar 1 (gorny, 25 %) przy 25.00 mm: glebokosc 20.00 mm nie miesci sie"},
        BadInput{{"blend", "P1", "P1", "--count", "2", "--first", "100", "--last", "90", "--sheeting-top",
                  "7", "--sheeting-bottom", "7", "--svg", "t.svg"},
                 1,
                 "Poszycie gorne i dolne sa grubsze niz profil"},
        BadInput{
            {"dxf", "P1", "--chord", "100", "--spar", "120:6x3:top", "-o", "t.dxf"}, 1, "lezy poza zebrem"},
        // Sheets that cannot take the ribs, or a file that is there.
        BadInput{
            {"svg", "P1", "--series", "2", "100", "1000", "-o", "t.svg"},
            1,
            "Profil #2 (P1, cieciwa 1000.00 mm) nie miesci sie na arkuszu 100 x 1000 mm z odstepem 3 mm: "
            "jest za dlugi o 6.00 mm i za wysoki o 26.00 mm."},
        BadInput{{"dxf", "P1", "--chord", "100", "--nest", "--sheet", "0x100", "-o", "t.dxf"},
                 1,
                 "Szerokosc i dlugosc arkusza musza byc wieksze od 0."},
        BadInput{
            {"svg", "P1", "--chord", "100", "--gap", "0", "-o", "t.svg"}, 1, "Odstep musi byc wiekszy od 0."},
        BadInput{{"svg", "P1", "--chord", "100", "-o", "existing.dat"}, 1, "existing.dat exists"},
        BadInput{{"pdf", "P1", "--chord", "600", "--compact", "-o", "t.pdf"}, 1, "nie miesci sie"},
        BadInput{{"pdf", "P1", "--chord", "400", "--tile", "--overlap", "50.5", "-o", "t.pdf"},
                 1,
                 "Zakladka miedzy stronami musi miec od 0 do 50 mm."},
        BadInput{{"calibration-page", "-o", "page.pdf", "--length", "190"},
                 1,
                 "Linia kalibracji nie miesci sie na stronie A4."}));

// Export into a folder with read and enter rights but no write right must fail with status 1 and
// leave the folder empty.
TEST_F(CliUsage, AReadOnlyOutputFolderIsRefusedBeforeAnyWork) {
    store("P1");
    const auto folder = dir / "read-only";
    std::filesystem::create_directory(folder);
    // Root writes anywhere: the child then runs as an ordinary user, who needs to reach the folder.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    std::filesystem::permissions(library, std::filesystem::perms::all);
    // Read and enter for owner, group and others, with no write bit, so the ordinary user can see
    // the folder but cannot create p1.dat in it.
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                    std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                    std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    CliRunOptions unprivileged;
    unprivileged.as_unprivileged_user = true;
    // A copy the ordinary user can reach wherever the build lies (a private temporary folder too).
    std::filesystem::copy_file(cli_executable(), dir / "velmora-cli");
    unprivileged.executable = dir / "velmora-cli";
    const auto run = cli({"export", "P1", "-o", (folder / "p1.dat").string()}, unprivileged);
    ASSERT_TRUE(failed_with(run, 1));
    // The whole of standard error is compared, so the refusal must be one line that names the
    // folder, not the file path.
    EXPECT_EQ(run.err, "velmora-cli: the folder " + folder.string() + " cannot be written\n");
    EXPECT_TRUE(list_directory(folder).empty());
}

// Another connection holds the library in an exclusive transaction while list runs, so the command
// cannot open it and must name the library in its refusal.
TEST_F(CliUsage, ALibraryLockedByAnotherProgramIsNamedAndLeftAlone) {
    store("P1");
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(library.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto run = cli({"list"});
    // The lock is released and the connection closed before any assertion, since a failing ASSERT
    // returns from the test and would leave the handle open.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(failed_with(run, 1));
    EXPECT_THAT(run.err, HasSubstr("Nie udalo sie otworzyc bazy profili: " + library.string()));
}

TEST_F(CliUsage, CalibrationPageIsTheCoresPageAtTheFactorOfThisRun) {
    write_calibration_factor(calibration, 1.25);
    const struct {
        std::vector<std::string> args;
        double drawn_mm;
    } cases[] = {{{"calibration-page", "-o", "page.pdf"}, 125.0},
                 {{"calibration-page", "-o", "page.pdf", "--length", "120,5"}, 150.625},
                 {{"--factor", "0.9", "calibration-page", "-o", "page.pdf"}, 90.0},
                 {{"--no-calibration", "calibration-page", "-o", "page.pdf"}, 100.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.drawn_mm);
        // The output is removed before each run, since an existing file is refused without
        // --force, as the export cases in the table show.
        std::filesystem::remove(dir / "page.pdf");
        ASSERT_TRUE(succeeded(cli(c.args)));
        // The reference page comes from the core writer at the drawn length, so the bytes must
        // match exactly.
        generate_pdf_calibration_template(dir / "expected.pdf", c.drawn_mm);
        EXPECT_EQ(read_file(dir / "page.pdf"), read_file(dir / "expected.pdf"));
    }
}

// A calibration file with no usable factor (9.7 is a typing slip no printer needs): the page is
// drawn at 1.0, as the window does, and the user is told why in one line.
TEST_F(CliUsage, AnUnusableCalibrationFileIsToldAndNotApplied) {
    write_file(calibration, "[calibration]\nscale_factor = 9.7\n");
    const auto run = cli({"calibration-page", "-o", "page.pdf"});
    // The run still succeeds: an unusable factor produces a warning, not a refusal.
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.err, testing::StartsWith("velmora-cli: "));
    EXPECT_THAT(run.err, HasSubstr(calibration.string()));
    // Exactly one newline in standard error, so the reason fits on one line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    // The page is drawn at 100 mm, the default length times 1.0, the same as with no calibration.
    generate_pdf_calibration_template(dir / "expected.pdf", 100.0);
    EXPECT_EQ(read_file(dir / "page.pdf"), read_file(dir / "expected.pdf"));
}

// Each calibrate run multiplies the stored factor by expected over measured, where expected is 100
// unless --length is given.
TEST_F(CliUsage, CalibrateMultipliesTheFactorAndStoresIt) {
    const auto first = cli({"calibrate", "--measured", "97"});
    ASSERT_TRUE(succeeded(first));
    // 100 / 97 = 1.030928 to six places. From a starting factor of 1.0, the new factor and the
    // multiplier print the same.
    EXPECT_EQ(first.out, "scale_factor\t1.030928\nmultiplier\t1.030928\n");
    EXPECT_EQ(read_file(calibration), calibration_file_text(100.0 / 97.0));

    // Calibrations accumulate, as in the window.
    const auto second = cli({"calibrate", "--measured", "101"});
    ASSERT_TRUE(succeeded(second));
    // The multiplier is 100 / 101 = 0.990099, and the factor becomes 1.030928 × 0.990099 =
    // 1.020721.
    EXPECT_EQ(second.out, "scale_factor\t1.020721\nmultiplier\t0.990099\n");

    // --no-calibration starts again from 1.0.
    ASSERT_TRUE(succeeded(cli({"--no-calibration", "calibrate", "--measured", "198,4", "--length", "200"})));
    // The run starts from 1.0 and reads the comma as a decimal point, so the stored factor is 200
    // / 198.4 and the earlier one is dropped.
    EXPECT_EQ(read_file(calibration), calibration_file_text(200.0 / 198.4));

    // The window's check: a factor outside 0.5 to 2.0 is refused and the file left alone.
    const auto refused = cli({"calibrate", "--measured", "970", "--length", "97"});
    // Expected 97 over measured 970 gives a multiplier of 0.1, which takes the factor below 0.5.
    // The run fails with status 1 and the file keeps 200 / 198.4.
    ASSERT_TRUE(failed_with(refused, 1));
    EXPECT_THAT(refused.err, HasSubstr("Wymiar oczekiwany 97 mm i wymiar rzeczywisty 970 mm"));
    EXPECT_EQ(read_file(calibration), calibration_file_text(200.0 / 198.4));
}

// A copy of the executable in a folder it cannot write keeps its files in the user's data folder,
// as an installed one does, and refuses in one line when that folder cannot be used.
TEST_F(CliUsage, AnExecutableInAReadOnlyFolderUsesTheUsersDataFolder) {
    namespace fs = std::filesystem;
    // The executable is copied into a folder of its own, which is then made unwritable.
    const auto program = dir / "program";
    fs::create_directory(program);
    fs::copy_file(cli_executable(), program / "velmora-cli");
    fs::create_directory(dir / "home");
    // A regular file, used below as an XDG_DATA_HOME that is not a folder.
    write_file(dir / "not-a-folder", "x");
    // Root writes anywhere: the runs below are an ordinary user's, who must reach these folders.
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(dir / "home", fs::perms::all);
    // The program folder gets read and enter rights only, so the copy cannot keep its database
    // beside itself.
    fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    CliRunOptions installed;
    installed.executable = program / "velmora-cli";
    installed.working_dir = dir.path();
    installed.as_unprivileged_user = true;
    // With HOME set and XDG_DATA_HOME given as std::nullopt, the next lines check that the
    // database lands under home/.local/share/velmora and not in the program folder.
    installed.environment = {{"HOME", (dir / "home").string()}, {"XDG_DATA_HOME", std::nullopt}};
    ASSERT_TRUE(succeeded(run_cli({"list"}, installed)));
    EXPECT_TRUE(fs::is_regular_file(dir / "home" / ".local" / "share" / "velmora" / "database.sqlite"));
    EXPECT_FALSE(fs::exists(program / "database.sqlite"));

    // Two environments the command must refuse. In the first, XDG_DATA_HOME names a file while
    // HOME is usable, so XDG_DATA_HOME is consulted before HOME. In the second, neither variable
    // is given.
    const struct {
        std::optional<std::string> xdg_data_home, home;
        std::string message;
    } refusals[] = {
        {(dir / "not-a-folder").string(), (dir / "home").string(),
         (dir / "not-a-folder").string() + ": to nie jest folder."},
        {std::nullopt, std::nullopt, "zmienne HOME i XDG_DATA_HOME nie wskazuja folderu"},
    };
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.message);
        // The same options are reused with only the environment replaced.
        installed.environment = {{"HOME", refusal.home}, {"XDG_DATA_HOME", refusal.xdg_data_home}};
        const auto run = run_cli({"list"}, installed);
        ASSERT_TRUE(failed_with(run, 1));
        EXPECT_THAT(run.err, HasSubstr(refusal.message));
    }
    // The file given as a data folder keeps its one byte, so the refusal did not replace it with a
    // folder.
    EXPECT_EQ(read_file(dir / "not-a-folder"), "x");
}

} // namespace
