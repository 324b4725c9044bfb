/*
 * Tests SVG export of rib panels by writing files and reading them back with pugixml, Python's
 * expat and an external rasteriser. The helpers build panels of NACA 2412 ribs at a chord series,
 * parse the written files, and pull out each rib's group and outline points. The tests cover the
 * layout of one sheet, splitting ribs across several numbered sheets, escaping of odd names,
 * refusal of bad input with the file left untouched, locale-independent numbers, and the true
 * printed size of the chord.
 */
#include "svg_export.h"

#include "dat_io.h"
#include "file_io.h"
#include "geometry/series.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <clocale>
#include <cmath>
#include <set>
#include <sstream>

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Loads the NACA 2412 coordinates from the test data tree; each call reads the file again.
DatFileContent naca2412() {
    return import_dat_file(test::data_path("airfoils/naca2412.dat"));
}

// A panel of `count` ribs from `first` to `last` mm, all named `name`.
std::vector<TemplateVariant> panel(const std::string &name, long long count, double first, double last) {
    const DatFileContent dat = naca2412();
    std::vector<TemplateVariant> variants;
    // Steps `count` chords from first to last, so panel("P", 3, 100.0, 0.0) ends in a zero chord,
    // which the bad-input test relies on.
    for (double chord : _build_chord_series(first, last, count)) {
        // Every rib shares the same upper and lower surfaces; only the chord differs.
        variants.push_back({name, dat.upper, dat.lower, chord});
    }
    return variants;
}

// Sets the sheet size and gap and leaves every other field at its default; the gap is 3 mm unless
// given.
SheetLayoutOptions sheet_options(double width, double length, double gap = 3.0) {
    SheetLayoutOptions options;
    options.sheet_width_mm = width;
    options.sheet_length_mm = length;
    options.gap_mm = gap;
    return options;
}

// A parse failure is reported as a non-fatal expectation, so the document is still returned and
// later checks fail on its contents instead of the test stopping here.
pugi::xml_document parse(const std::filesystem::path &path) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    EXPECT_TRUE(parsed) << path << ": " << parsed.description();
    return doc;
}

// Reads the points of a path "d" string of whitespace-separated tokens such as "M1.5,2 L3,4 Z": a
// bare "L" is skipped, a leading M or L is stripped, each token is split at its comma into x and
// y, and reading stops at "Z". That example yields (1.5, 2) and (3, 4).
std::vector<Point> path_points(const std::string &d) {
    std::vector<Point> points;
    std::istringstream in(d);
    std::string token;
    while (in >> token) {
        if (token == "Z") {
            break;
        }
        if (token == "L") {
            continue;
        }
        if (token[0] == 'M' || token[0] == 'L') {
            token.erase(0, 1);
        }
        const auto comma = token.find(',');
        // std::stod reads by the current C locale's decimal point, so callers must be in the C
        // locale when parsing.
        points.push_back({std::stod(token.substr(0, comma)), std::stod(token.substr(comma + 1))});
    }
    return points;
}

// A rib is each direct <g> child of the group with id "zebra" under the root <svg>; a document
// without that group gives an empty list.
std::vector<pugi::xml_node> rib_groups(const pugi::xml_document &doc) {
    std::vector<pugi::xml_node> groups;
    for (pugi::xml_node group : doc.child("svg").find_child_by_attribute("g", "id", "zebra").children("g")) {
        groups.push_back(group);
    }
    return groups;
}

} // namespace

// Ten ribs from 200 to 150 mm with default options must land in exactly the requested file, with
// nothing else written beside it.
TEST(SvgExport, ATenRibPanelLiesOnOneSheetAtTrueSize) {
    test::TempDir dir;
    const auto variants = panel("NACA 2412", 10, 200.0, 150.0);
    const auto files = generate_nested_svg(dir / "panel.svg", variants, "NACA 2412 - series");
    ASSERT_THAT(files, ElementsAre(dir / "panel.svg"));
    EXPECT_THAT(test::list_directory(dir.path()), ElementsAre("panel.svg"));

    const pugi::xml_document doc = parse(files[0]);
    const pugi::xml_node svg = doc.child("svg");
    EXPECT_STREQ(svg.attribute("xmlns").value(), "http://www.w3.org/2000/svg");
    EXPECT_STREQ(svg.attribute("version").value(), "1.1");
    // With default options the drawing is 1000 by 100 mm, and the viewBox equals that size, so one
    // user unit is one millimetre.
    EXPECT_STREQ(svg.attribute("width").value(), "1000mm");
    EXPECT_STREQ(svg.attribute("height").value(), "100mm");
    EXPECT_STREQ(svg.attribute("viewBox").value(), "0 0 1000 100");
    EXPECT_STREQ(svg.child("title").text().get(), "NACA 2412 - series");

    // The sheet outline sits on its own Inkscape layer with id "arkusz", drawn in green.
    const pugi::xml_node sheet = svg.find_child_by_attribute("g", "id", "arkusz");
    EXPECT_STREQ(sheet.attribute("inkscape:groupmode").value(), "layer");
    EXPECT_STREQ(sheet.child("rect").attribute("stroke").value(), "#00ff00");
    EXPECT_STREQ(sheet.child("rect").attribute("width").value(), "1000");

    const auto groups = rib_groups(doc);
    ASSERT_EQ(groups.size(), 10u);
    std::set<std::string> ids;
    for (const pugi::xml_node group : groups) {
        ids.insert(group.attribute("id").value());
        const pugi::xml_node path = group.child("path");
        EXPECT_STREQ(path.attribute("stroke").value(), "#ff0000");
        EXPECT_STREQ(path.attribute("fill").value(), "none");
        EXPECT_STREQ(path.attribute("stroke-width").value(), "0.1");
        const std::string d = path.attribute("d").value();
        // Each rib's outline is one closed subpath: a single M and a trailing " Z".
        EXPECT_EQ(d.substr(d.size() - 2), " Z");
        EXPECT_EQ(std::count(d.begin(), d.end(), 'M'), 1);
        EXPECT_STREQ(group.child("text").attribute("fill").value(), "#0000ff");
        EXPECT_STREQ(group.child("text").attribute("text-anchor").value(), "middle");
    }
    EXPECT_EQ(ids.size(), 10u);
    // Ids join the 1-based rib number and the name, its blank turned into an underscore.
    EXPECT_TRUE(ids.count("rib-1-NACA_2412"));

    // Each rib's drawn chord is its own chord to 0.001 mm, and its label is inside it.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const auto points = path_points(groups[i].child("path").attribute("d").value());
        const auto [left, right] = std::minmax_element(
            points.begin(), points.end(), [](const Point &a, const Point &b) { return a.x < b.x; });
        const std::string label = groups[i].child("text").text().get();
        // Skips the label's first character and reads its leading number as the 1-based rib
        // number, so each group is checked against its own variant whatever order the groups come
        // in.
        const std::size_t index = std::stoul(label.substr(1)) - 1;
        // Since one unit is one millimetre, the x extent between the leftmost and rightmost points
        // is the drawn chord.
        EXPECT_NEAR(right->x - left->x, variants[index].chord_mm, 0.001) << label;
        const double label_x = groups[i].child("text").attribute("x").as_double();
        EXPECT_GT(label_x, left->x);
        EXPECT_LT(label_x, right->x);
        EXPECT_THAT(label, HasSubstr("NACA 2412 | "));
    }
}

// Twelve ribs from 300 to 250 mm cannot share one 60 by 650 mm sheet, so the export must split
// them into files named ribs_1.svg, ribs_2.svg and so on instead of the bare name.
TEST(SvgExport, MoreSheetsGiveNumberedFilesAndAnIdenticalRerun) {
    test::TempDir dir;
    const auto variants = panel("P", 12, 300.0, 250.0);
    const SheetLayoutOptions small_sheet = sheet_options(60.0, 650.0);
    const auto files = generate_nested_svg(dir / "ribs.svg", variants, "P - series", small_sheet);
    ASSERT_GT(files.size(), 1u);
    std::size_t ribs = 0;
    for (std::size_t k = 0; k < files.size(); ++k) {
        EXPECT_EQ(files[k], dir / ("ribs_" + std::to_string(k + 1) + ".svg"));
        const pugi::xml_document doc = parse(files[k]);
        // Summed over all files, each of the twelve ribs must appear exactly once.
        ribs += rib_groups(doc).size();
        // Each sheet's title carries its position as "arkusz k/n".
        EXPECT_THAT(std::string(doc.child("svg").child("title").text().get()),
                    HasSubstr("arkusz " + std::to_string(k + 1) + "/" + std::to_string(files.size())));
    }
    EXPECT_EQ(ribs, 12u);
    EXPECT_EQ(test::list_directory(dir.path()).size(), files.size());

    // Writing the same input again must reproduce the first sheet byte for byte, so the output
    // depends only on its input.
    const std::string first = test::read_file(files[0]);
    generate_nested_svg(dir / "ribs.svg", variants, "P - series", small_sheet);
    EXPECT_EQ(test::read_file(files[0]), first);
}

TEST(SvgExport, NamesOfAnyKindGiveWellFormedXmlAndReadBack) {
    test::TempDir dir;
    const std::string name = "A<B> & \"C\" 'D' \xC5\x81\xC3\xB3"
                             "d\xC5\xBA \xE6\x97\xA5\xE6\x9C\xAC\nline\x01\xFF";
    const auto files = generate_nested_svg(dir / "odd.svg", panel(name, 2, 180.0, 160.0), name + " - series");
    const std::string text = test::read_file(files[0]);
    // Markup characters in the name are written as entities.
    EXPECT_THAT(text, HasSubstr("A&lt;B&gt; &amp; "));
    // The control byte 0x01 and the byte 0xFF must not reach the file at all.
    EXPECT_EQ(text.find('\x01'), std::string::npos);
    EXPECT_EQ(text.find('\xFF'), std::string::npos);

    // An independent, strict reader: Python's expat.
    const auto read = test::run_program({"/usr/bin/python3", "-c",
                                         "import sys, xml.dom.minidom as m\n"
                                         "d = m.parse(sys.argv[1])\n"
                                         "print(d.getElementsByTagName('title')[1].firstChild.data)\n"
                                         "print(d.getElementsByTagName('g')[2].getAttribute('id'))",
                                         files[0].string()});
    // A zero exit code means the strict parser accepted the file.
    ASSERT_EQ(read.exit_code, 0);
    // The first rib's label names it whole, with the line break and the control character as
    // blanks and the damaged byte left out; the id keeps only plain characters.
    EXPECT_THAT(read.output, HasSubstr("A<B> & \"C\" 'D' \xC5\x81\xC3\xB3"
                                       "d\xC5\xBA \xE6\x97\xA5\xE6\x9C\xAC line "));
    EXPECT_THAT(read.output, HasSubstr("rib-1-A_B_C_D_d_line_"));
}

TEST(SvgExport, BadInputWritesNothing) {
    test::TempDir dir;
    const auto target = dir / "bad.svg";
    test::write_file(target, "old");
    // Each case must be refused. The 996 mm rib's overrun of 2.00 mm matches its chord plus a 3 mm
    // gap at each end (996 + 6 = 1002) against the 1000 mm default length.
    const struct {
        std::vector<TemplateVariant> variants;
        SheetLayoutOptions options;
        std::string message;
    } cases[] = {
        {{}, {}, "Brak profili do wygenerowania."},
        {panel("P", 3, 100.0, 0.0), {}, "Kazda cieciwa musi byc wieksza od 0."},
        {{{"P", {{0, 0}}, {}, 100.0}}, {}, "Profil ma za malo punktow do rysowania."},
        {panel("P", 2, 150.0, 150.0), sheet_options(0.0, 1000.0),
         "Szerokosc i dlugosc arkusza musza byc wieksze od 0."},
        {panel("P", 2, 150.0, 150.0), sheet_options(100.0, 1000.0, -1.0), "Odstep musi byc wiekszy od 0."},
        {panel("Wing root", 3, 150.0, 996.0),
         {},
         "Profil #3 (Wing root, cieciwa 996.00 mm) nie miesci sie na arkuszu 100 x 1000 mm z odstepem 3 mm: "
         "jest za dlugi o 2.00 mm i za wysoki o 26.62 mm."},
        {panel("P", 10001, 100.0, 100.0), {}, "Seria moze miec najwyzej 10000 profili (podano 10001)."},
    };
    for (const auto &c : cases) {
        try {
            generate_nested_svg(target, c.variants, "t", c.options);
            // Reaching this line means the call returned normally, which fails the case; an
            // exception of another type escapes and fails the test.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const SheetLayoutError &error) {
            EXPECT_EQ(error.what(), c.message);
        }
        // The old content must survive every refusal, and no other file may appear.
        EXPECT_EQ(test::read_file(target), "old");
        EXPECT_EQ(test::list_directory(dir.path()).size(), 1u);
    }
}

// Coordinates must keep a decimal point under a locale that uses a comma. If neither locale is
// installed, both calls return null and the test runs in whatever locale is current.
TEST(SvgExport, NumbersKeepAPointUnderADecimalCommaLocale) {
    const char *comma = std::setlocale(LC_ALL, "pl_PL.UTF-8");
    if (comma == nullptr) {
        comma = std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    // Lays out and composes in memory, so no file is written.
    const SheetLayout layout = lay_out_on_sheets(panel("P", 2, 123.4567, 100.0), {});
    const std::string svg = compose_sheet_svg(layout, 0, "t");
    // The C locale is restored before parsing because path_points reads numbers with std::stod,
    // which follows the current locale.
    std::setlocale(LC_ALL, "C");
    const pugi::xml_document doc = [&] {
        pugi::xml_document d;
        d.load_string(svg.c_str());
        return d;
    }();
    const std::string d = rib_groups(doc)[0].child("path").attribute("d").value();
    EXPECT_EQ(d.find(';'), std::string::npos);
    const auto points = path_points(d);
    ASSERT_GT(points.size(), 10u);
    const auto [left, right] = std::minmax_element(points.begin(), points.end(),
                                                   [](const Point &a, const Point &b) { return a.x < b.x; });
    // A chord written with a decimal comma would be split at that comma by path_points, so the
    // extent would not match 123.4567 to 0.001 mm.
    EXPECT_NEAR(right->x - left->x, 123.4567, 0.001);
}

// Rasterises the exported SVG and measures the cut line in pixels; skipped when either tool is not
// on the path.
TEST(SvgExport, ARealReaderRendersTheChordAtTrueSize) {
    if (!test::program_available("rsvg-convert") || !test::program_available("convert")) {
        GTEST_SKIP() << "rsvg-convert or ImageMagick missing (scripts/install-deps installs both)";
    }
    test::TempDir dir;
    const double chord = 150.0;
    const auto files =
        generate_nested_svg(dir / "one.svg", panel("P", 1, chord, chord), "P", sheet_options(40.0, 170.0));
    // At 600 dpi one millimetre is 600 / 25.4, about 23.62 px.
    ASSERT_EQ(test::run_program({"rsvg-convert", "--dpi-x", "600", "--dpi-y", "600", "-o",
                                 (dir / "one.png").string(), files[0].string()})
                  .exit_code,
              0);
    // ImageMagick whitens every pixel that is not the cut colour (the blue label, the green
    // sheet edge, the paler edge pixels) and trims the white away: what stays is the cut line.
    const auto columns = test::run_program({"convert", (dir / "one.png").string(), "-background", "white",
                                            "-alpha", "remove", "-fuzz", "45%", "-fill", "white", "+opaque",
                                            "#ff0000", "-trim", "-format", "%w %h", "info:"});
    ASSERT_EQ(columns.exit_code, 0);
    // The output is "%w %h": the trimmed image's width and height in pixels.
    std::istringstream in(columns.output);
    double width_px = 0.0, height_px = 0.0;
    in >> width_px >> height_px;
    const double px_per_mm = 600.0 / 25.4;
    // The trimmed width spans the chord plus the hairline's width (half of it at each end).
    EXPECT_NEAR(width_px - 0.1 * px_per_mm, chord * px_per_mm, 1.0) << columns.output;
}
