/*
 * Tests the DXF airfoil writers by reading their output in three ways: byte for byte against a
 * stored reference file, through a small group-code/value scanner defined here, and through a
 * Python script built on ezdxf that prints what a real reader sees. scan_pairs splits the text at
 * the native line ending and pairs the lines. scan_dxf groups those pairs into sections, a header
 * and entities split at each code 0, and header_value and value_of look up single values from that
 * result. The tests cover layout and stacking, scaling, line-break removal, code page choice,
 * input checks that leave the directory as it was, and file system failures.
 */
#include "dxf_export.h"

#include "file_io.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <sstream>

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Upper surface trailing edge to leading edge, lower surface back again: a 5-point outline
// 15 % thick at chord 100 (10 above and 5 below the chord line).
const std::vector<Point> kUpper = {{1.0, 0.0}, {0.5, 0.1}, {0.0, 0.0}};
const std::vector<Point> kLower = {{0.0, 0.0}, {0.5, -0.05}, {1.0, 0.0}};

// Non-finite values used to show that both chords and coordinates are refused when they cannot be
// drawn.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// --- An independent reading of the file as (group code, value) pairs -------------------------

struct Pair {
    int code;
    std::string value;
    // The defaulted comparison lets EXPECT_EQ and ElementsAre compare scanned pairs directly.
    bool operator==(const Pair &) const = default;
};

// Lets gtest print a failing pair as code/"value", with the quotes showing stray blanks.
std::ostream &operator<<(std::ostream &out, const Pair &pair) {
    return out << pair.code << "/\"" << pair.value << "\"";
}

// Every line, the last one included, must end with kNativeLineEnding. An unterminated tail is
// still returned so that scanning can go on, but it is reported as a failure. Empty text gives no
// lines.
std::vector<std::string> split_native_lines(const std::string &text) {
    const std::string ending(kNativeLineEnding);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(ending, start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "the last line has no line ending";
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // Skips the whole ending, which may be longer than one character.
        start = end + ending.size();
    }
    return lines;
}

// Every code line must be a bare decimal number: no blanks, no sign.
std::vector<Pair> scan_pairs(const std::string &text) {
    const std::vector<std::string> lines = split_native_lines(text);
    // With an odd count the loop bound i + 1 < size drops the last line, so this check is the only
    // sign of it.
    EXPECT_EQ(lines.size() % 2, 0u) << "a code line without its value";
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const std::string &code = lines[i];
        // The length limit rejects padded or huge codes and keeps std::stoi within int range.
        const bool bare_number =
            !code.empty() && code.find_first_not_of("0123456789") == std::string::npos && code.size() <= 4;
        EXPECT_TRUE(bare_number) << "line " << i + 1 << " is not a group code: \"" << code << "\"";
        // A line that is not a group code is recorded as code -1, so later matches against real
        // codes fail where the data went wrong.
        pairs.push_back(Pair{bare_number ? std::stoi(code) : -1, lines[i + 1]});
    }
    return pairs;
}

// Each inner entity vector begins with the 0/type pair that opened it.
struct ScannedDxf {
    std::vector<std::string> sections;             // names, in file order
    std::vector<Pair> header;                      // the pairs between HEADER and its ENDSEC
    std::vector<std::vector<Pair>> section_bodies; // one per section, in the same order
    std::vector<std::vector<Pair>> entities;       // ENTITIES split at every code 0
};

// Expects the file to be a run of 0/SECTION, 2/name, body, 0/ENDSEC blocks followed by a single
// 0/EOF.
ScannedDxf scan_dxf(const std::string &text) {
    const std::vector<Pair> pairs = scan_pairs(text);
    ScannedDxf dxf;
    EXPECT_FALSE(pairs.empty());
    if (!pairs.empty()) {
        EXPECT_EQ(pairs.back(), (Pair{0, "EOF"})) << "the file must end with 0/EOF";
    }
    std::size_t i = 0;
    while (i < pairs.size() && pairs[i] == Pair{0, "SECTION"}) {
        EXPECT_EQ(pairs[i + 1].code, 2);
        dxf.sections.push_back(pairs[i + 1].value);
        std::vector<Pair> body;
        for (i += 2; i < pairs.size() && pairs[i] != Pair{0, "ENDSEC"}; ++i) {
            body.push_back(pairs[i]);
        }
        dxf.section_bodies.push_back(body);
        // Steps over ENDSEC. If a section never closes, i runs past the end and the check below
        // fails.
        ++i;
    }
    // Exactly one pair may remain, and it was already checked to be 0/EOF.
    EXPECT_EQ(i + 1, pairs.size()) << "only 0/EOF may follow the last section";
    for (std::size_t s = 0; s < dxf.sections.size(); ++s) {
        if (dxf.sections[s] == "HEADER") {
            dxf.header = dxf.section_bodies[s];
        }
        if (dxf.sections[s] == "ENTITIES") {
            for (const Pair &pair : dxf.section_bodies[s]) {
                if (pair.code == 0) {
                    // Each code 0 starts a new entity. Pairs before the first code 0 are dropped
                    // by the emptiness check below.
                    dxf.entities.emplace_back();
                }
                if (!dxf.entities.empty()) {
                    dxf.entities.back().push_back(pair);
                }
            }
        }
    }
    return dxf;
}

// Finds the 9/name pair and returns the value of the pair after it. A missing variable gives a
// placeholder that names it, so the failing EXPECT_EQ shows which variable was absent.
std::string header_value(const ScannedDxf &dxf, const std::string &variable) {
    for (std::size_t i = 0; i + 1 < dxf.header.size(); ++i) {
        if (dxf.header[i] == Pair{9, variable}) {
            return dxf.header[i + 1].value;
        }
    }
    return "<missing " + variable + ">";
}

// Returns the first pair with that code, the 0/type pair included. A placeholder naming the code
// stands in for a missing one.
std::string value_of(const std::vector<Pair> &entity, int code) {
    for (const Pair &pair : entity) {
        if (pair.code == code) {
            return pair.value;
        }
    }
    return "<missing code " + std::to_string(code) + ">";
}

// --- The same file as ezdxf sees it --------------------------------------------------------

std::vector<std::string> describe_with_ezdxf(const std::filesystem::path &dxf_file) {
    // A fixed interpreter path. The failure message points to the install script that provides
    // ezdxf.
    const std::string python = "/usr/bin/python3";
    EXPECT_TRUE(test::program_available(python)) << "scripts/install-deps installs python3-ezdxf";
    const auto result =
        test::run_program({python, test::data_path("dxf/describe_dxf.py").string(), dxf_file.string()});
    // The script's output is split at '\n' into one entry per reported line.
    EXPECT_EQ(result.exit_code, 0) << "ezdxf could not read " << dxf_file;
    std::vector<std::string> lines;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The reference file is stored with LF only. Each '\n' is widened to the native ending so that the
// byte comparison holds on every platform, and any '\r' already present is kept.
std::string with_native_endings(const std::string &lf_text) {
    std::string text;
    for (const char c : lf_text) {
        if (c == '\n') {
            text += kNativeLineEnding;
        } else {
            text += c;
        }
    }
    return text;
}

// --- Tests -------------------------------------------------------------------------------

TEST(DxfTemplate, OneProfileMatchesTheReferenceFileLineForLine) {
    test::TempDir dir;
    const auto written = dir / "T.dxf";
    generate_airfoil_template_dxf(written, "T", kUpper, kLower, 100.0);

    const auto golden = test::data_path("dxf/one_profile_T.dxf");
    const std::string actual = test::read_file(written);
    // Running with VELMORA_REGENERATE_GOLDEN=1 rewrites the reference from the current output and
    // skips the comparison.
    const char *regenerate = std::getenv("VELMORA_REGENERATE_GOLDEN");
    if (regenerate != nullptr && std::string(regenerate) == "1") {
        std::string lf = actual;
        // Erasing one character at each "\r\n" removes the '\r', which turns the output back into
        // LF-only text.
        for (std::size_t pos; (pos = lf.find("\r\n")) != std::string::npos;) {
            lf.erase(pos, 1);
        }
        test::write_file(golden, lf);
        GTEST_SKIP() << "regenerated " << golden;
    }
    const std::string expected = with_native_endings(test::read_file(golden));
    // On a mismatch the actual output is saved next to the reference as .actual.dxf, so the two
    // files can be diffed.
    if (actual != expected) {
        auto actual_copy = golden;
        actual_copy.replace_extension(".actual.dxf");
        test::write_file(actual_copy, actual);
        FAIL() << "the written file differs from " << golden << "; it is kept as " << actual_copy;
    }
    // 140 lines means 70 code/value pairs for one profile.
    EXPECT_EQ(split_native_lines(actual).size(), 140u);
}

// What ezdxf reports for kUpper/kLower at chord 100 as the first profile of a drawing.
std::vector<std::string> first_profile_as_seen() {
    // Chord 100 scales x by 100 because the outline spans 0 to 1. y is shifted so the lowest
    // point, -0.05 → -5, sits at 0, which puts the chord line at 5 and the top at 15. The label at
    // y 23 is 8 above that top. The shared leading-edge point appears once, and the trailing edge
    // (100, 5) is repeated as the last vertex.
    return {"version AC1009",
            "insunits 4",
            "TEXT LABELS at 0.000000 23.000000 height 4.000000 halign 0 valign 0: 1: T | Chord 100.00 mm",
            "POLYLINE AIRFOIL closed True vertices 5",
            "  100.000000 5.000000 0.000000",
            "  50.000000 15.000000 0.000000",
            "  0.000000 5.000000 0.000000",
            "  50.000000 0.000000 0.000000",
            "  100.000000 5.000000 0.000000"};
}

TEST(DxfTemplate, RealReaderLoadsOneProfileAsAClosedPolylineUnderItsLabel) {
    test::TempDir dir;
    const auto file = dir / "T.dxf";
    generate_airfoil_template_dxf(file, "T", kUpper, kLower, 100.0);

    EXPECT_THAT(describe_with_ezdxf(file), ElementsAreArray(first_profile_as_seen()));
}

// The second profile has chord 50, so its lowest point sits at 15 + 30 = 45. Its chord line is
// then at 47.5, its top at 52.5 and its label at 52.5 + 8 = 60.5.
TEST(DxfTemplate, SeriesStacksProfilesUpwardsWithA30MillimetreGap) {
    test::TempDir dir;
    const auto file = dir / "series.dxf";
    generate_airfoil_series_dxf(file, "T", kUpper, kLower, {100.0, 50.0});

    // The second profile's lowest point sits 30 mm above the first one's highest (15 mm).
    std::vector<std::string> expected = first_profile_as_seen();
    expected.insert(
        expected.end(),
        {"TEXT LABELS at 0.000000 60.500000 height 4.000000 halign 0 valign 0: 2: T | Chord 50.00 mm",
         "POLYLINE AIRFOIL closed True vertices 5", "  50.000000 47.500000 0.000000",
         "  25.000000 52.500000 0.000000", "  0.000000 47.500000 0.000000", "  25.000000 45.000000 0.000000",
         "  50.000000 47.500000 0.000000"});
    EXPECT_THAT(describe_with_ezdxf(file), ElementsAreArray(expected));

    const ScannedDxf dxf = scan_dxf(test::read_file(file));
    EXPECT_THAT(dxf.sections, ElementsAre("HEADER", "TABLES", "BLOCKS", "ENTITIES"));
    // The TABLES and BLOCKS sections are present but empty.
    EXPECT_TRUE(dxf.section_bodies[1].empty());
    EXPECT_TRUE(dxf.section_bodies[2].empty());
    // The series title is the name followed by " - series".
    EXPECT_EQ(header_value(dxf, "$LASTSAVEDBY"), "T - series");
    EXPECT_EQ(header_value(dxf, "$ACADVER"), "AC1009");

    // TEXT, POLYLINE, 5 x VERTEX, SEQEND, twice; every vertex carries 70/0 and z "0.0".
    std::vector<std::string> kinds;
    for (const auto &entity : dxf.entities) {
        kinds.push_back(entity.front().value);
        if (entity.front().value == "VERTEX") {
            // Each vertex has exactly six pairs, flag 70 set to "0" and z written as "0.0".
            EXPECT_EQ(entity.size(), 6u);
            EXPECT_EQ(value_of(entity, 70), "0");
            EXPECT_EQ(value_of(entity, 30), "0.0");
        }
    }
    const std::vector<std::string> one_profile = {"TEXT",   "POLYLINE", "VERTEX", "VERTEX",
                                                  "VERTEX", "VERTEX",   "VERTEX", "SEQEND"};
    std::vector<std::string> two_profiles = one_profile;
    two_profiles.insert(two_profiles.end(), one_profile.begin(), one_profile.end());
    EXPECT_THAT(kinds, ElementsAreArray(two_profiles));
}

struct ScaleCase {
    const char *what;
    std::vector<Point> outline;
    double chord_mm;
    std::vector<Point> expected;
};

TEST(DxfTemplate, ScalesEachOutlineToItsChordFromItsOwnExtent) {
    // Worked scales. In the first case the x extent is 0.75 - 0.25 = 0.5, so the factor is 100 /
    // 0.5 = 200 and 0.01 → 2. In the second the extent is 40, so the factor is 0.25 and 3 → 0.75.
    // In the third the extent of 0 is raised to 1e-12, so the factor is 2e12 and 1e-13 → 0.2.
    const std::vector<ScaleCase> cases = {
        {"x from 0.25 to 0.75: shifted to 0, scaled by 200, y not shifted",
         {{0.75, 0.01}, {0.5, 0.05}, {0.25, 0.0}, {0.5, -0.02}},
         100.0,
         {{100.0, 2.0}, {50.0, 10.0}, {0.0, 0.0}, {50.0, -4.0}}},
        {"any order and scale", {{-20.0, 3.0}, {20.0, -1.0}}, 10.0, {{0.0, 0.75}, {10.0, -0.25}}},
        {"no x extent: the outline chord is at least 1e-12",
         {{0.5, 0.0}, {0.5, 1e-13}},
         2.0,
         {{0.0, 0.0}, {0.0, 0.2}}},
    };
    for (const auto &c : cases) {
        // Calls the writer's scaling helper directly, with no file involved.
        const auto scaled = _scale_outline_to_chord(c.outline, c.chord_mm);
        // A size mismatch ends the whole test, not just this case.
        ASSERT_EQ(scaled.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < scaled.size(); ++i) {
            EXPECT_DOUBLE_EQ(scaled[i].x, c.expected[i].x) << c.what << ", point " << i;
            EXPECT_DOUBLE_EQ(scaled[i].y, c.expected[i].y) << c.what << ", point " << i;
        }
    }
}

TEST(DxfTemplate, LabelAndTitleLoseLineBreaks) {
    test::TempDir dir;
    const auto file = dir / "names.dxf";
    // 123.456 is labelled with two decimals as 123.46.
    generate_airfoil_template_dxf(file, "Wing\nX\r\nY", kUpper, kLower, 123.456);

    const ScannedDxf dxf = scan_dxf(test::read_file(file));
    // A raw line break would break the code/value pairing; each becomes a blank.
    EXPECT_EQ(header_value(dxf, "$LASTSAVEDBY"), "Wing X  Y - template");
    ASSERT_FALSE(dxf.entities.empty());
    EXPECT_EQ(value_of(dxf.entities.front(), 1), "1: Wing X  Y | Chord 123.46 mm");
}

struct CodePageCase {
    const char *what;
    std::string name;
    // The $DWGCODEPAGE value expected in the header.
    std::string code_page;         // as written in the header
    std::string first_label_bytes; // as written in the file
    std::vector<std::string> seen; // code page, title and labels as ezdxf decodes them
};

// Names with Central European letters are written in code page 1250, which CAD programs decode;
// letters the code page lacks are dropped. Without any such letter the file is written as ever.
TEST(DxfTemplate, CentralEuropeanLettersAreWrittenInCodePage1250) {
    const std::vector<CodePageCase> cases = {
        {"Polish name",
         "Łódź ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ",
         "ANSI_1250",
         "1: \xA3\xF3"
         "d\x9F \xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF | Chord 100.00 mm",
         {"codepage ANSI_1250", "title Łódź ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ - series",
          "text 1: Łódź ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ | Chord 100.00 mm",
          "text 2: Łódź ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ | Chord 50.00 mm"}},
        {"letters the code page lacks are dropped, in the title too",
         "Żuraw 翼ñ éü",
         "ANSI_1250",
         "1: \xAFuraw  \xE9\xFC | Chord 100.00 mm",
         {"codepage ANSI_1250", "title Żuraw  éü - series", "text 1: Żuraw  éü | Chord 100.00 mm",
          "text 2: Żuraw  éü | Chord 50.00 mm"}},
    };
    test::TempDir dir;
    for (const auto &c : cases) {
        // Tags every failure in this iteration with the case description.
        SCOPED_TRACE(c.what);
        const auto file = dir / "cp.dxf";
        generate_airfoil_series_dxf(file, c.name, kUpper, kLower, {100.0, 50.0});
        const ScannedDxf dxf = scan_dxf(test::read_file(file));
        EXPECT_EQ(header_value(dxf, "$DWGCODEPAGE"), c.code_page);
        ASSERT_FALSE(dxf.entities.empty());
        // Compares the raw label bytes exactly as they appear in the file, before any decoding.
        EXPECT_EQ(value_of(dxf.entities.front(), 1), c.first_label_bytes);
        const auto seen = test::run_program(
            {"/usr/bin/python3", test::data_path("dxf/describe_dxf.py").string(), "--texts", file.string()});
        EXPECT_EQ(seen.exit_code, 0);
        std::vector<std::string> lines;
        std::istringstream in(seen.output);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        EXPECT_THAT(lines, ElementsAreArray(c.seen));
    }
}

TEST(DxfTemplate, NamesWithoutCentralEuropeanLettersKeepTheirFileAsBefore) {
    test::TempDir dir;
    const auto file = dir / "far.dxf";
    const std::string name = "翼 à"; // neither letter is in code page 1250
    // Neither character of this name is in code page 1250.
    generate_airfoil_template_dxf(file, name, kUpper, kLower, 100.0);
    const ScannedDxf dxf = scan_dxf(test::read_file(file));
    EXPECT_EQ(header_value(dxf, "$DWGCODEPAGE"), "ANSI_1252");
    // The header title keeps the name unchanged.
    EXPECT_EQ(header_value(dxf, "$LASTSAVEDBY"), name + " - template");
    // The label loses both characters, leaving "1: ", the name's middle blank and " | ".
    EXPECT_EQ(value_of(dxf.entities.front(), 1), "1:   | Chord 100.00 mm");
}

TEST(DxfTemplate, TitleOfTheVariantsEntryPointDefaultsAndLosesLineBreaks) {
    test::TempDir dir;
    const std::vector<TemplateVariant> variants = {{"A", kUpper, kLower, 80.0}, {"B", kLower, kUpper, 40.0}};
    // With no title given, the header falls back to "Airfoil series".
    generate_airfoil_variants_series_dxf(dir / "default.dxf", variants);
    generate_airfoil_variants_series_dxf(dir / "titled.dxf", variants, "A\r\nB");

    const ScannedDxf untitled = scan_dxf(test::read_file(dir / "default.dxf"));
    EXPECT_EQ(header_value(untitled, "$LASTSAVEDBY"), "Airfoil series");
    // The first variant takes eight entities (TEXT, POLYLINE, five VERTEX, SEQEND), so index 8 is
    // the second variant's label.
    EXPECT_EQ(value_of(untitled.entities[8], 1), "2: B | Chord 40.00 mm");
    // "\r\n" in the title becomes two blanks.
    EXPECT_EQ(header_value(scan_dxf(test::read_file(dir / "titled.dxf")), "$LASTSAVEDBY"), "A  B");
}

struct ValidationCase {
    const char *what;
    std::function<void(const std::filesystem::path &)> write;
    const char *message;
};

TEST(DxfTemplate, RefusesWhatCannotBeDrawnAndLeavesFilesAlone) {
    // The message shared by every case whose coordinates cannot be drawn.
    const char *kUndrawable =
        "Profil zawiera wspolrzedne, ktorych nie mozna narysowac (nieskonczone lub nieokreslone).";
    const std::vector<Point> one_point = {{0.0, 0.0}};
    const TemplateVariant good{"G", kUpper, kLower, 100.0};
    // Zero upper points and one lower point.
    const TemplateVariant too_few_points{"F", {}, one_point, 100.0};
    const std::vector<ValidationCase> cases = {
        {"template, chord 0", [&](auto p) { generate_airfoil_template_dxf(p, "T", kUpper, kLower, 0.0); },
         "Cieciwa musi byc wieksza od 0."},
        {"template, negative chord",
         [&](auto p) { generate_airfoil_template_dxf(p, "T", kUpper, kLower, -5.0); },
         "Cieciwa musi byc wieksza od 0."},
        {"template, chord NaN", [&](auto p) { generate_airfoil_template_dxf(p, "T", kUpper, kLower, kNaN); },
         "Cieciwa musi byc wieksza od 0."},
        {"template, chord +inf", [&](auto p) { generate_airfoil_template_dxf(p, "T", kUpper, kLower, kInf); },
         "Cieciwa musi byc wieksza od 0."},
        {"template, chord checked before the outline",
         [&](auto p) { generate_airfoil_template_dxf(p, "T", {}, {}, 0.0); },
         "Cieciwa musi byc wieksza od 0."},
        {"template, too few points",
         [&](auto p) { generate_airfoil_template_dxf(p, "T", {}, one_point, 10.0); },
         "Profil ma za malo punktow do rysowania."},
        {"series, no chords", [&](auto p) { generate_airfoil_series_dxf(p, "T", kUpper, kLower, {}); },
         "Brak cieciw do wygenerowania."},
        {"series, second chord 0",
         [&](auto p) {
             generate_airfoil_series_dxf(p, "T", kUpper, kLower, {100.0, 0.0});
         },
         "Kazda cieciwa musi byc wieksza od 0."},
        {"series, a chord NaN",
         [&](auto p) {
             generate_airfoil_series_dxf(p, "T", kUpper, kLower, {100.0, kNaN});
         },
         "Kazda cieciwa musi byc wieksza od 0."},
        {"series, a chord +inf", [&](auto p) { generate_airfoil_series_dxf(p, "T", kUpper, kLower, {kInf}); },
         "Kazda cieciwa musi byc wieksza od 0."},
        {"variants, none", [&](auto p) { generate_airfoil_variants_series_dxf(p, {}); },
         "Brak profili do wygenerowania."},
        {"variants, a chord -inf",
         [&](auto p) {
             generate_airfoil_variants_series_dxf(p, {good, TemplateVariant{"I", kUpper, kLower, -kInf}});
         },
         "Kazda cieciwa musi byc wieksza od 0."},
        {"variants, every chord is checked before any outline",
         [&](auto p) {
             // The first variant's outline is too short, yet the zero chord of the second variant
             // is what gets reported.
             generate_airfoil_variants_series_dxf(
                 p, {too_few_points, TemplateVariant{"Z", kUpper, kLower, 0.0}});
         },
         "Kazda cieciwa musi byc wieksza od 0."},
        {"variants, the third has too few points",
         [&](auto p) {
             generate_airfoil_variants_series_dxf(p, {good, good, too_few_points});
         },
         "Profil ma za malo punktow do rysowania."},
        {"template, a coordinate NaN",
         [&](auto p) {
             generate_airfoil_template_dxf(p, "T", {{1, 0}, {0.5, kNaN}, {0, 0}}, kLower, 100.0);
         },
         kUndrawable},
        {"variants, the second has an infinite coordinate",
         [&](auto p) {
             generate_airfoil_variants_series_dxf(
                 p, {good, TemplateVariant{"I", {{1, 0}, {kInf, 0.1}}, {}, 50.0}});
         },
         kUndrawable},
        {"template, finite points whose extent overflows",
         [&](auto p) {
             // Both coordinates are finite, but their x extent of 3e308 overflows to infinity.
             generate_airfoil_template_dxf(p, "T", {{1.5e308, 0}, {-1.5e308, 1}}, {}, 100.0);
         },
         kUndrawable},
    };

    test::TempDir dir;
    const auto existing = dir / "existing.dxf";
    test::write_file(existing, "keep me\n");
    for (const auto &c : cases) {
        // Each case is tried once against an existing file and once against a new path.
        for (const auto &target : {existing, dir / "new.dxf"}) {
            try {
                c.write(target);
                // Reached only when the call returned without throwing. Any other exception type
                // escapes the loop and fails the test.
                ADD_FAILURE() << c.what << ": no error";
            } catch (const DxfGenerationError &error) {
                EXPECT_STREQ(error.what(), c.message) << c.what;
            }
        }
        // A refused write leaves no new file behind.
        EXPECT_THAT(test::list_directory(dir.path()), ElementsAre("existing.dxf")) << c.what;
        // A refused write also leaves an existing file with its old content.
        EXPECT_EQ(test::read_file(existing), "keep me\n") << c.what;
    }
}

TEST(DxfTemplate, AFileSystemFailureIsNotADrawingError) {
    test::TempDir dir;
    // A missing parent directory raises FileIoError rather than DxfGenerationError.
    EXPECT_THROW(generate_airfoil_template_dxf(dir / "missing" / "T.dxf", "T", kUpper, kLower, 100.0),
                 FileIoError);
}

} // namespace
