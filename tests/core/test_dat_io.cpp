/*
 * Tests reading and writing airfoil .dat files. import_dat_file refuses anything that is not a
 * regular UTF-8 text file without NUL bytes within the size limit. It then takes an optional name
 * line and keeps the lines that _looks_like_numeric_pair accepts, parsing them as
 * parse_coordinate_lines does. It recognises the count-line two-block layout, and otherwise splits
 * the points with split_points_upper_lower at the first smallest x. export_dat_file writes the
 * name on one line and each point with six decimals, and on failure it leaves the earlier file and
 * no other file behind. Later tests store the published data files through AirfoilDatabase.
 */
#include "dat_io.h"
#include "db.h"
#include "file_io.h"
#include "test_support.h"

#include <algorithm>
#include <charconv>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <sys/stat.h>

using namespace velmora;

namespace {

// Points as exact text (shortest round-trip form), so a mismatch shows both lists readably.
std::string describe(const std::vector<Point> &points) {
    // Using std::to_chars with no format writes the shortest round-trip form, so two lists print
    // alike only when every coordinate, sign of zero included, is the same double.
    std::string text;
    for (const auto &p : points) {
        char buffer[64];
        // The 64-byte buffer holds two shortest doubles and the space between them.
        auto end = std::to_chars(buffer, buffer + sizeof buffer, p.x).ptr;
        *end++ = ' ';
        end = std::to_chars(end, buffer + sizeof buffer, p.y).ptr;
        text += "(" + std::string(buffer, end) + ") ";
    }
    return text;
}

std::string join(const std::vector<std::string> &lines, const std::string &separator) {
    // The separator follows every line, the last included, so kSix ends with a newline.
    std::string text;
    for (const auto &line : lines) {
        text += line + separator;
    }
    return text;
}

// Six points whose smallest x is at index 2: the upper list is points 0 to 2, the lower 2 to 5.
const std::vector<std::string> kSixLines = {"1 0", "0.5 0.1", "0 0", "0.3 -0.05", "0.6 -0.04", "1 0"};
// The leading edge (0, 0) at index 2 ends the upper list and also starts the lower one.
const std::vector<Point> kSixUpper = {{1, 0}, {0.5, 0.1}, {0, 0}};
const std::vector<Point> kSixLower = {{0, 0}, {0.3, -0.05}, {0.6, -0.04}, {1, 0}};
const std::string kSix = join(kSixLines, "\n");

// Every call rewrites the named file in the shared directory, so each case imports before the next
// one writes.
DatFileContent import_bytes(const test::TempDir &dir, const std::string &file_name,
                            const std::string &bytes) {
    const auto path = dir / file_name;
    test::write_file(path, bytes);
    return import_dat_file(path);
}

struct ReaderCase {
    const char *label;
    std::string file_name;
    std::string bytes;
    std::string name;
    std::vector<Point> upper;
    std::vector<Point> lower;
    std::size_t skipped = 0; // non-blank lines after the name line that hold no point
};

TEST(ImportDatFile, ReadsNameAndSplitsPoints) {
    // In the case where the count line is read as a point, "3. 3." becomes (3, 3) in front of
    // kSix's upper points.
    const std::vector<Point> count_point_upper = {{3, 3}, {1, 0}, {0.5, 0.1}, {0, 0}};
    const ReaderCase cases[] = {
        {"name line", "f.dat", "Root 12\n" + kSix, "Root 12", kSixUpper, kSixLower},
        {"name line trimmed, kept whole", "f.dat", " \tNACA  4412\xC2\xA0mod\xE3\x80\x80 \n" + kSix,
         "NACA  4412\xC2\xA0mod", kSixUpper, kSixLower},
        {"no name line: file name without last extension", "wing.root.dat", kSix, "wing.root", kSixUpper,
         kSixLower},
        {"a leading dot is no extension", ".dat", kSix, ".dat", kSixUpper, kSixLower},
        {"first line starting with two numbers is a point",
         "f.dat",
         "12 15 wing\n" + kSix,
         "f",
         {{12, 15}, {1, 0}, {0.5, 0.1}, {0, 0}},
         kSixLower},
        {"only the first line can be the name", "f.dat", "\nTitle\n" + kSix, "f", kSixUpper, kSixLower, 1},
        {"extra tokens and comment lines are ignored", "f.dat",
         "Root\n# comment\n1 0 upper\n0.5 0.1 0.7\n0 0 ; le\nnext: lower\n0.3 -0.05\n0.6 -0.04\n1 0 end\n",
         "Root", kSixUpper, kSixLower, 2},
        {"comma is a decimal sign only", "f.dat",
         "Root\n1,0 0\n0,5 0,1\n0.4,0.1\n0,4;0,1\n0 0\n0,3 -0,05\n0,6 -0,04\n1 0", "Root", kSixUpper,
         kSixLower, 2},
        {"number words, digit separators, hex and other digits are no numbers", "f.dat",
         "Root\nnan 0\n0 -inf\nInfinity 1\n1_0 0\n0x1 0\n\xD9\xA1 \xD9\xA2\n1e999 0\n" + kSix, "Root",
         kSixUpper, kSixLower, 7},
        {"byte-order mark before a name", "f.dat", "\xEF\xBB\xBFRoot\n" + kSix, "Root", kSixUpper, kSixLower},
        {"byte-order mark before the first point", "f.dat", "\xEF\xBB\xBF" + kSix, "f", kSixUpper, kSixLower},
        {"count line layout: two blocks from the leading edge",
         "f.dat",
         "NACA\n   3.   3.\n\n0 0\n0.5 0.1\n1 0\n\n0 0\n0.5 -0.1\n1 0\n",
         "NACA",
         {{0, 0}, {0.5, 0.1}, {1, 0}},
         {{0, 0}, {0.5, -0.1}, {1, 0}}},
        {"count line layout without a name line",
         "f.dat",
         "2 2\n0 0\n1 0.1\n0 0\n1 -0.1",
         "f",
         {{0, 0}, {1, 0.1}},
         {{0, 0}, {1, -0.1}}},
        {"count line whose blocks do not start at the leading edge is a point", "f.dat",
         "Root\n3. 3.\n" + kSix, "Root", count_point_upper, kSixLower},
        {"count line whose counts do not match is a point",
         "f.dat",
         "Root\n3 2\n0 0\n0.5 0.1\n1 0\n0 0\n0.5 -0.1\n1 0\n",
         "Root",
         {{3, 2}, {0, 0}},
         {{0, 0}, {0.5, 0.1}, {1, 0}, {0, 0}, {0.5, -0.1}, {1, 0}}},
        {"count line with a third token is a point",
         "f.dat",
         "Root\n3 3 pts\n0 0\n0.5 0.1\n1 0\n0 0\n0.5 -0.1\n1 0\n",
         "Root",
         {{3, 3}, {0, 0}},
         {{0, 0}, {0.5, 0.1}, {1, 0}, {0, 0}, {0.5, -0.1}, {1, 0}}},
        {"fractional counts are a point",
         "f.dat",
         "Root\n3.5 2.5\n0 0\n0.5 0.1\n1 0\n0 0\n0.5 -0.1\n1 0\n",
         "Root",
         {{3.5, 2.5}, {0, 0}},
         {{0, 0}, {0.5, 0.1}, {1, 0}, {0, 0}, {0.5, -0.1}, {1, 0}}},
    };
    // Rows above with the "count line ... is a point" label show the plain reading: the count
    // line stays the first point and the split falls at the first smallest x.
    const test::TempDir dir;
    // Some rows show the readings at work. "12 15 wing" becomes the point (12, 15), and the name
    // falls back to the file name "f". In the comma row "1,0 0" reads as (1, 0), while "0.4,0.1"
    // and "0,4;0,1" are two skipped lines, because a comma is only a decimal sign. In the
    // mismatched count row, "3 2" stays a point and the first smallest x is (0, 0) at index 1, so
    // the upper list is (3, 2), (0, 0).
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The same file name is reused, and only the file name row and the leading-dot row choose
        // their own name.
        const auto content = import_bytes(dir, c.file_name, c.bytes);
        EXPECT_EQ(content.name, c.name);
        EXPECT_EQ(describe(content.upper), describe(c.upper));
        EXPECT_EQ(describe(content.lower), describe(c.lower));
        // skipped_line_count counts only non-blank lines after the name line that hold no point,
        // as the "only the first line" row shows with its blank first line and its Title.
        EXPECT_EQ(content.skipped_line_count, c.skipped);
    }
}

TEST(ImportDatFile, CutsLinesAtEveryLineBreak) {
    const char *breaks[] = {"\n",   "\r\n", "\r",       "\v",           "\f",          "\x1C",
                            "\x1D", "\x1E", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
    const test::TempDir dir;
    for (const char *line_break : breaks) {
        SCOPED_TRACE(testing::PrintToString(std::string(line_break)));
        std::vector<std::string> lines = {"Root"};
        lines.insert(lines.end(), kSixLines.begin(), kSixLines.end());
        // The name and all six points are joined with the same break, so every break must both end
        // the name line and separate the points.
        const auto content = import_bytes(dir, "f.dat", join(lines, line_break));
        EXPECT_EQ(content.name, "Root");
        EXPECT_EQ(describe(content.upper), describe(kSixUpper));
        EXPECT_EQ(describe(content.lower), describe(kSixLower));
    }
    // LF CR is two breaks, so the name line ends before the CR and the points still follow.
    EXPECT_EQ(import_bytes(dir, "f.dat", "Root\n\r" + kSix).name, "Root");
}

TEST(LooksLikeNumericPair, TwoLeadingNumbersAfterCommasBecomePoints) {
    struct Case {
        std::string line;
        bool pair;
    } cases[] = {
        {"0.5 0.1", true},
        {"  1 0  ", true},
        {"1.0 0.0 extra", true},
        {"0,5 0,02", true},
        {".5 -.5", true},
        {"+1 2e-3", true},
        {"1E2 -0", true},
        {"", false},
        {"   ", false},
        {"0.5", false},
        {"0.5,0.02", false},
        {"0,5;0,02", false},
        {"nan 0", false},
        {"0 NaN", false},
        {"inf 0", false},
        {"-Infinity 0", false},
        {"1_000 0", false},
        {"0x1A 0", false},
        {"1e 2", false},
        {"1.2.3 4", false},
        {"x/c y/c", false},
        {"1e999 0", false},
        {"12 15 wing", true},
        {"\xD9\xA1 \xD9\xA2", false},         // Arabic-Indic digits
        {"\xEF\xBC\x91 \xEF\xBC\x92", false}, // full-width digits
        {"0.5\xE2\x80\x8B"
         "0.1",
         false}, // a zero-width space is no white space
    };
    // A pair needs two leading numbers separated by white space, and any text after them is
    // ignored. Forms like ".5", "+1", "1E2" and a decimal comma are accepted. A comma or semicolon
    // between the numbers, number words, hex, digit separators and an out-of-range 1e999 are
    // refused.
    for (const auto &c : cases) {
        EXPECT_EQ(_looks_like_numeric_pair(c.line), c.pair) << testing::PrintToString(c.line);
    }
}

TEST(LooksLikeNumericPair, SplitsAtAnyUnicodeWhiteSpace) {
    const char *separators[] = {" ",
                                "\t",
                                "\xC2\xA0",
                                "\xE1\x9A\x80",
                                "\xE2\x80\x80",
                                "\xE2\x80\x87",
                                "\xE2\x80\x8A",
                                "\xE2\x80\xAF",
                                "\xE2\x81\x9F",
                                "\xE3\x80\x80",
                                "\x1F"};
    for (const char *separator : separators) {
        const std::string s = separator;
        // Each separator appears at both ends and doubled between the numbers, so runs of it must
        // collapse like ordinary spaces.
        const std::string line = s + "0.5" + s + s + "-0.1" + s;
        EXPECT_TRUE(_looks_like_numeric_pair(line)) << testing::PrintToString(line);
        // parse_coordinate_lines must read the same line to the same single point, so the check
        // and the parser agree on every separator.
        EXPECT_EQ(describe(parse_coordinate_lines(line)), describe({{0.5, -0.1}}));
    }
}

TEST(SplitPointsUpperLower, SplitsAtTheFirstSmallestX) {
    const Point p0{1, 0}, p1{0.5, 0.1}, p2{0, 0}, p3{0.5, -0.1}, p4{1, -0.01}, p5{0.7, 0.02};
    struct Case {
        const char *label;
        std::vector<Point> points, upper, lower;
    } cases[] = {
        {"leading edge inside: shared by both lists",
         {p0, p1, p2, p3, p4, p5},
         {p0, p1, p2},
         {p2, p3, p4, p5}},
        {"first of equal smallest x",
         {p0, p2, p1, Point{0, -0.1}, p4},
         {p0, p2},
         {p2, p1, Point{0, -0.1}, p4}},
        {"compared exactly", {p0, Point{1e-300, 0}, p1, p2, p4}, {p0, Point{1e-300, 0}, p1, p2}, {p2, p4}},
        {"leading edge first: halves", {p2, p1, p0, p3, p4}, {p2, p1}, {p0, p3, p4}},
        {"leading edge last: halves", {p0, p1, p3, p4, p5, p2}, {p0, p1, p3}, {p4, p5, p2}},
        {"four points", {p0, p1, p2, p3}, {p0, p1, p2}, {p2, p3}},
    };
    // The rows show the rules. The first smallest x, compared exactly (1e-300 is larger than 0),
    // is shared by both lists. When it is the first or last point, the list is halved instead,
    // with the upper taking the smaller half of an odd count: five points give 2 and 3, six give 3
    // and 3.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto [upper, lower] = split_points_upper_lower(c.points);
        EXPECT_EQ(describe(upper), describe(c.upper));
        EXPECT_EQ(describe(lower), describe(c.lower));
    }
}

TEST(ImportDatFile, FewerThanFourPointsIsAFormatError) {
    // The files are empty, a name only, three points, and four lines that hold no pair because ";"
    // is no white space. Each gives the same error.
    const std::string files[] = {"", "Root\n", "Root\n1 0\n0 0\n1 -0.1\n",
                                 "Root\n1;0\n0.5;0.1\n0;0\n0.5;-0.1\n"};
    const test::TempDir dir;
    for (const auto &bytes : files) {
        try {
            import_bytes(dir, "f.dat", bytes);
            ADD_FAILURE() << "no error for " << testing::PrintToString(bytes);
        } catch (const DatFormatError &error) {
            EXPECT_STREQ(error.what(), "Profil musi zawierac przynajmniej 4 punkty.");
        }
    }
}

// The message of the error of kind Error that importing the file throws; a test failure when
// it imports or throws another kind.
template <typename Error> std::string import_error(const std::filesystem::path &path) {
    try {
        import_dat_file(path);
        ADD_FAILURE() << "imported";
    } catch (const Error &error) {
        return error.what();
    }
    return {};
}

// Only text in regular files is imported: each refusal comes before any point is read, and
// nothing that is not a file is opened for reading.
TEST(ImportDatFile, RefusesWhatIsNotATextFile) {
    const test::TempDir dir;
    using namespace std::string_literals; // the NUL bytes belong to the files
    // The "s" suffix keeps the NUL bytes in the file. The points after the header would parse, so
    // this refusal comes from the NUL check alone.
    test::write_file(dir / "template.pdf", "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n<< /Length 5 >>\n\0\0"s + kSix);
    // A NUL inside a late point line refuses the whole file, even though valid points come before
    // it.
    test::write_file(dir / "nul.dat", "Root\n" + kSix + "\n0.5\0 0.1\n"s);
    EXPECT_THAT(
        import_error<DatFormatError>(dir / "template.pdf"),
        ::testing::StartsWith("Plik template.pdf nie jest plikiem tekstowym DAT: zawiera bajty zerowe"));
    EXPECT_THAT(import_error<DatFormatError>(dir / "nul.dat"),
                ::testing::StartsWith("Plik nul.dat nie jest plikiem tekstowym DAT"));
    // Stray byte, overlong form, surrogate, above U+10FFFF, truncated sequence.
    for (const char *bytes : {"\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
        // Each bad sequence sits inside the name line, so the UTF-8 check must cover the name as
        // well as the points.
        test::write_file(dir / "latin.dat", "R" + std::string(bytes) + "ot\n" + kSix);
        EXPECT_THAT(import_error<DatFormatError>(dir / "latin.dat"),
                    ::testing::StartsWith("Plik latin.dat nie jest tekstem UTF-8"));
    }

    std::filesystem::create_directory(dir / "folder.dat");
    // A FIFO with no writer would block an open for reading, so its refusal shows the file kind is
    // checked before opening.
    ASSERT_EQ(::mkfifo((dir / "fifo.dat").c_str(), 0600), 0);
    // One byte over the limit, made without writing it: the size alone refuses it.
    test::write_file(dir / "huge.dat", "");
    std::filesystem::resize_file(dir / "huge.dat", kLargestDatFile + 1);
    const struct {
        std::filesystem::path path;
        const char *reason;
    } file_refusals[] = {
        {dir / "missing.dat", "Plik lub folder nie istnieje."},
        {dir / "folder.dat", "To jest folder, a nie plik."},
        {dir / "fifo.dat", "To nie jest zwykly plik"},
        {"/dev/zero", "To nie jest zwykly plik"},
        {dir / "huge.dat",
         "Plik jest za duzy: ma 67108865 bajtow, a program czyta pliki najwyzej do 67108864 "
         "bajtow."},
    };
    for (const auto &c : file_refusals) {
        SCOPED_TRACE(c.path);
        // Each message holds the path, a newline, then the reason; HasSubstr lets further detail
        // follow the reason.
        EXPECT_THAT(import_error<FileIoError>(c.path),
                    ::testing::HasSubstr(c.path.string() + "\n" + c.reason));
    }
}

TEST(ExportDatFile, WritesNameLineAndOutlineWithSixDecimals) {
    const test::TempDir dir;
    const auto path = dir / "out.dat";
    // Lines end with the platform's native ending, so the expected text is built with it.
    const std::string nl(kNativeLineEnding);
    // A stored profile: upper from the trailing to the leading edge, lower back, the leading
    // edge shared and written once.
    export_dat_file(path, "  Wing 2  ", {{1, 0}, {0.5, 0.0625}, {0, 0}},
                    {{0, 0}, {0.25, -0.0000001}, {0.5, -0.03125}, {1, 0}});
    // The name is trimmed, the shared leading edge appears once, and -0.0000001 rounds to
    // "-0.000000" with its sign kept.
    EXPECT_EQ(test::read_file(path), "Wing 2" + nl + "1.000000 0.000000" + nl + "0.500000 0.062500" + nl +
                                         "0.000000 0.000000" + nl + "0.250000 -0.000000" + nl +
                                         "0.500000 -0.031250" + nl + "1.000000 0.000000" + nl);

    for (const char *blank : {"", " \t\xC2\xA0"}) {
        // A blank name, even one made of a non-ASCII space, falls back to "Airfoil"; with no
        // points only that line is written.
        export_dat_file(path, blank, {}, {});
        EXPECT_EQ(test::read_file(path), "Airfoil" + nl);
    }
}

TEST(ExportDatFile, WritesTheNameOnOneLine) {
    const test::TempDir dir;
    const auto path = dir / "out.dat";
    const std::string nl(kNativeLineEnding);
    const struct {
        const char *name;
        const char *line;
    } cases[] = {
        {"Wing\n0.5 0.3", "Wing 0.5 0.3"},
        {"A\r\nB\rC\n\nD", "A B C  D"},
        {"Root\u2028Tip\x0b"
         "12",
         "Root Tip 12"}, // every break the reader knows
        {"\n  Wing \r\n", "Wing"},
    };
    const std::vector<Point> upper = {{1, 0}, {0.5, 0.1}, {0, 0}}, lower = {{0, 0}, {0.5, -0.1}, {1, 0}};
    // Each line break becomes one space and the ends are trimmed: "A\r\nB\rC\n\nD" gives "A B C
    // D", where a CR LF pair is one break and two LFs leave two spaces.
    for (const auto &c : cases) {
        export_dat_file(path, c.name, upper, lower);
        const std::string text = test::read_file(path);
        EXPECT_EQ(text.substr(0, text.find(nl)), c.line);
        const auto content = import_dat_file(path);
        EXPECT_EQ(content.name, c.line);
        // All six points come back, so no part of the name was read as a point.
        EXPECT_EQ(content.upper.size() + content.lower.size(), 6u) << "no point was added";
    }
}

TEST(ExportDatFile, RefusesNumbersThatAreNotFiniteAndWritesNothing) {
    const test::TempDir dir;
    const auto path = dir / "out.dat";
    test::write_file(path, "old");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A NaN in the upper list or an infinity in the lower one refuses the whole write.
    for (const auto &[upper, lower] :
         {std::pair<std::vector<Point>, std::vector<Point>>{{{1, 0}, {0.5, nan}, {0, 0}}, {}},
          {{{1, 0}, {0, 0}}, {{0, 0}, {-inf, 0.1}}}}) {
        try {
            export_dat_file(path, "Wing", upper, lower);
            ADD_FAILURE() << "written";
        } catch (const DatFormatError &error) {
            EXPECT_THAT(error.what(), ::testing::StartsWith("Nie mozna zapisac pliku DAT: punkt "));
        }
        EXPECT_EQ(test::read_file(path), "old");
        // Only out.dat is listed, so no temporary or partial file is left beside it.
        EXPECT_EQ(test::list_directory(dir.path()), std::vector<std::string>{"out.dat"});
    }
}

TEST(ExportDatFile, RoundTripsAStoredProfile) {
    const test::TempDir dir;
    const auto path = dir / "Root 12.dat";
    const std::vector<Point> upper = {{1, 0}, {0.75, 0.031}, {0.3, 0.0585}, {0.05, 0.028}, {0, 0}};
    const std::vector<Point> lower = {{0, 0}, {0.05, -0.0165}, {0.3, -0.0205}, {0.75, -0.008}, {1, 0}};
    // These coordinates have at most four decimals, so their six-decimal text reads back to the
    // same doubles.
    export_dat_file(path, "Root 12", upper, lower);
    const auto content = import_dat_file(path);
    EXPECT_EQ(content.name, "Root 12");
    EXPECT_EQ(describe(content.upper), describe(upper));
    EXPECT_EQ(describe(content.lower), describe(lower));
}

TEST(ExportDatFile, ANameStartingWithTwoNumbersIsReadBackAsAPoint) {
    const test::TempDir dir;
    const auto path = dir / "exported.dat";
    export_dat_file(path, "12 15 wing", {{1, 0}, {0.5, 0.1}, {0, 0}}, {{0, 0}, {0.5, -0.1}, {1, 0}});
    const auto content = import_dat_file(path);
    // The exported name starts with two numbers, so on reading it becomes the point (12, 15) and
    // the name falls back to the file name without extension.
    EXPECT_EQ(content.name, "exported");
    EXPECT_EQ(describe(content.upper), describe({{12, 15}, {1, 0}, {0.5, 0.1}, {0, 0}}));
}

TEST(ExportDatFile, FailedWriteThrowsAndKeepsNoFile) {
    const test::TempDir dir;
    // The parent path is a regular file, so the output cannot be created under it.
    test::write_file(dir / "not_a_folder", "x");
    const auto path = dir / "not_a_folder" / "out.dat";
    try {
        export_dat_file(path, "Wing", {{1, 0}, {0, 0}}, {{0, 0}, {1, 0}});
        FAIL() << "no error";
    } catch (const FileIoError &error) {
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
    // Neither a new file nor a change to the existing one is left after the failure.
    EXPECT_EQ(test::list_directory(dir.path()), std::vector<std::string>{"not_a_folder"});
    EXPECT_EQ(test::read_file(dir / "not_a_folder"), "x");
}

// Real published files in the common layouts (tests/data/airfoils/README.md lists their sources).
struct PublishedFile {
    const char *file;
    const char *name;
    std::size_t upper_count;
    std::size_t lower_count;
    Point leading_edge; // the first smallest x of the file
};

const PublishedFile kPublishedFiles[] = {
    {"e387.dat", "E387", 32, 29, {0.00044, 0.00234}},
    {"s1223.dat", "S1223", 46, 35, {0.00005, 0.00178}},
    {"clarkysm.dat", "CLARK-Y 11.7% smoothed", 35, 34, {0, 0.00047}},
    {"naca4412.dat", "NACA 4412", 18, 18, {0, 0}},
    {"naca2412.dat", "NACA 2412", 18, 18, {0, 0}},
    {"wsa828.dat", "WSA828 (Walter Sickinger)", 132, 129, {0, 0.00052}},
    {"naca4412_lednicer.dat", "NACA 4412", 18, 18, {0, 0}},
    {"b737d_lednicer.dat", "BOEING 737 OUTBOARD AIRFOIL", 23, 23, {0, 0}},
    {"naca2412_freecad.dat", "NAca 2412 By Naca.exe D. LEDNICER", 35, 35, {0, 0}},
    {"clarky_noheader.dat", "clarky_noheader", 61, 61, {0, 0}},
    {"clarky_xc_header.dat", "x/c y/c", 61, 61, {0, 0}},
    {"naca2412_two_headers.dat", "NACA 2412 Airfoil", 41, 41, {0, 0}},
    {"naca4412_unnormalised.dat", "NACA 4412", 64, 66, {-0.0002449, 0.0043628}},
    {"clarky_open_te.dat", "clarky", 36, 34, {0.000484, -0.004525}},
};

bool is_two_block_file(const std::string &file) {
    // Only the naming of the files in kPublishedFiles marks the two-block layout.
    return file.find("lednicer") != std::string::npos;
}

TEST(ImportDatFile, ReadsEveryPublishedFile) {
    for (const auto &f : kPublishedFiles) {
        SCOPED_TRACE(f.file);
        // Files of either layout go through the same call; the layout is told from the content.
        const auto content = import_dat_file(test::data_path(std::string("airfoils/") + f.file));
        EXPECT_EQ(content.name, f.name);
        ASSERT_EQ(content.upper.size(), f.upper_count);
        ASSERT_EQ(content.lower.size(), f.lower_count);
        // Selig order shares the leading edge between the lists; the two-block layout starts
        // both blocks there.
        const Point upper_le = is_two_block_file(f.file) ? content.upper.front() : content.upper.back();
        EXPECT_EQ(describe({upper_le}), describe({f.leading_edge}));
        EXPECT_EQ(describe({content.lower.front()}), describe({f.leading_edge}));
    }
}

TEST(ImportDatFile, BothLayoutsOfOneProfileGiveTheSamePoints) {
    const auto selig = import_dat_file(test::data_path("airfoils/naca4412.dat"));
    const auto blocks = import_dat_file(test::data_path("airfoils/naca4412_lednicer.dat"));
    // The two-block layout lists the upper surface from the leading edge, so the stored order is
    // reversed for the comparison.
    const std::vector<Point> selig_upper_from_le(selig.upper.rbegin(), selig.upper.rend());
    EXPECT_EQ(describe(blocks.upper), describe(selig_upper_from_le));
    EXPECT_EQ(describe(blocks.lower), describe(selig.lower));
}

} // namespace

namespace {

// The path a builder takes: each published file is imported, stored (normalised) and listed.
TEST(ImportDatFile, PublishedFilesAreStoredOnAUnitChord) {
    const test::TempDir dir;
    AirfoilDatabase db(dir / "database.sqlite");
    for (const auto &f : kPublishedFiles) {
        const auto content = import_dat_file(test::data_path(std::string("airfoils/") + f.file));
        db.add_profile(f.file, content.upper, content.lower); // several files share a profile name
    }
    const auto listed = db.list_profiles();
    // One entry is listed per added file, because each is stored under its own file name.
    ASSERT_EQ(listed.size(), std::size(kPublishedFiles));
    for (const auto &f : kPublishedFiles) {
        SCOPED_TRACE(f.file);
        const auto profile =
            std::find_if(listed.begin(), listed.end(), [&](const auto &p) { return p.name == f.file; });
        ASSERT_NE(profile, listed.end());
        ASSERT_EQ(profile->upper.size(), f.upper_count);
        ASSERT_EQ(profile->lower.size(), f.lower_count);
        // Leading edge at (0, 0), shared by the upper surface's end and the lower surface's start.
        EXPECT_NEAR(profile->upper.back().x, 0.0, 1e-12);
        EXPECT_NEAR(profile->upper.back().y, 0.0, 1e-12);
        EXPECT_NEAR(profile->lower.front().x, 0.0, 1e-12);
        EXPECT_NEAR(profile->lower.front().y, 0.0, 1e-12);
        // Trailing edge at (1, 0): the points there (two for a blunt edge) lie evenly about y = 0.
        double y_sum = 0.0;
        int at_trailing_edge = 0;
        for (const auto &surface : {profile->upper, profile->lower}) {
            for (const auto &p : surface) {
                EXPECT_GE(p.x, 0.0);
                EXPECT_LE(p.x, 1.0);
                // Points within 1e-12 of x = 1 count as the trailing edge, since normalisation
                // leaves rounding error.
                if (p.x > 1.0 - 1e-12) {
                    y_sum += p.y;
                    ++at_trailing_edge;
                }
            }
        }
        EXPECT_GE(at_trailing_edge, 1);
        // Their mean y near 0 means a single edge point sits on the chord and a blunt edge's two
        // points are mirrored about it.
        EXPECT_NEAR(y_sum / at_trailing_edge, 0.0, 1e-12);
        // The upper list starts at the trailing edge and ends at the leading edge, in the stored
        // order.
        EXPECT_NEAR(profile->upper.front().x, 1.0, 1e-12);
        // A real profile is thicker above than below its chord.
        EXPECT_GT(profile->upper[profile->upper.size() / 2].y, profile->lower[profile->lower.size() / 2].y);
    }
}

TEST(ImportDatFile, BothLayoutsOfOneProfileAreStoredAlike) {
    const test::TempDir dir;
    AirfoilDatabase db(dir / "database.sqlite");
    for (const char *file : {"naca4412.dat", "naca4412_lednicer.dat"}) {
        const auto content = import_dat_file(test::data_path(std::string("airfoils/") + file));
        db.add_profile(file, content.upper, content.lower);
    }
    const auto listed = db.list_profiles();
    ASSERT_EQ(listed.size(), 2u);
    // describe compares exact text, so the two layouts must normalise to the same doubles, not
    // merely close ones.
    EXPECT_EQ(describe(listed[0].upper), describe(listed[1].upper));
    EXPECT_EQ(describe(listed[0].lower), describe(listed[1].lower));
}

} // namespace

namespace {

// The plain text of nearly every file is read by a quicker path than text with other letters;
// both must find the same points. A trailing no-break space (a blank line to both) sends the same
// text down the general path.
TEST(ParseCoordinateLines, PlainTextIsReadAsAnyOtherText) {
    std::mt19937 random(2024);
    const std::string alphabet = "0123456789.,eE+- \t\r\n\v\f\x1c\x1f"
                                 "abx";
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Lengths run from 0 to 59 characters drawn from digits, signs, separators, breaks and a
        // few letters.
        const int length = static_cast<int>(random() % 60);
        for (int i = 0; i < length; ++i) {
            text += alphabet[random() % alphabet.size()];
        }
        if (round % 3 == 0) {
            // Every third round adds lines with an out-of-range exponent, an underflowing value
            // and a negative zero, so both paths must agree on those edge values too.
            text += "\n0.5 -1e999 x\n1e-400 +.5\n-0 0\n";
        }
        SCOPED_TRACE(text);
        // The comparison uses describe text, so the quick and general paths must give identical
        // doubles, signs of zero included.
        EXPECT_EQ(describe(parse_coordinate_lines(text)),
                  describe(parse_coordinate_lines(text + "\n\xC2\xA0")));
    }
}

} // namespace
