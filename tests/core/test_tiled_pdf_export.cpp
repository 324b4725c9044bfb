// Templates over several pages, read back from the written file: qpdf's uncompressed content
// streams for the drawn coordinates, pdfinfo and pdftotext for what a reader sees.
#include "tiled_pdf_export.h"

#include "dat_io.h"
#include "file_io.h"
#include "pdf_reading.h"
#include "profile_normalization.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// Points per millimetre (72 pt per 25.4 mm, about 2.835); content-stream coordinates divided by it
// give millimetres.
constexpr double kPt = 72.0 / 25.4;
// The 10 mm page margin expressed in points.
constexpr double kMargin = 10 * kPt;

// Loads a stored airfoil and normalizes it to the .dat convention before giving it a name and
// chord.
TemplateVariant stored(const std::string &file, const std::string &name, double chord_mm) {
    const DatFileContent raw = import_dat_file(test::data_path("airfoils/" + file));
    const auto [upper, lower] = _normalize_for_dat_standard(raw.upper, raw.lower);
    return {name, upper, lower, chord_mm};
}

// A closed "profile" from its outline points, upper surface from the trailing edge forwards.
TemplateVariant shape(const std::vector<Point> &upper, const std::vector<Point> &lower, double chord_mm) {
    return {"S", upper, lower, chord_mm};
}

// One page as read back: its label with parentheses unescaped, the 1-based column and row parsed
// from that label, and the raw content stream. A page without a matching label keeps an empty
// label and 0 for column and row.
struct Page {
    std::string label;
    std::size_t column = 0, row = 0;
    std::string content;
};

std::vector<Page> read_pages(const std::filesystem::path &pdf) {
    std::vector<Page> pages;
    // A PDF string escapes its parentheses.
    const std::regex label(R"(\((.* \\\(kolumna (\d+), wiersz (\d+)\\\))\) Tj)");
    for (const std::string &content : test::pdf_page_contents(pdf)) {
        Page page;
        page.content = content;
        std::smatch m;
        if (std::regex_search(content, m, label)) {
            // Removes the backslash before each escaped parenthesis so labels compare as plain
            // text.
            page.label = std::regex_replace(m[1].str(), std::regex(R"(\\([()]))"), "$1");
            page.column = std::stoul(m[2]);
            page.row = std::stoul(m[3]);
        }
        pages.push_back(page);
    }
    return pages;
}

std::vector<std::string> labels_of(const std::vector<Page> &pages) {
    std::vector<std::string> labels;
    for (const Page &page : pages) {
        labels.push_back(page.label);
    }
    return labels;
}

std::string page_sizes(const std::filesystem::path &pdf) {
    // pdfinfo prints sizes only for the requested page range; 1 to 999 covers every document
    // written here.
    const auto info = test::run_program({"pdfinfo", "-f", "1", "-l", "999", pdf.string()});
    std::string sizes;
    const std::regex size(R"(Page\s+\d+ size:\s+(\S+) x (\S+) pts)");
    for (auto it = std::sregex_iterator(info.output.begin(), info.output.end(), size);
         it != std::sregex_iterator(); ++it) {
        // Joins the sizes as "WxH" in points, comma-separated, e.g. "841.89x595.276,
        // 841.89x595.276" for two A4 landscape pages.
        sizes += (sizes.empty() ? "" : ", ") + (*it)[1].str() + "x" + (*it)[2].str();
    }
    return sizes;
}

// Each test gets a fresh temporary directory with the PDF path inside it; dir is declared first
// because pdf is initialised from it.
class TiledPdf : public ::testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path pdf = dir / "tiles.pdf";
};

} // namespace

// Every tile draws the whole outline moved by its own offset in the grid, so laid over each other
// by their registration marks the sheets give one outline whose chord is the chord to draw.
TEST_F(TiledPdf, EveryTileDrawsTheFullOutlineShiftedByItsOffset) {
    struct Case {
        const char *what;
        TemplateVariant variant;
        TiledPdfOptions options;
        std::size_t pages;
    };
    TiledPdfOptions letter;
    letter.paper = "Letter";
    TiledPdfOptions a3_no_overlap;
    a3_no_overlap.paper = "a3";
    a3_no_overlap.overlap_mm = 0;
    TiledPdfOptions legal_wide;
    legal_wide.paper = "Legal";
    legal_wide.overlap_mm = 50;
    const std::vector<Case> cases = {
        {"600 mm on A4", stored("e387.dat", "E387", 600), {}, 3},
        {"600 mm on Letter", stored("e387.dat", "E387", 600), letter, 3},
        {"open trailing edge, 1000 mm on A3 without overlap", stored("clarky_open_te.dat", "Clark Y", 1000),
         a3_no_overlap, 3},
        {"high-lift profile, 700 mm on Legal, 50 mm overlap", stored("s1223.dat", "S1223", 700), legal_wide,
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The layout gives the grid steps between neighbouring tiles, which are used below to undo
        // each tile's offset.
        const TiledLayout layout = lay_out_tiled_pages({c.variant}, c.options);
        ASSERT_EQ(layout.variants.size(), 1u);
        const TiledVariant &grid = layout.variants[0];
        EXPECT_EQ(generate_tiled_pdf(pdf, {c.variant}, "t", std::nullopt, c.options), c.pages);
        const std::vector<Page> pages = read_pages(pdf);
        ASSERT_EQ(pages.size(), c.pages);

        std::optional<Point> first_point;
        for (const Page &page : pages) {
            SCOPED_TRACE(page.label);
            // Tile (1, 1) has no shift; each further column adds one horizontal step and each
            // further row one vertical step, in points.
            const double shift_x = (page.column - 1) * grid.step_x_mm * kPt;
            const double shift_y = (page.row - 1) * grid.step_y_mm * kPt;
            std::vector<test::StrokedPath> outline;
            for (const test::StrokedPath &path : test::stroked_paths(page.content)) {
                // Only strokes in grey 0.1 count as the outline.
                if (std::fabs(path.grey - 0.1) < 1e-9) {
                    outline.push_back(path);
                }
            }
            ASSERT_FALSE(outline.empty());
            // Moved back by the tile's offset, the curve starts where it starts on every tile...
            const Point start{outline[0].segments.front().from.x + shift_x,
                              outline[0].segments.front().from.y - shift_y};
            if (!first_point) {
                first_point = start;
            }
            EXPECT_NEAR(start.x, first_point->x, 1e-3);
            EXPECT_NEAR(start.y, first_point->y, 1e-3);
            // ...and spans the chord from the printable area's left edge on tile (1, 1).
            double low = 1e300, high = -1e300;
            for (const auto &path : outline) {
                const test::Range range = test::x_range(path);
                low = std::min(low, range.low + shift_x);
                high = std::max(high, range.high + shift_x);
            }
            // On every tile, once shifted back, the outline's leftmost point lies 10 mm in, and
            // its width equals the chord to 0.01 mm.
            EXPECT_NEAR(low / kPt, 10.0, 0.01);
            EXPECT_NEAR((high - low) / kPt, c.variant.chord_mm, 0.01);
        }
    }
}

TEST_F(TiledPdf, PagesTakeTheOrientationWithFewerPagesAndSkipTilesWithoutOutline) {
    struct Case {
        const char *what;
        std::vector<TemplateVariant> variants;
        std::string sizes;
        std::vector<std::string> labels;
    };
    // Page sizes in points as pdfinfo prints them; A4 is 210 by 297 mm.
    const std::string a4_landscape = "841.89x595.276", a4_portrait = "595.276x841.89";
    // 180 x 260 mm standing upright fits one portrait page but needs two landscape ones.
    const TemplateVariant upright =
        shape({{1, 0.7}, {0.5, 1.44}, {0, 0.7}}, {{0, 0.7}, {0.5, 0}, {1, 0.7}}, 180);
    // A thin diagonal band over a 2 x 2 landscape grid: the lower right page would be empty.
    const TemplateVariant diagonal = shape({{1, 0.8}, {0, 0.01}}, {{0, 0}, {1, 0.79}}, 400);
    const std::vector<Case> cases = {
        {"400 mm: two landscape pages rather than three portrait ones",
         {stored("e387.dat", "E387", 400)},
         a4_landscape + ", " + a4_landscape,
         {"E387 | 400.00 mm | strona 1/2 (kolumna 1, wiersz 1)",
          "E387 | 400.00 mm | strona 2/2 (kolumna 2, wiersz 1)"}},
        {"a chord that fits one page still gets the page's marks and label",
         {stored("e387.dat", "E387", 150)},
         a4_landscape,
         {"E387 | 150.00 mm | strona 1/1 (kolumna 1, wiersz 1)"}},
        {"upright shape", {upright}, a4_portrait, {"S | 180.00 mm | strona 1/1 (kolumna 1, wiersz 1)"}},
        {"diagonal band",
         {diagonal},
         a4_landscape + ", " + a4_landscape + ", " + a4_landscape,
         {"S | 400.00 mm | strona 1/3 (kolumna 1, wiersz 1)",
          "S | 400.00 mm | strona 2/3 (kolumna 2, wiersz 1)",
          "S | 400.00 mm | strona 3/3 (kolumna 1, wiersz 2)"}},
        {"a series: each variant on pages of its own, counted through the document",
         {stored("e387.dat", "E387", 400), upright},
         a4_landscape + ", " + a4_landscape + ", " + a4_portrait,
         {"E387 | 400.00 mm | strona 1/3 (kolumna 1, wiersz 1)",
          "E387 | 400.00 mm | strona 2/3 (kolumna 2, wiersz 1)",
          "S | 180.00 mm | strona 3/3 (kolumna 1, wiersz 1)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The return value is the page count. Page numbers run through the whole document, while
        // column and row restart for each variant.
        EXPECT_EQ(generate_tiled_pdf(pdf, c.variants, "t"), c.labels.size());
        EXPECT_EQ(page_sizes(pdf), c.sizes);
        EXPECT_THAT(labels_of(read_pages(pdf)), ElementsAreArray(c.labels));
    }
}

// The overlap band is marked on both sheets at the same place on the drawing: the dashed line
// where the neighbour's printed area begins and the crosses at the band's corners.
TEST_F(TiledPdf, OverlapMarksOfNeighboursCoincideOnTheDrawing) {
    // With a 15 mm overlap on A4 landscape, the 400 mm rib takes two tiles across.
    TiledPdfOptions options;
    options.overlap_mm = 15;
    generate_tiled_pdf(pdf, {stored("e387.dat", "E387", 400)}, "t", std::nullopt, options);
    const std::vector<Page> pages = read_pages(pdf);
    ASSERT_EQ(pages.size(), 2u);
    // The printable width is 297 mm less two 10 mm margins, 277 mm; the step between tiles is that
    // less the overlap, 262 mm.
    const double printable_width = (297 - 20) * kPt, step = (297 - 20 - 15) * kPt;

    // The page's marks in the drawing's frame (tile 2 moved by one step), as "x y" in mm.
    const auto marks = [&](const Page &page, double shift) {
        std::vector<std::string> found;
        std::vector<double> dashed;
        bool dashing = false;
        // Walks dash (d), moveto (m) and lineto (l) operators in order. A dash pattern starting
        // "[3 2 ]" turns dashing on and any other pattern turns it off, and each moveto while
        // dashing records a dashed line's x.
        for (const std::string &line : test::operator_lines(page.content, {"d", "m", "l"})) {
            const std::vector<double> v = test::numbers_in(line);
            if (line.back() == 'd') {
                dashing = line.rfind("[3 2 ]", 0) == 0;
            } else if (line.back() == 'm' && dashing) {
                // Converted to millimetres in the drawing's frame and rounded to hundredths so the
                // two tiles compare equal.
                dashed.push_back(std::round((v[0] + shift) / kPt * 100) / 100);
            }
        }
        for (const test::StrokedPath &path : test::stroked_paths(page.content)) {
            const auto &s = path.segments.front();
            // A cross is two 3 mm strokes; its horizontal one gives its centre.
            if (std::fabs(path.grey - 0.2) < 1e-9 && std::fabs(s.from.y - s.to.y) < 1e-6 &&
                std::fabs(s.to.x - s.from.x - 3 * kPt) < 1e-3) {
                char text[40];
                std::snprintf(text, sizeof text, "%.2f %.2f", ((s.from.x + s.to.x) / 2 + shift) / kPt,
                              s.from.y / kPt);
                found.push_back(text);
            }
        }
        // Sorted so the comparison does not depend on drawing order.
        std::sort(found.begin(), found.end());
        return std::pair{dashed, found};
    };
    const auto [dashed_1, crosses_1] = marks(pages[0], 0);
    const auto [dashed_2, crosses_2] = marks(pages[1], step);
    // Tile 1's dashed line is at 10 + 277 − 15 = 272 mm, where tile 2's printed area begins; tile
    // 2's line, shifted by 262 mm, is at 10 + 262 + 15 = 287 mm, where tile 1's ends.
    EXPECT_THAT(dashed_1, ElementsAre(std::round((kMargin + printable_width - 15 * kPt) / kPt * 100) / 100));
    EXPECT_THAT(dashed_2, ElementsAre(std::round((kMargin + step + 15 * kPt) / kPt * 100) / 100));
    // The crosses sit at both dashed x positions and at y 10 and 200 mm, the margins of the 210 mm
    // page height, and both tiles must put them at the same drawing positions.
    EXPECT_THAT(crosses_1, ElementsAre("272.00 10.00", "272.00 200.00", "287.00 10.00", "287.00 200.00"));
    EXPECT_EQ(crosses_1, crosses_2);
}

// The print calibration as in the other templates: the drawing and the ruler are drawn longer by
// the factor, the label shows the chord typed and the ruler's text "100 mm". Label and ruler stay
// in the top margin, at least 4 mm from the paper's edge.
TEST_F(TiledPdf, CalibratedDrawingAndRulerWithLabelAndRulerInTheTopMargin) {
    TiledPdfOptions letter;
    letter.paper = "Letter";
    // Drawn at 412 mm (400 × 1.03) but labelled 400 mm; the ruler, drawn at the same factor, must
    // measure 103 mm.
    TemplateVariant variant = stored("e387.dat", "E387", 400 * 1.03);
    EXPECT_EQ(generate_tiled_pdf(pdf, {variant}, "t", std::vector<double>{400}, letter), 2u);
    const std::vector<Page> pages = read_pages(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].label, "E387 | 400.00 mm | strona 1/2 (kolumna 1, wiersz 1)");
    // Letter landscape is 792 by 612 pt, i.e. 279.4 by 215.9 mm.
    EXPECT_EQ(page_sizes(pdf), "792x612, 792x612");
    for (const Page &page : pages) {
        double ruler = 0;
        // The longest horizontal grey 0.2 stroke is taken as the ruler.
        for (const test::StrokedPath &path : test::stroked_paths(page.content)) {
            const auto &s = path.segments.front();
            if (std::fabs(path.grey - 0.2) < 1e-9 && std::fabs(s.from.y - s.to.y) < 1e-6) {
                ruler = std::max(ruler, (s.to.x - s.from.x) / kPt);
            }
        }
        EXPECT_NEAR(ruler, 103.0, 1e-3);
    }
    // pdftotext -bbox lists each word of page 1 with its box in points measured from the top-left
    // corner.
    const auto html =
        test::run_program({"pdftotext", "-bbox", "-f", "1", "-l", "1", pdf.string(), "-"}).output;
    const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re");
    int words = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        ++words;
        EXPECT_GE(std::stod((*it)[1]) / kPt, 4.0);
        EXPECT_GE(std::stod((*it)[2]) / kPt, 4.0);
        EXPECT_LE(std::stod((*it)[3]) / kPt, 279.4 - 4.0);
        // A yMax of at most 10 mm from the top keeps every word inside the top margin.
        EXPECT_LE(std::stod((*it)[4]) / kPt, 10.0) << "the text stays in the top margin";
    }
    // Requiring more than eight words keeps the loop from passing with no words checked.
    EXPECT_GT(words, 8);
}

TEST_F(TiledPdf, RibFeaturesAreDrawnOnEveryTile) {
    TiledPdfOptions options;
    options.rib_features.top_sheeting = {1.5, 0, 60};
    options.rib_features.spars = {{30, true, 6, 6, RibFace::Top}};
    // A 500 mm NACA 2412 rib takes two A4 pages, and each page must carry the rib's features.
    EXPECT_EQ(generate_tiled_pdf(pdf, {stored("naca2412.dat", "NACA 2412", 500)}, "t", std::nullopt, options),
              2u);
    for (const Page &page : read_pages(pdf)) {
        // The airfoil as a thin light reference line, the rib's contour as the line to cut.
        EXPECT_THAT(page.content, HasSubstr("0.7 0.7 0.7 RG"));
        // A lineto followed by s closes and strokes the path, and Q then restores the graphics
        // state; this is taken as the closed rib contour.
        EXPECT_THAT(page.content, HasSubstr(" l\ns\nQ\n"));
    }
}

TEST_F(TiledPdf, BadInputIsRefusedWithItsMessageAndNothingWritten) {
    struct Case {
        const char *what;
        std::vector<TemplateVariant> variants;
        TiledPdfOptions options;
        std::optional<std::vector<double>> display;
        std::string message;
    };
    // Builds default options with one field changed by the given lambda.
    const auto with = [](auto change) {
        TiledPdfOptions options;
        change(options);
        return options;
    };
    const TemplateVariant good = stored("naca2412.dat", "N", 400);
    // A copy of a good variant reduced to a single outline point.
    TemplateVariant one_point = good;
    one_point.upper = {{0, 0}};
    one_point.lower = {};
    // The cases cover the overlap range 0 to 50 mm (NaN included), an unknown paper, no variants,
    // a zero chord among good ones, a display list of the wrong length and a one-point outline.
    // Three cases go past the 500-page limit: one very long rib, five 10000 mm ribs with a wide
    // overlap, and 501 variants that each need at least a page.
    const std::vector<Case> cases = {
        {"negative overlap",
         {good},
         with([](auto &o) { o.overlap_mm = -0.1; }),
         {},
         "Zakladka miedzy stronami musi miec od 0 do 50 mm."},
        {"overlap above 50 mm",
         {good},
         with([](auto &o) { o.overlap_mm = 50.5; }),
         {},
         "Zakladka miedzy stronami musi miec od 0 do 50 mm."},
        {"overlap not a number",
         {good},
         with([](auto &o) { o.overlap_mm = std::nan(""); }),
         {},
         "Zakladka miedzy stronami musi miec od 0 do 50 mm."},
        {"unknown paper", {good}, with([](auto &o) { o.paper = "B5"; }), {}, "Nieznany format papieru: B5."},
        {"no variants", {}, {}, {}, "Brak profili do wygenerowania."},
        {"chord 0", {good, stored("naca2412.dat", "N", 0)}, {}, {}, "Kazda cieciwa musi byc wieksza od 0."},
        {"display chords of another number",
         {good},
         {},
         std::vector<double>{1, 2},
         "Liczba cieciw opisowych musi odpowiadac liczbie profili."},
        {"outline of one point", {good, one_point}, {}, {}, "Profil ma za malo punktow do rysowania."},
        {"more than 500 columns",
         {stored("naca2412.dat", "N", 150000)},
         {},
         {},
         "Szablon zajalby ponad 500 stron. Wybierz wiekszy papier, mniejsza cieciwe lub mniej profili."},
        {"more than 500 pages over a few long ribs",
         std::vector<TemplateVariant>(5, stored("naca2412.dat", "N", 10000)),
         with([](auto &o) { o.overlap_mm = 50; }),
         {},
         "Szablon zajalby ponad 500 stron. Wybierz wiekszy papier, mniejsza cieciwe lub mniej profili."},
        {"a long series",
         std::vector<TemplateVariant>(501, good),
         {},
         {},
         "Szablon zajalby ponad 500 stron. Wybierz wiekszy papier, mniejsza cieciwe lub mniej profili."},
    };
    // Written before the loop; each refusal must throw PdfGenerationError with its exact message
    // and leave this content in place.
    test::write_file(pdf, "old");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            generate_tiled_pdf(pdf, c.variants, "t", c.display, c.options);
            // Reaching here means nothing was refused; an exception of any other type fails the
            // test.
            ADD_FAILURE() << "no error";
        } catch (const PdfGenerationError &error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        EXPECT_TRUE(test::read_file(pdf) == "old");
    }
    // No temporary or partial files may remain beside the target.
    EXPECT_THAT(test::list_directory(dir.path()), ElementsAre("tiles.pdf"));
}
