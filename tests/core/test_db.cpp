/*
 * Exercises the airfoil store in two layers: the free function _normalize_for_dat_standard,
 * checked against hand-worked unit-chord results, and AirfoilDatabase, checked through the file it
 * leaves on disk. Each store test gets a fresh folder from the StoreTest fixture. Rows are written
 * either through the store or through a separate SQLite connection (run_sql), which can plant rows
 * the store would refuse. The file is then read back with the sqlite3 command-line program, so
 * stored text is judged apart from the store's own reader. Many tests snapshot the file's bytes
 * before a failing call and compare them afterwards to prove nothing changed, and descriptor
 * counts from /proc/self/fd show that failed openings close their connection.
 */
#include "db.h"
#include "test_support.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

using namespace velmora;
using velmora::test::TempDir;

namespace {

using Points = std::vector<Point>;

::testing::AssertionResult points_near(const Points &actual, const Points &expected,
                                       double tolerance = 1e-12) {
    // Compares point by point with an absolute tolerance on each coordinate. A size mismatch is
    // reported first, so the loop below never indexes past either vector. A tolerance of 0 demands
    // exact equality.
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure() << actual.size() << " points instead of " << expected.size();
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // The comparison is negated rather than written as '>' so that a NaN on either side fails:
        // NaN <= tolerance is false, while NaN > tolerance would also be false and let the point
        // pass.
        if (!(std::fabs(actual[i].x - expected[i].x) <= tolerance) ||
            !(std::fabs(actual[i].y - expected[i].y) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << "point " << i << " is (" << actual[i].x << ", " << actual[i].y << "), expected ("
                   << expected[i].x << ", " << expected[i].y << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Keeps the names in the order given, so ElementsAre checks the store's list order as well as its
// content.
std::vector<std::string> names_of(const std::vector<AirfoilProfile> &profiles) {
    std::vector<std::string> names;
    for (const auto &p : profiles) {
        names.push_back(p.name);
    }
    return names;
}

// A connection of the test's own, to set up rows the store would never write.
void run_sql(const std::filesystem::path &path, const std::string &sql) {
    // A separate handle lets tests plant raw JSON, NaN values or custom schemas straight into the
    // file. It is closed before returning, so afterwards the store under test holds the only open
    // connection.
    sqlite3 *db = nullptr;
    // A failing ASSERT_* in a void helper returns only from this helper, not from the calling
    // test.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The error text is copied before sqlite3_free releases it, so the final assertion can still
    // print it.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// What the file holds, read by the sqlite3 program; one line per row, columns split by "|".
std::string query_with_sqlite3(const std::filesystem::path &path, const std::string &sql) {
    // -readonly keeps this reader from altering the file, so byte-for-byte comparisons made after
    // a query stay meaningful.
    const auto result = test::run_program({"sqlite3", "-readonly", path.string(), sql});
    EXPECT_EQ(result.exit_code, 0) << sql;
    return result.output;
}

// Counts this process's open descriptors on Linux. The iterator's own descriptor is counted on
// every call, so only the difference between two calls means anything.
int open_file_descriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Both surfaces share the ends (10,0) and (12,0), a chord of length 2. Dividing by it gives
// kUpperText and kLowerText, e.g. (11, 0.5) -> (0.5, 0.25) and (11, -0.3) -> (0.5, -0.15).
const Points kUpper = {{12, 0}, {11, 0.5}, {10, 0}};
const Points kLower = {{10, 0}, {11, -0.3}, {12, 0}};
// This is the exact text the store writes for the normalised kUpper and kLower: whole numbers keep
// '.0' and items are separated by ', '.
const std::string kUpperText = "[[1.0, 0.0], [0.5, 0.25], [0.0, 0.0]]";
const std::string kLowerText = "[[0.0, 0.0], [0.5, -0.15], [1.0, 0.0]]";

// dir must be declared before db_path, because members initialise in declaration order and db_path
// is built from dir.
class StoreTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path db_path = dir / "database.sqlite";
};

} // namespace

// ---- normalisation --------------------------------------------------------------------------

struct NormalizationCase {
    // what only labels failure messages; the generated test name identifies a case by its index.
    const char *what;
    Points upper, lower, expected_upper, expected_lower;
};

class Normalization : public ::testing::TestWithParam<NormalizationCase> {};

// Upper comes out in descending x, from (1,0) to (0,0), and lower in ascending x. As the cases
// show, the surfaces swap when the upper mean y is below the lower one (upside-down case: about
// -0.033 against 0.033), and equal means keep them in place.
TEST_P(Normalization, MapsToUnitChordAndDatOrder) {
    const auto &c = GetParam();
    const auto [upper, lower] = _normalize_for_dat_standard(c.upper, c.lower);
    EXPECT_TRUE(points_near(upper, c.expected_upper)) << c.what << " (upper)";
    EXPECT_TRUE(points_near(lower, c.expected_lower)) << c.what << " (lower)";
}

// Worked examples. Inclined chord: leading edge (0,0) and trailing (4,2) give squared length 20,
// with x' = (4x + 2y)/20 and y' = (4y - 2x)/20, so (1, 1.5) -> (0.35, 0.2). Leading-y case: only
// (0, 0.1) and (5e-10, -0.1) lie under 1e-9 from xmin 0, giving mean y 0, while (1e-9, 0.3) is not
// strictly under. Clamping case: chord (0,0)-(3,4) sends (2,5) to x' = 26/25, cut to 1, and y' =
// 0.28. Names are caseN because the descriptions contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, Normalization,
    ::testing::Values(
        NormalizationCase{"horizontal chord from 10 to 12",
                          kUpper,
                          kLower,
                          {{1, 0}, {0.5, 0.25}, {0, 0}},
                          {{0, 0}, {0.5, -0.15}, {1, 0}}},
        NormalizationCase{"inclined chord",
                          {{4, 2}, {1, 1.5}, {0, 0}},
                          {{0, 0}, {3, 0.5}, {4, 2}},
                          {{1, 0}, {0.35, 0.2}, {0, 0}},
                          {{0, 0}, {0.65, -0.2}, {1, 0}}},
        NormalizationCase{"upside down: the surfaces exchange",
                          {{0, 0}, {1, -0.1}, {2, 0}},
                          {{0, 0}, {1, 0.1}, {2, 0}},
                          {{1, 0}, {0.5, 0.05}, {0, 0}},
                          {{0, 0}, {0.5, -0.05}, {1, 0}}},
        NormalizationCase{"single point stays as it is", {{5, 5}}, {}, {{5, 5}}, {}},
        NormalizationCase{"single point on the lower surface", {}, {{5, 5}}, {}, {{5, 5}}},
        NormalizationCase{"two points, equal means: no exchange", {{2, 1}}, {{4, 1}}, {{0, 0}}, {{1, 0}}},
        NormalizationCase{"all points share one x", {{3, 1}, {3, 2}}, {{3, 5}}, {{0, 0}, {0, 0}}, {{0, 0}}},
        NormalizationCase{"leading y: mean over both surfaces of the points less than 1e-9 from xmin",
                          {{2, 0}, {1e-9, 0.3}, {0, 0.1}},
                          {{5e-10, -0.1}, {1, -0.2}, {2, 0}},
                          {{1, 0}, {5e-10, 0.15}, {0, 0.05}},
                          {{2.5e-10, -0.05}, {0.5, -0.1}, {1, 0}}},
        NormalizationCase{"equal x keep their order in both sorts, the descending one too",
                          {{0, 0.03}, {1, 0}, {0, -0.01}},
                          {{1, 0}, {0, -0.02}, {0.5, -0.05}, {0.5, -0.04}},
                          {{1, 0}, {0, 0.03}, {0, -0.01}},
                          {{0, -0.02}, {0.5, -0.05}, {0.5, -0.04}, {1, 0}}},
        NormalizationCase{"x beyond the chord's ends is limited to [0, 1], y is not",
                          {{3, 4}, {2, 5}, {0, 0}},
                          {{0, 0}, {0.5, -2}, {3, 4}},
                          {{1, 0}, {1, 0.28}, {0, 0}},
                          {{0, 0}, {0, -0.32}, {1, 0}}}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

// Checks that the caller's vectors keep their non-finite values after the call, and that both
// results keep every point instead of throwing or dropping any.
TEST(NormalizationInputs, LeavesItsInputsUnchangedAndNeverFailsOnNonFiniteValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Points upper = {{1, 0}, {0.5, nan}, {0, 0}, {inf, 1}};
    const Points lower = {{0, 0}, {nan, -0.1}, {1, 0}};
    const auto [new_upper, new_lower] = _normalize_for_dat_standard(upper, lower);
    EXPECT_EQ(new_upper.size(), upper.size());
    EXPECT_EQ(new_lower.size(), lower.size());
    EXPECT_EQ(upper[3].x, inf);
    EXPECT_TRUE(std::isnan(lower[1].x));
}

// ---- the store --------------------------------------------------------------------------------

TEST_F(StoreTest, CreatesTheFileWithAnEmptyTableThatTheSqliteProgramReads) {
    {
        // The inner scope destroys the store, after an explicit close(), before the sqlite3
        // program reads the file.
        AirfoilDatabase db(db_path);
        EXPECT_TRUE(db.list_profiles().empty());
        // Leading spaces and the tab are trimmed before storing. The next name checks that
        // non-ASCII letters and double quotes survive unchanged.
        db.add_profile("  NACA 2412\t", kUpper, kLower);
        db.add_profile("Żuraw \"ą\"", {{0, 0}, {2.5e-07, 1e-05}, {1, 0}}, {});
        db.close();
    }
    // The schema text in sqlite_master is compared exactly, so any change to the CREATE TABLE
    // statement must be matched here.
    EXPECT_EQ(query_with_sqlite3(db_path, "SELECT sql FROM sqlite_master WHERE name = 'profiles'"),
              "CREATE TABLE profiles (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE, "
              "upper_coords TEXT NOT NULL, lower_coords TEXT NOT NULL, created_at TEXT DEFAULT "
              "CURRENT_TIMESTAMP)\n");
    // The second row shows the number format and ordering: 2.5e-07 and 1e-05 keep exponent form,
    // the points are re-sorted to descending x, and an empty lower surface is stored as '[]'.
    EXPECT_EQ(
        query_with_sqlite3(db_path, "SELECT id, name, upper_coords, lower_coords FROM profiles ORDER BY id"),
        "1|NACA 2412|" + kUpperText + "|" + kLowerText + "\n" +
            "2|Żuraw \"ą\"|[[1.0, 0.0], [2.5e-07, 1e-05], [0.0, 0.0]]|[]\n");
    // created_at is SQLite's own UTC text, e.g. 2024-06-11 10:15:00.
    EXPECT_THAT(query_with_sqlite3(db_path, "SELECT created_at FROM profiles WHERE id = 1"),
                ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\n"));
}

TEST_F(StoreTest, GivesProfilesWithTheirIdsTrimmedNamesAndNormalisedSurfaces) {
    AirfoilDatabase db(db_path);
    // Spaces, tab, CR and LF are all trimmed from both ends.
    db.add_profile(" \t NACA 2412 \r\n", kUpper, kLower);
    const auto profile = db.get_profile_by_id(1);
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->id, 1);
    EXPECT_EQ(profile->name, "NACA 2412");
    // With tolerance 0, read-back values must equal the normalised ones exactly.
    EXPECT_TRUE(points_near(profile->upper, {{1, 0}, {0.5, 0.25}, {0, 0}}, 0));
    EXPECT_TRUE(points_near(profile->lower, {{0, 0}, {0.5, -0.15}, {1, 0}}, 0));
    // Ids start at 1 in a new file, so id 2 does not exist yet.
    EXPECT_FALSE(db.get_profile_by_id(2).has_value());

    db.add_profile("   ", {}, {}); // an empty name is a name like any other
    const auto listed = db.list_profiles();
    ASSERT_EQ(listed.size(), 2u);
    // A name trimmed to empty sorts before every other name, so it is listed first.
    EXPECT_EQ(listed[0].name, "");
    EXPECT_TRUE(listed[0].upper.empty());
}

TEST_F(StoreTest, ListsByNameByteByByte) {
    AirfoilDatabase db(db_path);
    // The expected order is plain byte comparison. Capitals precede lower case, and 'A b' precedes
    // 'AB' because space is 0x20. The name 'z' followed by 0x7f precedes every name whose first
    // byte is above 0x7f.
    for (const char *name : {"B", "a", "Żuraw", "A", "b", "AB", "Ab", "A b", "z\x7f", "\xef\xbc\xa1"}) {
        db.add_profile(name, kUpper, kLower);
    }
    const auto listed = names_of(db.list_profiles());
    EXPECT_THAT(listed, ::testing::ElementsAre("A", "A b", "AB", "Ab", "B", "a", "b", "z\x7f", "Żuraw",
                                               "\xef\xbc\xa1"));
    // The order SQLite gives.
    std::string by_sqlite;
    for (const auto &name : listed) {
        by_sqlite += name + "\n";
    }
    // SQLite's ORDER BY uses its default binary collation here, and the store's list must agree
    // with it.
    EXPECT_EQ(query_with_sqlite3(db_path, "SELECT name FROM profiles ORDER BY name"), by_sqlite);
}

// Names kept as UTF-16 sort otherwise than their UTF-8 bytes: the list takes SQLite's order.
TEST_F(StoreTest, AUtf16LibraryListsInSqlitesOrder) {
    // The table is created by hand in a UTF-16le file. There U+0100 is stored as bytes 00 01 and
    // U+00FF as FF 00, so memcmp order puts U+0100 first. In UTF-8, U+00FF (C3 BF) would precede
    // U+0100 (C4 80).
    run_sql(db_path,
            "PRAGMA encoding = 'UTF-16le';"
            "CREATE TABLE profiles (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE, "
            "upper_coords TEXT NOT NULL, lower_coords TEXT NOT NULL, created_at TEXT DEFAULT "
            "CURRENT_TIMESTAMP);"
            "INSERT INTO profiles (name, upper_coords, lower_coords) VALUES "
            "('\u00ff', '" +
                kUpperText + "', '" + kLowerText + "'), ('\u0100', '" + kUpperText + "', '" + kLowerText +
                "')");
    AirfoilDatabase db(db_path);
    // Listing twice makes sure a second call repeats the order of the first.
    for (int call = 0; call < 2; ++call) {
        EXPECT_THAT(names_of(db.list_profiles()), ::testing::ElementsAre("\u0100", "\u00ff"));
    }
}

TEST_F(StoreTest, NameConflictsFailAndLeaveTheFileUnchanged) {
    AirfoilDatabase db(db_path);
    db.add_profile("Clark Y", kUpper, kLower);
    db.add_profile("MH 32", kUpper, kLower);
    db.add_profile("clark y", kUpper, kLower); // differs in letter case only: another name

    // Snapshot of the file's bytes; every refused attempt below must leave them identical.
    const std::string before = test::read_file(db_path);
    struct Attempt {
        const char *what;
        std::optional<std::int64_t> updated_id; // none: add a profile
        std::string name;
    } conflicts[] = {
        {"add, same name", std::nullopt, "Clark Y"},
        {"add, same name after trimming", std::nullopt, "  Clark Y \n"},
        {"add, same name after trimming Unicode white space", std::nullopt, "\u3000Clark Y\u00a0\u2029"},
        {"update taking another's name", 2, " Clark Y"},
    };
    // Each attempt must throw ProfileNameConflictError, since any other exception type escapes the
    // loop and fails the test. The third attempt shows that trimming also removes U+3000, U+00A0
    // and U+2029, not just ASCII white space.
    for (const auto &attempt : conflicts) {
        try {
            if (attempt.updated_id) {
                db.update_profile(*attempt.updated_id, attempt.name, {{0, 0}, {1, 0}}, {});
            } else {
                db.add_profile(attempt.name, {{0, 0}, {1, 0}}, {});
            }
            ADD_FAILURE() << attempt.what << ": no error";
        } catch (const ProfileNameConflictError &error) {
            // The exact message text is part of what is checked.
            EXPECT_STREQ(error.what(), "Profil o takiej nazwie juz istnieje.") << attempt.what;
        }
        EXPECT_EQ(test::read_file(db_path), before) << attempt.what;
    }
    // Name comparison is case-sensitive: two names differing only in case coexist, with capitals
    // first.
    EXPECT_THAT(names_of(db.list_profiles()), ::testing::ElementsAre("Clark Y", "MH 32", "clark y"));

    // Keeping its own name is no conflict.
    db.update_profile(2, "MH 32 ", {{0, 0}, {2, 0.2}, {4, 0}}, {{0, 0}, {4, 0}});
    // Id 2 was updated under its own trimmed name. The chord from 0 to 4 maps (2, 0.2) to (0.5,
    // 0.05).
    const auto updated = db.get_profile_by_id(2);
    EXPECT_EQ(updated->name, "MH 32");
    EXPECT_TRUE(points_near(updated->upper, {{1, 0}, {0.5, 0.05}, {0, 0}}, 0));
}

TEST_F(StoreTest, UnknownIdsChangeNothing) {
    AirfoilDatabase db(db_path);
    db.add_profile("A", kUpper, kLower);
    const std::string before = test::read_file(db_path);
    // Updating or deleting an id that does not exist throws nothing and writes nothing, as the
    // byte comparison below shows.
    db.update_profile(99, "B", kUpper, kLower);
    db.delete_profile(99);
    EXPECT_EQ(test::read_file(db_path), before);
    EXPECT_THAT(names_of(db.list_profiles()), ::testing::ElementsAre("A"));
}

TEST_F(StoreTest, IdsOfDeletedProfilesAreNeverGivenAgain) {
    AirfoilDatabase db(db_path);
    for (const char *name : {"A", "B", "C"}) {
        db.add_profile(name, kUpper, kLower);
    }
    db.delete_profile(3);
    db.close();

    // A fresh connection shows that the skipped id comes from the file, not from state in the
    // closed object: AUTOINCREMENT keeps the highest id ever used in sqlite_sequence.
    AirfoilDatabase reopened(db_path);
    reopened.add_profile("D", kUpper, kLower);
    std::vector<std::int64_t> ids;
    for (const auto &p : reopened.list_profiles()) {
        ids.push_back(*p.id);
    }
    // D receives 4 rather than reusing the deleted 3.
    EXPECT_THAT(ids, ::testing::ElementsAre(1, 2, 4));
}

TEST_F(StoreTest, OpeningRenormalisesEveryRowAndAnAlreadyNormalLibraryOpensWithoutWriting) {
    // A temporary store writes row A already normalised and is destroyed at the end of the
    // statement, releasing the file for run_sql.
    AirfoilDatabase(db_path).add_profile("A", kUpper, kLower);
    // The planted rows each need rewriting for a different reason. B holds kUpper and kLower raw
    // with irregular spacing, C is upside down, and E lies on x 0..1 but sits 0.125 above the
    // chord.
    run_sql(db_path, "INSERT INTO profiles (name, upper_coords, lower_coords) VALUES "
                     "('B', '[[12, 0], [11, 0.5], [10, 0]]', '[ [10,0],[11,-0.3],[12,0] ]'), "
                     "('C', '[[0, 0], [1, -0.1], [2, 0]]', '[[0, 0], [1, 0.1], [2, 0]]'), "
                     "('E', '[[1.0, 0.125], [0.5, 0.375], [0.0, 0.125]]', '[[0.0, 0.125], [1.0, 0.125]]')");
    // The constructor rewrites B, C and E in place to their normalised text.
    AirfoilDatabase opened(db_path);
    EXPECT_TRUE(opened.opening_notes().unnormalizable_names.empty());
    EXPECT_FALSE(opened.opening_notes().read_only);
    opened.close();
    EXPECT_EQ(
        query_with_sqlite3(db_path, "SELECT name, upper_coords, lower_coords FROM profiles ORDER BY id"),
        "A|" + kUpperText + "|" + kLowerText + "\n" +     //
            "B|" + kUpperText + "|" + kLowerText + "\n" + //
            "C|[[1.0, 0.0], [0.5, 0.05], [0.0, 0.0]]|[[0.0, 0.0], [0.5, -0.05], [1.0, 0.0]]\n" +
            // On the unit chord's x range, but lifted off it: moved down like any other row.
            "E|[[1.0, 0.0], [0.5, 0.25], [0.0, 0.0]]|[[0.0, 0.0], [1.0, 0.0]]\n");

    // Opening a library that is already normal must not write at all, so every byte stays the
    // same, not just the row values.
    const std::string normalised = test::read_file(db_path);
    AirfoilDatabase again(db_path);
    EXPECT_EQ(test::read_file(db_path), normalised);
    EXPECT_EQ(again.list_profiles().size(), 4u);
}

TEST_F(StoreTest, OpeningNeverMovesAStoredProfile) {
    // Reflexed, with an open trailing edge whose lower surface ends 0.005 short of the upper
    // one: normalised a second time it would turn by 0.33 % of its chord, at every opening.
    const Points upper = {{150, 0.5}, {140, 1.4}, {120, 4.5}, {75, 10.5}, {30, 11}, {5, 6}, {0, 2}};
    // The lower surface ends at (149.995, -0.5) while the upper ends at (150, 0.5).
    const Points lower = {{0, 2}, {5, -1}, {30, -3}, {75, -2.5}, {120, -0.6}, {140, 0.1}, {149.995, -0.5}};
    AirfoilDatabase(db_path).add_profile("Reflex", upper, lower);
    // The first normalisation is the plain one.
    const auto [first_upper, first_lower] = _normalize_for_dat_standard(upper, lower);
    // The expected text is built from the library's own normaliser and serialiser, so the check is
    // that the stored text equals exactly one pass of them.
    const std::string stored =
        "Reflex|" + _points_to_json(first_upper) + "|" + _points_to_json(first_lower) + "\n";
    ASSERT_EQ(query_with_sqlite3(db_path, "SELECT name, upper_coords, lower_coords FROM profiles"), stored);

    const std::string bytes = test::read_file(db_path);
    // Twenty open-and-close cycles must leave the file's bytes unchanged, so the stored shape does
    // not drift across openings.
    for (int opening = 0; opening < 20; ++opening) {
        AirfoilDatabase(db_path).close();
    }
    EXPECT_EQ(test::read_file(db_path), bytes);
}

TEST_F(StoreTest, RowsWithoutAFiniteUnitChordFormAreLeftAsTheyAreAndNamed) {
    AirfoilDatabase(db_path).add_profile("A", kUpper, kLower);
    // Rows that another program wrote: NaN and infinities, and a chord of 1e-10 under a point
    // 1e300 away, whose unit-chord form is beyond the doubles.
    run_sql(db_path, "INSERT INTO profiles (name, upper_coords, lower_coords) VALUES "
                     "('Nan', '[[1.0, NaN], [0.5, Infinity]]', '[[0.0, -Infinity]]'), "
                     "('Far', '[[1e-10, 0.0], [5e-11, 1e300], [0.0, 0.0]]', '[[0.0, 0.0], [1e-10, 0.0]]'), "
                     "('Inf x', '[[Infinity, 0.0]]', '[]'), "
                     "('B', '[[12, 0], [11, 0.5], [10, 0]]', '[[10, 0], [11, -0.3], [12, 0]]')");
    // The snapshot excludes B, which the opening is expected to rewrite.
    const std::string rows_before = query_with_sqlite3(db_path, "SELECT * FROM profiles WHERE name != 'B'");
    AirfoilDatabase opened(db_path);
    // The notes list refused names in byte order, not in insertion order (Nan, Far, Inf x).
    EXPECT_THAT(opened.opening_notes().unnormalizable_names, ::testing::ElementsAre("Far", "Inf x", "Nan"));
    // Refused rows keep their exact stored text.
    EXPECT_EQ(query_with_sqlite3(db_path, "SELECT * FROM profiles WHERE name != 'B'"), rows_before);
    // The other rows are normalised all the same, and the untouched ones read back as they are.
    EXPECT_EQ(query_with_sqlite3(db_path, "SELECT upper_coords FROM profiles WHERE name = 'B'"),
              kUpperText + "\n");
    const auto profiles = opened.list_profiles();
    ASSERT_EQ(profiles.size(), 5u);
    // Names sort as A, B, Far, Inf x, Nan, so index 4 is Nan, and reading it returns the stored
    // NaN and -Infinity.
    EXPECT_TRUE(std::isnan(profiles[4].upper[0].y)); // "Nan", last by name
    EXPECT_EQ(profiles[4].lower[0].y, -std::numeric_limits<double>::infinity());
}

TEST_F(StoreTest, WritesRefuseNumbersThatCannotBeDrawnAndChangeNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    AirfoilDatabase db(db_path);
    db.add_profile("A", kUpper, kLower);
    const std::string before = test::read_file(db_path);
    // The third case is finite yet overflows once normalised: 1e300 / 1e-10 = 1e310, which is past
    // the largest double, about 1.8e308.
    struct Case {
        const char *what;
        Points upper, lower;
        // message_part is a substring the error text must contain. The first two cases show points
        // counted from 1 (index 1 is reported as point 2), together with the surface's name.
        const char *message_part;
    } cases[] = {
        {"NaN y", {{1, 0}, {0.5, nan}, {0, 0}}, kLower, "punkt 2 (gorna powierzchnia) ma x = 0.5, y = NaN"},
        {"infinite x", kUpper, {{0, 0}, {-inf, 0}}, "punkt 2 (dolna powierzchnia) ma x = -Infinity, y = 0.0"},
        {"finite, but a chord of 1e-10 under a point 1e300 away",
         {{1e-10, 0}, {5e-11, 1e300}, {0, 0}},
         {{0, 0}, {1e-10, 0}},
         "sprowadzony do cieciwy o dlugosci 1"},
    };
    // Each case is tried both as an add under a new name and as an update of id 1. Both must leave
    // the file's bytes unchanged.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool update : {false, true}) {
            try {
                if (update) {
                    db.update_profile(1, "A", c.upper, c.lower);
                } else {
                    db.add_profile("B", c.upper, c.lower);
                }
                ADD_FAILURE() << "stored";
            } catch (const NonFiniteCoordinateError &error) {
                EXPECT_THAT(error.what(), ::testing::StartsWith("Nie zapisano profilu: "));
                EXPECT_THAT(error.what(), ::testing::HasSubstr(c.message_part));
            }
            EXPECT_EQ(test::read_file(db_path), before);
        }
    }
}

TEST_F(StoreTest, AnUnreadableRowStopsTheOpeningAndLeavesTheFileAsItWas) {
    AirfoilDatabase(db_path).add_profile("A", kUpper, kLower);
    // Row 1 needs rewriting; none of that may reach the file when row 2 fails.
    run_sql(db_path, "UPDATE profiles SET upper_coords = '[[12, 0], [11, 0.5], [10, 0]]' WHERE id = 1;"
                     "INSERT INTO profiles (name, upper_coords, lower_coords) VALUES "
                     "('B', '[[1.0, 0.0], [0.5]]', '[]'), ('C', '[[0, 0], [5, 1]]', '[]')");
    // The snapshot is taken after planting the rows. The failed opening must undo its rewrite of
    // row 1 along with everything else.
    const std::string before = test::read_file(db_path);
    const int descriptors_before = open_file_descriptors();
    // The constructor itself throws, so no object exists afterwards; FAIL() is reached only if the
    // opening succeeds.
    try {
        AirfoilDatabase db(db_path);
        FAIL() << "opened";
    } catch (const CoordinateTextError &error) {
        // Row B's upper text '[[1.0, 0.0], [0.5]]' breaks off after 0.5, where a comma is
        // expected. The message names id 2 and the upper surface.
        EXPECT_THAT(error.what(), ::testing::HasSubstr("profilu o id 2 (gorna powierzchnia)"));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("oczekiwano \",\""));
    }
    EXPECT_EQ(test::read_file(db_path), before);
    // The failed opening must leave behind neither a descriptor nor a SQLite journal.
    EXPECT_EQ(open_file_descriptors(), descriptors_before) << "the connection stayed open";
    EXPECT_FALSE(std::filesystem::exists(dir / "database.sqlite-journal"));
}

// More rows than the opening and the list hand to one thread at a time: 1,000 rows, named in an
// order unrelated to their ids, every seventh one stored raw and in need of rewriting.
TEST_F(StoreTest, ALargeLibraryOpensAndListsAsOneRowAtATimeWould) {
    // A first opening creates the table, which the raw inserts below need.
    AirfoilDatabase(db_path).close();
    // Wrapping the 1,000 inserts in one transaction keeps the setup to a single commit.
    std::string sql = "BEGIN;";
    std::string expected_rows;
    for (int i = 1; i <= 1000; ++i) {
        // 7919 mod 1000 is 919, which is coprime with 1000. So over i = 1..1000, i * 7919 % 1000
        // takes each value 0..999 once and every name is unique; e.g. i = 1 gives P919 and i =
        // 1000 gives P0.
        const std::string name = "P" + std::to_string(i * 7919 % 1000);
        // 142 rows, the multiples of 7 up to 994, are stored raw.
        const bool raw = i % 7 == 0;
        sql += "INSERT INTO profiles (name, upper_coords, lower_coords) VALUES ('" + name + "', '" +
               (raw ? "[[12, 0], [11, 0.5], [10, 0]]" : kUpperText) + "', '" +
               (raw ? "[[10, 0], [11, -0.3], [12, 0]]" : kLowerText) + "');";
        // Every row, raw or not, must read back in normalised text after opening.
        expected_rows += std::to_string(i) + "|" + kUpperText + "|" + kLowerText + "\n";
    }
    run_sql(db_path, sql + "COMMIT;");

    AirfoilDatabase db(db_path);
    EXPECT_EQ(query_with_sqlite3(db_path, "SELECT id, upper_coords, lower_coords FROM profiles ORDER BY id"),
              expected_rows);
    std::string listed;
    for (const AirfoilProfile &profile : db.list_profiles()) {
        listed += std::to_string(*profile.id) + "|" + profile.name + "\n";
        EXPECT_TRUE(points_near(profile.upper, _points_from_json(kUpperText), 0.0)) << profile.name;
    }
    // The list order must match SQLite's own ORDER BY name across all 1,000 rows.
    EXPECT_EQ(listed, query_with_sqlite3(db_path, "SELECT id, name FROM profiles ORDER BY name"));

    // Two rows become unreadable in later batches: the list names the first by name (id 900 is
    // "P100"), the opening the first in the table (id 300 is "P700").
    run_sql(db_path, "UPDATE profiles SET lower_coords = '[[0, 0], [1, x]]' WHERE id IN (300, 900)");
    // Each entry pairs a read with the id its error must name. The second entry constructs and
    // discards a store, so only the opening runs.
    for (const auto &[read, id] : std::vector<std::pair<std::function<void()>, std::string>>{
             {[&] { db.list_profiles(); }, "900"}, {[&] { AirfoilDatabase{db_path}; }, "300"}}) {
        try {
            read();
            ADD_FAILURE() << "read";
        } catch (const CoordinateTextError &error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr("profilu o id " + id + " (dolna powierzchnia)"));
        }
    }
}

TEST_F(StoreTest, ReadingARowThatBecameUnreadableNamesItsId) {
    AirfoilDatabase db(db_path);
    db.add_profile("A", kUpper, kLower);
    db.add_profile("B", kUpper, kLower);
    db.add_profile("C", kUpper, kLower);
    // Two unreadable rows: listing by name names the first by name, whatever the table's order.
    run_sql(db_path, "UPDATE profiles SET lower_coords = '[[0, 0], [1, x]]' WHERE id = 2");
    // The names now read B (id 2), C (id 3), Z (id 1), so listing by name reaches the bad id 2
    // before the bad id 1.
    run_sql(db_path, "UPDATE profiles SET name = 'Z', upper_coords = '[[0, 0]' WHERE id = 1");
    for (const auto &read :
         std::vector<std::function<void()>>{[&] { db.list_profiles(); }, [&] { db.get_profile_by_id(2); }}) {
        try {
            read();
            ADD_FAILURE() << "read";
        } catch (const CoordinateTextError &error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr("profilu o id 2 (dolna powierzchnia)"));
        }
    }
    // Errors on other rows do not stop a direct read of id 3.
    EXPECT_EQ(db.get_profile_by_id(3)->name, "C");
}

TEST_F(StoreTest, DatabaseFailuresSpeakPolishAndSayWhatToDo) {
    // Not a database at all: refused, the file untouched, no descriptor left open.
    test::write_file(db_path, std::string(4096, 'x'));
    const int descriptors_before = open_file_descriptors();
    const struct {
        std::filesystem::path path;
        FailureCause cause;
        const char *text;
    } cases[] = {
        {db_path, FailureCause::NotADatabase, "Plik nie jest baza profili albo jest uszkodzony."},
        {dir / "missing-folder" / "database.sqlite", FailureCause::NoSuchFile,
         "Plik bazy profili lub jego folder nie istnieje."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        try {
            AirfoilDatabase db(c.path);
            ADD_FAILURE() << "opened";
        } catch (const DatabaseError &error) {
            // The cause value lets callers branch without parsing text. The text must begin with
            // the given Polish sentence and must not contain the English word 'database'.
            EXPECT_EQ(error.cause(), c.cause);
            EXPECT_THAT(error.what(), ::testing::StartsWith(c.text));
            EXPECT_THAT(error.what(), ::testing::Not(::testing::HasSubstr("database")));
        }
    }
    EXPECT_EQ(test::read_file(db_path), std::string(4096, 'x'));
    EXPECT_EQ(open_file_descriptors(), descriptors_before);
}

// A library whose file or folder cannot be written (for root: has no write bit) opens for
// reading: it says so, every write fails in Polish, and the file stays as it was.
TEST_F(StoreTest, ALibraryThatCannotBeWrittenOpensForReadingOnly) {
    namespace fs = std::filesystem;
    const struct {
        const char *what;
        fs::path folder_to_lock;
        fs::path file_to_lock;
    } cases[] = {
        {"read-only file", {}, db_path},
        {"read-only folder", dir.path(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh file, so the previous case's permissions and rows do not
        // carry over.
        fs::remove(db_path);
        {
            AirfoilDatabase db(db_path);
            db.add_profile("A", kUpper, kLower);
        }
        // A row that the opening would rewrite, were it allowed to.
        run_sql(db_path, "INSERT INTO profiles (name, upper_coords, lower_coords) VALUES "
                         "('B', '[[12, 0], [11, 0.5], [10, 0]]', '[[10, 0], [11, -0.3], [12, 0]]')");
        const std::string before = test::read_file(db_path);
        // Only the non-empty path of each case is locked. Removing every write bit makes the
        // denial hold for group and others too.
        for (const auto &locked : {c.file_to_lock, c.folder_to_lock}) {
            if (!locked.empty()) {
                fs::permissions(locked,
                                fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                fs::perm_options::remove);
            }
        }
        {
            AirfoilDatabase db(db_path);
            // The opening succeeds but reports read-only mode. The byte check at the end shows the
            // raw row B was not rewritten.
            EXPECT_TRUE(db.opening_notes().read_only);
            EXPECT_EQ(db.list_profiles().size(), 2u);
            try {
                db.add_profile("C", kUpper, kLower);
                ADD_FAILURE() << "stored";
            } catch (const DatabaseError &error) {
                EXPECT_EQ(error.cause(), FailureCause::ReadOnly);
                EXPECT_THAT(error.what(), ::testing::StartsWith("Baza profili jest tylko do odczytu"));
            }
            // Deleting is refused as well.
            EXPECT_THROW(db.delete_profile(1), DatabaseError);
        }
        // Write bits are restored before the file is read and before the next case removes it;
        // remove needs the folder's write bit.
        fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::permissions(db_path, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(test::read_file(db_path), before);
        // Only the database file remains: no journal or other side file was left in the folder.
        EXPECT_THAT(test::list_directory(dir.path()), ::testing::ElementsAre("database.sqlite"));
    }
}

TEST_F(StoreTest, OnlyTheNameConstraintBecomesANameConflict) {
    // A table made elsewhere is used as it is, with whatever other constraints it carries.
    const std::string schema =
        "CREATE TABLE profiles (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL "
        "UNIQUE, upper_coords TEXT NOT NULL UNIQUE, lower_coords TEXT NOT NULL, "
        "created_at TEXT DEFAULT CURRENT_TIMESTAMP, CHECK (length(name) < 10))";
    // The table exists before the store opens, so the store must use it as found. The final
    // sqlite_master check proves it was not recreated.
    run_sql(db_path, schema);
    AirfoilDatabase db(db_path);
    db.add_profile("A", kUpper, kLower);
    const std::string before = test::read_file(db_path);
    struct Attempt {
        const char *name;
        Points upper;
        const char *message;
    } attempts[] = {
        // The rare failures keep SQLite's own text after a Polish sentence.
        {"B", kUpper, "Blad bazy danych: UNIQUE constraint failed: profiles.upper_coords"},
        {"far too long", {{0, 0}, {1, 0}}, "Blad bazy danych: CHECK constraint failed: length(name) < 10"},
    };
    // 'B' with kUpper normalises to the same upper text as row A, which trips the extra UNIQUE.
    // 'far too long' has 12 characters, which fails the CHECK. The conflict handler comes before
    // the general one, so a failure misreported as a name conflict is caught.
    for (const auto &attempt : attempts) {
        try {
            db.add_profile(attempt.name, attempt.upper, kLower);
            ADD_FAILURE() << attempt.message;
        } catch (const ProfileNameConflictError &) {
            ADD_FAILURE() << "name conflict instead of " << attempt.message;
        } catch (const DatabaseError &error) {
            EXPECT_STREQ(error.what(), attempt.message);
        }
        EXPECT_EQ(test::read_file(db_path), before);
    }
    EXPECT_EQ(query_with_sqlite3(db_path, "SELECT sql FROM sqlite_master WHERE name = 'profiles'"),
              schema + "\n");
}

TEST_F(StoreTest, AClosedStoreRefusesWork) {
    AirfoilDatabase db(db_path);
    db.close();
    EXPECT_FALSE(db.is_open());
    // Any use after close throws DatabaseError.
    EXPECT_THROW(db.list_profiles(), DatabaseError);
    // A second close on an already closed store must not throw.
    db.close();
}
