// velmora-cli's library commands as a process: importing published DAT files, listing and
// showing them with the window's analysis, exporting the window's DAT file, and copying,
// renaming and deleting, each checked against what the store holds afterwards.
#include "cli_fixture.h"
#include "dat_io.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

using namespace velmora;
using namespace velmora::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The NACA 2412 row after its id: the point count, then thickness, its position, camber and its
// position in percent, each to three decimals.
const std::string kNacaRowFigures = "NACA 2412\t35\t12.000\t30.000\t2.000\t40.000";

// Writes the profile with the core DAT writer and reads it back, giving the bytes that the CLI's
// show and export must reproduce.
std::string dat_written_by_core(const std::filesystem::path &file, const AirfoilProfile &profile) {
    export_dat_file(file, profile.name, profile.upper, profile.lower);
    return read_file(file);
}

class CliLibrary : public CliTest {};

TEST_F(CliLibrary, ImportsListsAndShowsPublishedFiles) {
    const auto naca = data_path("airfoils/naca2412.dat").string();
    const auto e387 = data_path("airfoils/e387.dat").string();
    const auto imported = cli({"import", naca, e387});
    ASSERT_TRUE(succeeded(imported));
    EXPECT_THAT(lines_of(imported.out),
                ElementsAre(naca + ": imported as NACA 2412", e387 + ": imported as E387"));
    const auto naca_id = std::to_string(*stored("NACA 2412").id);

    // Sorted by name as the store lists, figures as the window's metrics line gives them.
    const auto listed = cli({"list"});
    ASSERT_TRUE(succeeded(listed));
    const auto rows = lines_of(listed.out);
    // The listing is a heading and one row per profile. E387 sorts before NACA 2412, and only the
    // opening fields of its row are checked.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "id\tname\tpoints\tthickness_percent\tthickness_position_percent\tcamber_percent\t"
                       "camber_position_percent");
    EXPECT_THAT(rows[1], ::testing::StartsWith(std::to_string(*stored("E387").id) + "\tE387\t"));
    EXPECT_EQ(rows[2], naca_id + "\t" + kNacaRowFigures);

    const auto json_run = cli({"list", "--json"});
    ASSERT_TRUE(succeeded(json_run));
    const auto json = nlohmann::json::parse(json_run.out);
    ASSERT_EQ(json.size(), 2u);
    // The parsed objects are compared, so key order and spacing in the printed JSON do not matter.
    EXPECT_EQ(json[1], nlohmann::json::parse(R"({"id": )" + naca_id + R"(, "name": "NACA 2412", "points": 35,
        "thickness_percent": 12.0, "thickness_position_percent": 30.0, "camber_percent": 2.0,
        "camber_position_percent": 40.0})"));

    // The figures, an empty line, then exactly the DAT file that the window's export writes.
    const auto shown = cli({"show", "NACA 2412"});
    ASSERT_TRUE(succeeded(shown));
    const std::string figures = "id\t" + naca_id +
                                "\nname\tNACA 2412\npoints\t35\nthickness_percent\t12.000\n"
                                "thickness_position_percent\t30.000\ncamber_percent\t2.000\n"
                                "camber_position_percent\t40.000\n\n";
    EXPECT_EQ(shown.out, figures + dat_written_by_core(dir / "expected.dat", stored("NACA 2412")));
}

TEST_F(CliLibrary, ListOfAnEmptyLibraryIsItsHeadingOrAnEmptyArray) {
    // An empty library still prints the heading line, and the JSON form prints an empty array with
    // a line break.
    EXPECT_EQ(lines_of(cli({"list"}).out).size(), 1u);
    EXPECT_EQ(cli({"list", "--json"}).out, "[]\n");
}

TEST_F(CliLibrary, ImportTellsEachFileAndStoresOnlyThoseThatRead) {
    store("NACA 2412");
    // three.dat has too few points for the reader; the name in good.dat carries spaces that the
    // import trims.
    write_file(dir / "three.dat", "Three\n1 0\n0 0\n1 0.1\n");
    write_file(dir / "good.dat", "  Good one  \n1 0\n0.5 0.05\n0 0\n0.5 -0.05\n1 0\n");
    const auto run =
        cli({"import", "three.dat", "good.dat", "missing.dat", data_path("airfoils/naca2412.dat")});
    // Status 1 when any file fails. Each file gets its own line in argument order, the failures
    // are counted once on standard error, and the good file stays stored. NACA 2412 is refused
    // because it is already stored.
    EXPECT_EQ(run.status, 1);
    const auto lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "three.dat: not imported: Profil musi zawierac przynajmniej 4 punkty.");
    EXPECT_EQ(lines[1], "good.dat: imported as Good one");
    EXPECT_THAT(lines[2], ::testing::StartsWith("missing.dat: not imported: "));
    EXPECT_THAT(lines[3], HasSubstr(": not imported: Profil o takiej nazwie juz istnieje."));
    EXPECT_EQ(run.err, "velmora-cli: 3 of 4 files not imported\n");
    EXPECT_THAT(stored_names(), ElementsAre("Good one", "NACA 2412"));

    // --name gives a single file a name of its own, trimmed like any other name.
    const auto renamed = cli({"import", data_path("airfoils/naca2412.dat"), "--name", "  Root  "});
    ASSERT_TRUE(succeeded(renamed));
    EXPECT_THAT(stored_names(), ElementsAre("Good one", "NACA 2412", "Root"));
    // With two files, --name is a usage error with status 2.
    EXPECT_TRUE(failed_with(cli({"import", "good.dat", "three.dat", "--name", "X"}), 2));
}

TEST_F(CliLibrary, ProfilesAreNamedByTheirTrimmedNameOrTheirId) {
    for (const char *name : {"NACA 2412", "NACA 4412", "Clark Y", "E387", "S1223", "MH 32"}) {
        store(name);
    }
    const auto id = std::to_string(*stored("Clark Y").id);
    const auto out = dir / "out.dat";
    // Surrounding spaces and a tab are trimmed away, and # followed by an id names the profile by
    // its id.
    for (const std::string &reference : std::vector<std::string>{"  Clark Y\t", "#" + id}) {
        SCOPED_TRACE(reference);
        // --force lets the loop write out.dat a second time.
        ASSERT_TRUE(succeeded(cli({"export", reference, "-o", out.string(), "--force"})));
        EXPECT_EQ(lines_of(read_file(out)).front(), "Clark Y");
    }

    // An unknown name lists five stored names, closest first rather than in alphabetical order.
    const auto unknown = cli({"show", "naca"});
    ASSERT_TRUE(failed_with(unknown, 1));
    EXPECT_EQ(unknown.err,
              "velmora-cli: no profile named \"naca\"; the closest stored names are \"NACA 2412\", "
              "\"NACA 4412\", \"E387\", \"MH 32\", \"S1223\"\n");
    const auto no_id = cli({"show", "#999"});
    ASSERT_TRUE(failed_with(no_id, 1));
    EXPECT_EQ(no_id.err, "velmora-cli: no profile with the id #999\n");
}

TEST_F(CliLibrary, CopyRenameAndDeleteChangeOnlyTheProfileNamed) {
    store("Root");
    store("Tip");
    const auto root = stored("Root");

    ASSERT_TRUE(succeeded(cli({"copy", "Root", "  Root copy "})));
    ASSERT_TRUE(succeeded(cli({"rename", "Tip", "Tip 2"})));
    EXPECT_THAT(stored_names(), ElementsAre("Root", "Root copy", "Tip 2"));
    const auto copy = stored("Root copy");
    // The copy must keep every upper point exactly.
    ASSERT_EQ(copy.upper.size(), root.upper.size());
    for (std::size_t i = 0; i < copy.upper.size(); ++i) {
        EXPECT_EQ(copy.upper[i].x, root.upper[i].x);
        EXPECT_EQ(copy.upper[i].y, root.upper[i].y);
    }

    // A name already taken fails with status 1; a name that is blank after trimming is a usage
    // error with status 2.
    const auto taken = cli({"rename", "Root copy", "Root"});
    ASSERT_TRUE(failed_with(taken, 1));
    EXPECT_EQ(taken.err, "velmora-cli: Profil o takiej nazwie juz istnieje.\n");
    EXPECT_TRUE(failed_with(cli({"copy", "Root", "Tip 2"}), 1));
    EXPECT_TRUE(failed_with(cli({"copy", "Root", "   "}), 2));

    // Delete removes only the named copy and leaves Root and Tip 2 in place.
    ASSERT_TRUE(succeeded(cli({"delete", "Root copy"})));
    EXPECT_THAT(stored_names(), ElementsAre("Root", "Tip 2"));
}

TEST_F(CliLibrary, ExportReplacesAFileOnlyWithForceAndWritesToStandardOutput) {
    store("Wing");
    const auto expected = dat_written_by_core(dir / "expected.dat", stored("Wing"));
    write_file(dir / "wing.dat", "keep me\n");

    // Without --force an existing file is refused and left as it was.
    const auto refused = cli({"export", "Wing", "-o", "wing.dat"});
    ASSERT_TRUE(failed_with(refused, 1));
    EXPECT_EQ(refused.err, "velmora-cli: wing.dat exists (use --force to replace it)\n");
    EXPECT_EQ(read_file(dir / "wing.dat"), "keep me\n");

    ASSERT_TRUE(succeeded(cli({"export", "Wing", "-o", "wing.dat", "--force"})));
    EXPECT_EQ(read_file(dir / "wing.dat"), expected);

    // An output of - sends the file to standard output. The folder then holds only the test's own
    // files and the library, so no calibration file was written either.
    const auto to_stdout = cli({"export", "Wing", "-o", "-"});
    ASSERT_TRUE(succeeded(to_stdout));
    EXPECT_EQ(to_stdout.out, expected);
    EXPECT_THAT(list_directory(dir.path()), ElementsAre("expected.dat", "library.sqlite", "wing.dat"));
}

} // namespace
