// velmora-cli naca as a process: the sections stored as the window stores them, the DAT file
// of the equations' own points with the library left alone, and every refusal in one line with
// the window's Polish reason.
#include "cli_fixture.h"
#include "dat_io.h"
#include "geometry/naca.h"
#include "profile_normalization.h"

#include <gmock/gmock.h>

using namespace velmora;
using namespace velmora::test;
using ::testing::ElementsAre;

namespace {

// Adds nothing to CliTest; the tests below take their folder, library and helpers from it and are
// grouped under their own suite name.
class CliNaca : public CliTest {};

} // namespace

// Each case runs the command, finds the profile under the name the case expects and rebuilds the
// same section inside the test, so the stored points are checked against the equations, not
// against saved numbers. The names show the rule: the digits follow "NACA ", " (zamk. TE)" is
// appended for a closed trailing edge, and --name replaces both once its spaces are trimmed, even
// when the designation is typed as "NACA 2412".
TEST_F(CliNaca, StoresEachSectionAsTheStoreNormalisesTheEquationsPoints) {
    // The options rebuild what the arguments ask for. Fields are listed in order, so the 23012
    // case spells out 100 points and cosine spacing to reach the trailing edge field, and these
    // must equal what the command uses when no --points or --even is typed.
    struct Case {
        std::vector<std::string> args;
        NacaOptions options;
        const char *name;
    } cases[] = {
        {{"naca", "0009"}, {"0009"}, "NACA 0009"},
        {{"naca", "2412"}, {"2412"}, "NACA 2412"},
        {{"naca", "4415", "--points", "160", "--even"}, {"4415", 160, NacaSpacing::Even}, "NACA 4415"},
        {{"naca", "23012", "--closed-te"},
         {"23012", 100, NacaSpacing::Cosine, NacaTrailingEdge::Closed},
         "NACA 23012 (zamk. TE)"},
        {{"naca", "NACA 2412", "--name", "  Statecznik  "}, {"2412"}, "Statecznik"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = cli(c.args);
        ASSERT_TRUE(succeeded(run));
        const AirfoilProfile profile = stored(c.name);
        // The line ends with the id read back from the library, so the printed line and the stored
        // row must agree.
        EXPECT_EQ(run.out, "stored as " + std::string(c.name) + " (#" + std::to_string(*profile.id) + ")\n");

        const NacaProfile made = make_naca_profile(c.options);
        // The same normalisation the store applies is run on the raw surfaces, which is why this
        // test compares with them while the DAT test below compares with the raw points.
        const auto [upper, lower] = _normalize_for_dat_standard(made.upper, made.lower);
        // Counts are asserted first, so a section stored with another number of points ends the
        // case before the point-by-point comparison.
        ASSERT_EQ(profile.upper.size(), upper.size());
        ASSERT_EQ(profile.lower.size(), lower.size());
        // Every run opens the library again, and its opening pass normalises once more, which
        // may move a point in its last bit.
        for (std::size_t i = 0; i < upper.size(); ++i) {
            // 1e-15 is about four and a half steps of a double near 1.0, where one step is about
            // 2.2e-16, so only last-bit differences pass.
            ASSERT_NEAR(profile.upper[i].x, upper[i].x, 1e-15);
            ASSERT_NEAR(profile.upper[i].y, upper[i].y, 1e-15);
            ASSERT_NEAR(profile.lower[i].x, lower[i].x, 1e-15);
            ASSERT_NEAR(profile.lower[i].y, lower[i].y, 1e-15);
        }
    }
    // The expected order is the names' byte order, not the order the cases ran: "23012" sorts
    // before "2412" because '3' is below '4'.
    EXPECT_THAT(stored_names(),
                ElementsAre("NACA 0009", "NACA 23012 (zamk. TE)", "NACA 2412", "NACA 4415", "Statecznik"));
}

TEST_F(CliNaca, DatFileHoldsTheEquationsPointsAndLeavesTheLibraryAlone) {
    const auto file = dir / "ster.dat";
    ASSERT_TRUE(succeeded(cli({"naca", "0009", "--points", "10", "--even", "--closed-te", "--name", "Ster",
                               "--dat", file.string()})));
    EXPECT_FALSE(std::filesystem::exists(library)) << "the library is not even opened";

    const NacaProfile made = make_naca_profile({"0009", 10, NacaSpacing::Even, NacaTrailingEdge::Closed});
    export_dat_file(dir / "expected.dat", "Ster", made.upper, made.lower);
    const std::string written = read_file(file);
    EXPECT_EQ(written, read_file(dir / "expected.dat"));
    const auto lines = lines_of(written);
    ASSERT_EQ(lines.size(), 1u + 19u); // the name, then 2N - 1 points closed on the trailing edge
    EXPECT_EQ(lines[1], "1.000000 0.000000");
    EXPECT_EQ(lines[10], "0.000000 0.000000");
    EXPECT_EQ(lines[19], "1.000000 0.000000");

    // Not normalised: the 2412's open trailing edge and its upper point ahead of the nose stay.
    const auto to_stdout = cli({"naca", "2412", "--dat", "-"});
    ASSERT_TRUE(succeeded(to_stdout));
    const auto points = lines_of(to_stdout.out);
    ASSERT_EQ(points.size(), 1u + 199u);
    EXPECT_EQ(points[0], "NACA 2412");
    EXPECT_EQ(points[1], "1.000084 0.001257");
    EXPECT_EQ(points[99], "-0.000027 0.002819");
    EXPECT_EQ(points[199], "0.999916 -0.001257");

    // An existing file is replaced only with --force.
    EXPECT_TRUE(failed_with(cli({"naca", "2412", "--dat", file.string()}), 1));
    // The refused run leaves the earlier file's bytes as they were.
    EXPECT_EQ(read_file(file), written);
    EXPECT_TRUE(succeeded(cli({"naca", "2412", "--dat", file.string(), "--force"})));
    EXPECT_FALSE(std::filesystem::exists(library));
}

TEST_F(CliNaca, RefusesBadInputWithTheReasonAndStoresNothing) {
    store("NACA 2412");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *message; // empty: only the status is checked
    } cases[] = {
        {{"naca", "2412x"}, 2, "Oznaczenie NACA moze zawierac tylko cyfry, np. 2412 lub 23012."},
        {{"naca", "99999"},
         2,
         "Linii szkieletowej 999 nie ma w tabeli NACA; dostepne sa 210, 220, 230, 240, 250 oraz (profile S) "
         "221, 231, 241, 251."},
        {{"naca", "0000"}, 2, "Grubosc profilu (dwie ostatnie cyfry oznaczenia) nie moze byc zerowa."},
        {{"naca", "2"}, 2, "Oznaczenie NACA ma 4 cyfry (np. 2412) lub 5 cyfr (np. 23012), a podano 1."},
        {{"naca", ""}, 2, "Podaj oznaczenie NACA: 4 lub 5 cyfr, np. 2412 lub 23012."},
        {{"naca", "23412"},
         2,
         "Linii szkieletowej 234 nie ma w tabeli NACA; dostepne sa 210, 220, 230, 240, 250 oraz (profile S) "
         "221, 231, 241, 251."},
        {{"naca", "0050"}, 2, "Grubosc 50% cieciwy jest za duza: najwyzej 40%."},
        {{"naca", "2412", "--points", "9"},
         2,
         "Liczba punktow na powierzchnie musi wynosic od 10 do 10000 (podano 9)."},
        {{"naca", "2412", "--points", "10001"},
         2,
         "Liczba punktow na powierzchnie musi wynosic od 10 do 10000 (podano 10001)."},
        {{"naca", "2412", "--points", "sto"}, 2, ""},
        {{"naca", "2412", "--name", "  "}, 2, "--name: the name is empty"},
        {{"naca"}, 2, ""},
        {{"naca", "2412"}, 1, "Profil o takiej nazwie juz istnieje."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto run = cli(c.args);
        ASSERT_TRUE(failed_with(run, c.status));
        if (*c.message) {
            EXPECT_EQ(run.err, "velmora-cli: " + std::string(c.message) + "\n");
        }
    }
    EXPECT_THAT(stored_names(), ElementsAre("NACA 2412"));
}
