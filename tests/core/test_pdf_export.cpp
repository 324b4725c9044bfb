/*
 * Tests the PDF writers: the one-profile template, the series, the variants series and the
 * calibration page, and the tiled writer through a reference file. Written files are run through
 * pdfinfo, pdftotext, pdftoppm and qpdf, and their page content streams are read with the test
 * helpers. Small helpers turn tool output into PdfInfo for document data, TextLine for word boxes
 * from the top of the page, and GreyImage for bands rendered at 600 dpi and measured in pixels.
 * Tests cover document properties, label fitting, page layout, fit limits, failure behaviour,
 * drawn operators, the smooth curve, printed lengths and byte-exact output.
 */
#include "pdf_export.h"

#include "dat_io.h"
#include "file_io.h"
#include "pdf_reading.h"
#include "profile_normalization.h"
#include "rib_fixtures.h"
#include "test_support.h"
#include "tiled_pdf_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>
#include <sstream>

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using velmora::test::numbers_in;
using velmora::test::operator_lines;

namespace {

// 210 mm gives 595.276 pt and 297 mm 841.89 pt, the A4 sides in kPortrait and kLandscape.
constexpr double kPt = 72.0 / 25.4; // points per millimetre

// A 12 % symmetric profile of unit chord, upper surface from the trailing edge to the leading
// edge and lower surface back, as the store holds profiles. With an open trailing edge the
// outline is closed by a vertical straight segment.
AirfoilProfile profile_12_percent(bool open_trailing_edge = true) {
    // With 0.1036 the polynomial is 0 at x = 1, closing the outline. With 0.1015 it leaves 0.0021
    // * 0.6 = 0.00126 chord on each side, a gap the writer closes with the straight segment.
    const double last_coefficient = open_trailing_edge ? 0.1015 : 0.1036;
    const auto half_thickness = [&](double x) {
        return 0.6 * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x + 0.2843 * x * x * x -
                      last_coefficient * x * x * x * x);
    };
    AirfoilProfile profile;
    profile.name = "P12";
    const int n = 40;
    // 41 points per surface from the cosine spacing, both surfaces sharing the leading edge point
    // (0, 0).
    for (int i = n; i >= 0; --i) {
        const double x = 0.5 * (1.0 - std::cos(M_PI * i / n));
        profile.upper.push_back({x, half_thickness(x)});
    }
    for (int i = 0; i <= n; ++i) {
        const double x = 0.5 * (1.0 - std::cos(M_PI * i / n));
        profile.lower.push_back({x, -half_thickness(x)});
    }
    return profile;
}

TemplateVariant variant_at(double chord_mm, const std::string &name = "P12") {
    const AirfoilProfile p = profile_12_percent();
    // The variant always uses the open-trailing-edge profile.
    return {name, p.upper, p.lower, chord_mm};
}

// Every external tool goes through here. A non-zero exit records a failure that names the tool,
// but the output is still returned.
std::string run_output(const std::vector<std::string> &argv) {
    const test::CommandResult result = test::run_program(argv);
    EXPECT_EQ(result.exit_code, 0) << argv.front();
    return result.output;
}

struct PdfInfo {
    int pages = 0;
    std::string title;
    std::vector<std::string> page_sizes; // "595.276 x 841.89" per page
    std::vector<int> rotations;
    bool has_creation_date = false;
};

PdfInfo read_pdf_info(const std::filesystem::path &pdf) {
    // -f 1 -l 9999 makes pdfinfo print a size and rotation line for every page, not just the
    // first.
    const std::string out = run_output({"pdfinfo", "-f", "1", "-l", "9999", pdf.string()});
    PdfInfo info;
    std::istringstream lines(out);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, std::regex(R"(Pages:\s+(\d+))"))) {
            info.pages = std::stoi(m[1]);
        } else if (std::regex_match(line, m, std::regex(R"(Title:\s+(.*))"))) {
            info.title = m[1];
        } else if (std::regex_match(line, m, std::regex(R"(Page\s+\d+ size:\s+(\S+ x \S+) pts.*)"))) {
            info.page_sizes.push_back(m[1]);
        } else if (std::regex_match(line, m, std::regex(R"(Page\s+\d+ rot:\s+(\d+))"))) {
            info.rotations.push_back(std::stoi(m[1]));
        } else if (line.rfind("CreationDate:", 0) == 0) {
            // Only the presence of a creation date is kept, not its value.
            info.has_creation_date = true;
        }
    }
    return info;
}

const std::string kPortrait = "595.276 x 841.89";
const std::string kLandscape = "841.89 x 595.276";

// Text of one page, or of a band of it given in points from the top.
std::string page_text(const std::filesystem::path &pdf, int page, int top = 0, int height = 0) {
    // With height 0 the whole page is extracted. Otherwise a band is cropped 900 pt wide, wider
    // than any A4 side, so it spans the page.
    std::vector<std::string> argv = {"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page)};
    if (height > 0) {
        argv.insert(argv.end(),
                    {"-x", "0", "-y", std::to_string(top), "-W", "900", "-H", std::to_string(height)});
    }
    argv.insert(argv.end(), {pdf.string(), "-"});
    return run_output(argv);
}

// The slot numbers ("#3") found in a text, joined by commas, or "-" for none.
std::string slot_numbers(const std::string &text) {
    std::string found;
    // Matches the slot number at the start of a series label, such as "#3 |".
    const std::regex label(R"(#(\d+) \|)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), label); it != std::sregex_iterator();
         ++it) {
        found += (found.empty() ? "" : ",") + (*it)[1].str();
    }
    return found.empty() ? "-" : found;
}

// Each page as "P top/bottom" (portrait: the slots in the upper and lower half) or "L n".
std::vector<std::string> page_layout(const std::filesystem::path &pdf) {
    const PdfInfo info = read_pdf_info(pdf);
    std::vector<std::string> pages;
    for (int page = 1; page <= info.pages; ++page) {
        if (info.page_sizes.at(page - 1) == kPortrait) {
            // 421 pt is about half of 841.89, so the two bands split a portrait page into its
            // upper and lower slot.
            pages.push_back("P " + slot_numbers(page_text(pdf, page, 0, 421)) + "/" +
                            slot_numbers(page_text(pdf, page, 421, 421)));
        } else {
            pages.push_back("L " + slot_numbers(page_text(pdf, page)));
        }
    }
    return pages;
}

// The uncompressed content stream of a page.
std::string page_content(const std::filesystem::path &pdf, int page) {
    const std::vector<std::string> pages = test::pdf_page_contents(pdf);
    EXPECT_LE(page, static_cast<int>(pages.size()));
    // A missing page has already failed the check above; returning an empty stream lets the
    // caller's checks fail instead of indexing out of range.
    return page <= static_cast<int>(pages.size()) ? pages[page - 1] : std::string();
}

// Lines of text as a reader lays them out: the words' extent in points, y from the top.
struct TextLine {
    std::string text;
    double x_min = 1e9, x_max = -1e9, y_max = 0;
};

std::vector<TextLine> text_lines(const std::filesystem::path &pdf, int page) {
    // -bbox gives each word with its box in points, y measured from the top.
    const std::string html = run_output(
        {"pdftotext", "-bbox", "-f", std::to_string(page), "-l", std::to_string(page), pdf.string(), "-"});
    std::vector<TextLine> lines;
    const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        const double y_max = std::stod((*it)[3]);
        // Words are taken in the order pdftotext writes them. A word whose yMax is within 0.01 pt
        // of the current line's joins it; any other starts a new line.
        if (lines.empty() || std::fabs(lines.back().y_max - y_max) > 0.01) {
            lines.push_back({});
            lines.back().y_max = y_max;
        }
        TextLine &line = lines.back();
        line.text += (line.text.empty() ? "" : " ") + (*it)[4].str();
        line.x_min = std::min(line.x_min, std::stod((*it)[1]));
        line.x_max = std::max(line.x_max, std::stod((*it)[2]));
    }
    return lines;
}

// A grey rendering of part of a page.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::string pixels;
    // Any grey value below 128 counts as ink.
    bool dark(int x, int y) const { return static_cast<unsigned char>(pixels[y * width + x]) < 128; }
};

constexpr int kDpi = 600; // one pixel is 0.0423 mm
constexpr double kPixelMm = 25.4 / kDpi;

int to_pixels(double points) {
    // 72 pt is one inch, or 600 pixels, so 10 pt gives 83.33, rounded to 83.
    return static_cast<int>(std::lround(points * kDpi / 72.0));
}

// Renders the rectangle with lower left corner (x, y) and size (w, h) in page points.
GreyImage render_area(const std::filesystem::path &pdf, int page, double page_height, double x, double y,
                      double w, double h) {
    const std::filesystem::path prefix = pdf.string() + ".render";
    // pdftoppm measures -y from the top of the page, so the rectangle's bottom y is turned into
    // page_height - y - h. With -singlefile the image is written to prefix.pgm.
    run_output({"pdftoppm", "-gray", "-r", std::to_string(kDpi), "-f", std::to_string(page), "-l",
                std::to_string(page), "-x", std::to_string(to_pixels(x)), "-y",
                std::to_string(to_pixels(page_height - y - h)), "-W", std::to_string(to_pixels(w)), "-H",
                std::to_string(to_pixels(h)), "-singlefile", pdf.string(), prefix.string()});
    const std::string pgm = test::read_file(prefix.string() + ".pgm");
    std::istringstream header(pgm);
    std::string magic;
    int max_value = 0;
    GreyImage image;
    header >> magic >> image.width >> image.height >> max_value;
    EXPECT_EQ(magic, "P5");
    // The PGM header is followed by a single whitespace byte before the pixel data.
    const std::size_t data_start = static_cast<std::size_t>(header.tellg()) + 1;
    image.pixels = pgm.substr(data_start);
    // With a maximum value below 256, P5 stores one byte per pixel.
    EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width * image.height));
    return image;
}

// Millimetres from the left edge of the leftmost dark pixel to the right edge of the
// rightmost one, or -1 when nothing is dark.
double dark_span_mm(const GreyImage &image) {
    // left starts past the last column and right at -1, so an image with no ink keeps right < 0.
    int left = image.width, right = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.dark(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // The span counts both end pixels: columns 10 to 19 give 10 pixels, or 0.423 mm.
    return right < 0 ? -1.0 : (right - left + 1) * kPixelMm;
}

// Each test gets its own temporary directory with out.pdf inside it and the 12 % profile with an
// open trailing edge.
class PdfExport : public ::testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path pdf = dir / "out.pdf";
    AirfoilProfile profile = profile_12_percent();
};

// --- The document as other programs read it ---

struct DocumentCase {
    const char *kind;
    std::function<void(const std::filesystem::path &)> write;
    std::string title;
    std::vector<std::string> page_sizes;
};

TEST_F(PdfExport, EveryDocumentAsksForNoScalingAndHasItsTitleAndPlainA4Pages) {
    const AirfoilProfile p = profile;
    // In the series case, 200 mm is past the 180 mm portrait limit, so the middle chord gets a
    // landscape page.
    const std::vector<DocumentCase> cases = {
        {"template",
         [&](auto &path) { generate_airfoil_template_pdf(path, "P12", p.upper, p.lower, 150.0); },
         "P12 - template",
         {kLandscape}},
        {"series",
         [&](auto &path) {
             generate_airfoil_series_pdf(path, "P12", p.upper, p.lower, {150, 200, 150});
         },
         "P12 - series",
         {kPortrait, kLandscape, kPortrait}},
        {"variants",
         [&](auto &path) { generate_airfoil_variants_series_pdf(path, {variant_at(150)}); },
         "Airfoil series",
         {kPortrait}},
        {"variants titled",
         [&](auto &path) { generate_airfoil_variants_series_pdf(path, {variant_at(150)}, "A to B"); },
         "A to B",
         {kPortrait}},
        {"calibration",
         [&](auto &path) { generate_pdf_calibration_template(path); },
         "PDF calibration template",
         {kPortrait}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const auto first = dir / (std::string(c.kind) + "1.pdf");
        const auto second = dir / (std::string(c.kind) + "2.pdf");
        c.write(first);
        // Writing each document twice and comparing the bytes shows that nothing in the output
        // changes between runs.
        c.write(second);

        const PdfInfo info = read_pdf_info(first);
        EXPECT_EQ(info.title, c.title);
        EXPECT_EQ(info.pages, static_cast<int>(c.page_sizes.size()));
        EXPECT_EQ(info.page_sizes, c.page_sizes);
        // Landscape pages must come from their media box, not from a page rotation.
        EXPECT_EQ(info.rotations, std::vector<int>(c.page_sizes.size(), 0));
        EXPECT_FALSE(info.has_creation_date);
        // The viewer preference asks printers not to scale the page.
        EXPECT_THAT(run_output({"qpdf", "--json", first.string()}), HasSubstr(R"("/PrintScaling": "/None")"));
        EXPECT_EQ(test::read_file(first), test::read_file(second)) << "output is not deterministic";
    }
}

TEST_F(PdfExport, MediaBoxesAreExactA4InPoints) {
    generate_airfoil_series_pdf(pdf, "P12", profile.upper, profile.lower, {150, 200});
    const std::string json = run_output({"qpdf", "--json=2", "--json-key=qpdf", pdf.string()});
    std::vector<std::vector<double>> boxes;
    const std::regex media_box(R"("/MediaBox": \[\s*([-\d.]+),\s*([-\d.]+),\s*([-\d.]+),\s*([-\d.]+)\s*\])");
    // The regex picks up each /MediaBox in qpdf's JSON dump, in the order the objects are listed.
    for (auto it = std::sregex_iterator(json.begin(), json.end(), media_box); it != std::sregex_iterator();
         ++it) {
        boxes.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    }
    ASSERT_EQ(boxes.size(), 2u);
    // The portrait box is [0 0 595.276 841.89] and the landscape box has the two sides swapped.
    const double short_side = 210 * kPt, long_side = 297 * kPt;
    EXPECT_THAT(boxes[0], ElementsAre(0, 0, ::testing::DoubleNear(short_side, 1e-4),
                                      ::testing::DoubleNear(long_side, 1e-4)));
    EXPECT_THAT(boxes[1], ElementsAre(0, 0, ::testing::DoubleNear(long_side, 1e-4),
                                      ::testing::DoubleNear(short_side, 1e-4)));
}

TEST_F(PdfExport, NamesOutsideAsciiReachTitleExactlyAndLabelsInHelvetica) {
    const std::string name = "Żuraw ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ é 翼 🙂 (a\\b)";
    // The title keeps every character. The label font shows the Polish letters but prints '?' for
    // the CJK sign and the emoji, while the parentheses and backslash come back intact.
    generate_airfoil_template_pdf(pdf, name, profile.upper, profile.lower, 150.0);
    EXPECT_EQ(read_pdf_info(pdf).title, name + " - template");
    EXPECT_THAT(page_text(pdf, 1),
                HasSubstr("Profil: Żuraw ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ é ? ? (a\\b) | Cieciwa: 150.00 mm"));

    const std::string invalid = "Zl\xC5"; // cut short in the middle of a letter
    // In the title the broken byte becomes the three bytes expected below; in the label it becomes
    // '?'.
    generate_airfoil_series_pdf(pdf, invalid, profile.upper, profile.lower, {150});
    EXPECT_EQ(read_pdf_info(pdf).title, "Zl\xEF\xBF\xBD - series");
    EXPECT_THAT(page_text(pdf, 1), HasSubstr("#1 | Profil: Zl? | Cieciwa: 150.00 mm"));
}

TEST_F(PdfExport, LabelsShowTheDisplayChordAndTheRulerText) {
    // The second list gives display chords: the labels show 100 and 120 rather than the drawn
    // chords, and the ruler is labelled "100 mm".
    generate_airfoil_series_pdf(pdf, "P12", profile.upper, profile.lower, {103.092784, 123.711341},
                                std::vector<double>{100.0, 120.0});
    const std::string text = page_text(pdf, 1);
    EXPECT_THAT(text, HasSubstr("#1 | Profil: P12 | Cieciwa: 100.00 mm"));
    EXPECT_THAT(text, HasSubstr("#2 | Profil: P12 | Cieciwa: 120.00 mm"));
    EXPECT_THAT(text, HasSubstr("100 mm"));

    // A template without a display chord shows its drawn chord to two decimals and has no "#" slot
    // number.
    generate_airfoil_template_pdf(pdf, "P12", profile.upper, profile.lower, 103.092784);
    EXPECT_THAT(page_text(pdf, 1), HasSubstr("Profil: P12 | Cieciwa: 103.09 mm"));
    EXPECT_THAT(page_text(pdf, 1), Not(HasSubstr("#")));
}

// --- Labels fit their slot ---

struct LabelFitCase {
    const char *what;
    std::string name;
    double label_size;   // 9 pt when the label fits as it is
    bool name_shortened; // ends in "..." before the chord
};

// Label and ruler share a baseline: a label longer than the space before the ruler is set
// smaller, down to 6 pt, and then its name is shortened; the chord always stays whole.
TEST_F(PdfExport, LabelNeverRunsUnderTheRulerNorOutOfItsSlot) {
    const std::string name_40 = "Clark Y 11.7 % root rib, left wing panel";
    const std::string name_120 = "Eppler E387 low Reynolds number profile for the tip rib of the second wing "
                                 "panel, smoothed in 2024 for the F3J glider #2";
    // Guards the lengths the expected label sizes rely on.
    ASSERT_EQ(name_40.size(), 40u);
    ASSERT_EQ(name_120.size(), 120u);
    const std::vector<LabelFitCase> cases = {
        {"short", "P12", 9.0, false},
        {"40 characters", name_40, 7.0, false},
        {"120 characters", name_120, 6.0, true},
    };
    // Portrait top slot: label from 15 mm, ruler from 12 + 186 - 3 - 100 = 95 mm.
    const double label_left = 15 * kPt, ruler_left = 95 * kPt, slot_right = (12 + 186 - 3) * kPt;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        generate_airfoil_series_pdf(pdf, c.name, profile.upper, profile.lower, {150});
        const std::string content = page_content(pdf, 1);
        // The first Tf in the content is the label's font size.
        const auto fonts = operator_lines(content, {"Tf"});
        ASSERT_FALSE(fonts.empty());
        EXPECT_NEAR(numbers_in(fonts[0]).at(0), c.label_size, 1e-9);

        const std::vector<TextLine> texts = text_lines(pdf, 1);
        const auto label = std::find_if(texts.begin(), texts.end(), [](const TextLine &t) {
            return t.text.rfind("#1 | Profil: ", 0) == 0;
        });
        ASSERT_NE(label, texts.end());
        // The label starts at the slot's 3 mm pad, within half a point.
        EXPECT_NEAR(label->x_min, label_left, 0.5);
        // Keeps at least 0.4 pt between the label and the ruler's left tick.
        EXPECT_LT(label->x_max, ruler_left - 0.4) << "the label reaches the ruler's tick";
        EXPECT_THAT(label->text, ::testing::EndsWith(" | Cieciwa: 150.00 mm"));
        if (c.name_shortened) {
            EXPECT_THAT(label->text, ::testing::StartsWith("#1 | Profil: Eppler E387 low"));
            EXPECT_THAT(label->text, HasSubstr("... | Cieciwa: 150.00 mm"));
            // After cutting, the label still ends within 8 mm of the ruler, so no more of the name
            // is removed than the space needs.
            EXPECT_GT(label->x_max, ruler_left - 8 * kPt) << "no more of the name is cut than needed";
        } else {
            EXPECT_EQ(label->text, "#1 | Profil: " + c.name + " | Cieciwa: 150.00 mm");
        }
    }

    // Without a ruler (the calibration makes it too long for the slot) the label may use the
    // slot's whole width up to the content pad: the 120 characters fit there at a smaller size.
    generate_airfoil_series_pdf(pdf, name_120, profile.upper, profile.lower, {150}, std::vector{150 / 1.81});
    const std::vector<TextLine> texts = text_lines(pdf, 1);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().text, "#1 | Profil: " + name_120 + " | Cieciwa: 82.87 mm");
    EXPECT_GT(texts.front().x_max, ruler_left);
    EXPECT_LT(texts.front().x_max, slot_right);

    // The one-profile template has room for the 40 characters at 9 pt.
    generate_airfoil_template_pdf(pdf, name_40, profile.upper, profile.lower, 150.0);
    EXPECT_THAT(operator_lines(page_content(pdf, 1), {"Tf"}).at(0), "/F1 9 Tf");

    // A rib's features follow the chord; when no letter of the name is left to take away, they
    // are shortened too, and the chord still stays whole.
    RibFeatures rib;
    rib.top_sheeting = {1.5, 0, 30};
    rib.bottom_sheeting = {1.0, 10, 90};
    rib.spars = {{25, true, 5, 5, RibFace::Top}, {60, true, 4, 4, RibFace::Bottom}};
    rib.le_stock_mm = 5;
    rib.te_stock_mm = 8;
    // The label gains a part for the rib's features after the chord.
    generate_airfoil_series_pdf(pdf, name_120, profile.upper, profile.lower, {150}, std::nullopt, rib);
    const std::vector<TextLine> rib_texts = text_lines(pdf, 1);
    ASSERT_FALSE(rib_texts.empty());
    // The whole name has been cut down to "...", and the features text is then cut as well.
    EXPECT_THAT(rib_texts.front().text,
                ::testing::StartsWith("#1 | Profil: ... | Cieciwa: 150.00 mm | zebro: "));
    EXPECT_THAT(rib_texts.front().text, ::testing::EndsWith("..."));
    EXPECT_LT(rib_texts.front().x_max, ruler_left - 0.4);
}

TEST_F(PdfExport, LineBreaksInANameShowAsBlanksInLabelAndTitle) {
    // CR LF, a lone LF and a lone CR each become a single blank.
    generate_airfoil_template_pdf(pdf, "Wing\r\nroot\nrib\rA", profile.upper, profile.lower, 150.0);
    EXPECT_EQ(read_pdf_info(pdf).title, "Wing root rib A - template");
    EXPECT_THAT(page_content(pdf, 1), HasSubstr("(Profil: Wing root rib A | Cieciwa: 150.00 mm) Tj"));
}

// --- Page layout of a series ---

struct LayoutCase {
    const char *name;
    std::vector<double> chords;
    std::vector<std::string> pages;
};

// Portrait pages hold two slots, filled top first. A chord past the portrait limit gets a
// landscape page of its own, and the next portrait profile starts a fresh page, as in "mixed",
// where slot 1's page keeps its lower half empty.
TEST_F(PdfExport, SeriesFillsPortraitSlotsTopFirstAndGivesLongProfilesLandscapePages) {
    const std::vector<LayoutCase> cases = {
        {"five portrait", {150, 150, 150, 150, 150}, {"P 1/2", "P 3/4", "P 5/-"}},
        {"mixed", {150, 200, 150, 150, 150}, {"P 1/-", "L 2", "P 3/4", "P 5/-"}},
        {"landscape first", {200, 200}, {"L 1", "L 2"}},
        {"landscape then portrait", {200, 150, 150, 150}, {"L 1", "P 2/3", "P 4/-"}},
        {"one", {150}, {"P 1/-"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t pages =
            generate_airfoil_series_pdf(pdf, "P12", profile.upper, profile.lower, c.chords);
        EXPECT_EQ(page_layout(pdf), c.pages);
        EXPECT_EQ(pages, c.pages.size()) << "the page count returned is the page count written";
    }
}

// --- Fit ---

TEST(ProfileFitsSlot, BoundsAreInclusiveAndUnusableOutlinesNeverFit) {
    // A portrait slot is 186 mm wide and (297 - 24 - 8) / 2 = 132.5 mm high; a landscape slot is
    // 273 x 186 mm.
    const double portrait_w = 186 * kPt, portrait_h = (297 * kPt - 24 * kPt - 8 * kPt) / 2;
    const double landscape_w = 273 * kPt, landscape_h = 186 * kPt;
    const std::vector<Point> unit_line = {{0, 0}, {1, 0}};
    const std::vector<Point> unit_square_side = {{0, 0}, {1, 1}}; // as high as long

    // 180 = 186 - 6 and 267 = 273 - 6, the slot width less a 3 mm pad on each side, and both
    // bounds are inclusive.
    EXPECT_TRUE(_profile_fits_slot(unit_line, {}, 180.0, portrait_w, portrait_h));
    EXPECT_FALSE(_profile_fits_slot(unit_line, {}, 180.001, portrait_w, portrait_h));
    EXPECT_TRUE(_profile_fits_slot(unit_line, {}, 267.0, landscape_w, landscape_h));
    EXPECT_FALSE(_profile_fits_slot(unit_line, {}, 267.001, landscape_w, landscape_h));
    // The drawing is as high as its chord. 119.5 = 132.5 - 13, the slot height less the label band
    // and the pads.
    EXPECT_TRUE(_profile_fits_slot(unit_square_side, {}, 119.5, portrait_w, portrait_h));
    EXPECT_FALSE(_profile_fits_slot(unit_square_side, {}, 119.501, portrait_w, portrait_h));

    // A flat drawing counts as 1 mm high: it fits only where the area is at least that high.
    EXPECT_TRUE(_profile_fits_slot(unit_line, {}, 10.0, 20 * kPt, 14.001 * kPt));
    EXPECT_FALSE(_profile_fits_slot(unit_line, {}, 10.0, 20 * kPt, 13.999 * kPt));

    // Fewer than two points, a NaN or an infinite coordinate never fit, whatever the slot.
    EXPECT_FALSE(_profile_fits_slot({{0, 0}}, {}, 10.0, portrait_w, portrait_h));
    EXPECT_FALSE(_profile_fits_slot({}, {}, 10.0, portrait_w, portrait_h));
    EXPECT_FALSE(_profile_fits_slot({{0, 0}, {NAN, 0}, {1, 0}}, {}, 10.0, portrait_w, portrait_h));
    EXPECT_FALSE(_profile_fits_slot({{0, 0}, {0.5, INFINITY}, {1, 0}}, {}, 10.0, portrait_w, portrait_h));
}

TEST_F(PdfExport, TwelvePercentProfileAtTheLimitsOfEachSlot) {
    // The template's area is 277 - 6 = 271 mm wide. The 12 % profile at 270 mm fits, and so does a
    // flat line of exactly 271 mm.
    generate_airfoil_template_pdf(pdf, "P12", profile.upper, profile.lower, 270.0);
    EXPECT_EQ(read_pdf_info(pdf).pages, 1);
    generate_airfoil_template_pdf(pdf, "P12", std::vector<Point>{{0, 0}, {1, 0}}, {}, 271.0);
    EXPECT_EQ(read_pdf_info(pdf).pages, 1) << "a drawing exactly as wide as the area fits";

    const AirfoilProfile p = profile;
    const auto series_at = [&](double chord) {
        generate_airfoil_series_pdf(pdf, "P12", p.upper, p.lower, {chord});
        return read_pdf_info(pdf).page_sizes;
    };
    // 180 mm is the last chord on a portrait page and 267 mm the last on a landscape one.
    EXPECT_EQ(series_at(150), std::vector<std::string>{kPortrait});
    EXPECT_EQ(series_at(180), std::vector<std::string>{kPortrait});
    EXPECT_EQ(series_at(200), std::vector<std::string>{kLandscape});
    EXPECT_EQ(series_at(267), std::vector<std::string>{kLandscape});
}

// --- Failures: message, and nothing written ---

struct FailureCase {
    const char *name;
    std::function<void(const std::filesystem::path &)> write;
    std::string message;
};

TEST_F(PdfExport, FailuresHaveTheirMessageAndLeaveAnExistingFileUnchanged) {
    const std::string kUndrawable =
        "Profil zawiera wspolrzedne, ktorych nie mozna narysowac (nieskonczone lub nieokreslone).";
    const AirfoilProfile p = profile;
    const std::vector<Point> one_point = {{0.5, 0.0}};
    // Each writer checks its input before writing. A NaN or infinite chord gets the same message
    // as a zero one. A single point fails the series as a profile that does not fit. 300.004 is
    // reported rounded to two decimals.
    const std::vector<FailureCase> cases = {
        {"template chord 0", [&](auto &f) { generate_airfoil_template_pdf(f, "P", p.upper, p.lower, 0.0); },
         "Cieciwa musi byc wieksza od 0."},
        {"template chord -1", [&](auto &f) { generate_airfoil_template_pdf(f, "P", p.upper, p.lower, -1.0); },
         "Cieciwa musi byc wieksza od 0."},
        {"template chord NaN", [&](auto &f) { generate_airfoil_template_pdf(f, "P", p.upper, p.lower, NAN); },
         "Cieciwa musi byc wieksza od 0."},
        {"template 275", [&](auto &f) { generate_airfoil_template_pdf(f, "P", p.upper, p.lower, 275.0); },
         "Profil dla cieciwy 275.00 mm nie miesci sie w obszarze strony A4."},
        {"template one point", [&](auto &f) { generate_airfoil_template_pdf(f, "P", one_point, {}, 150.0); },
         "Profil ma za malo punktow do rysowania."},
        {"template infinite point",
         [&](auto &f) {
             generate_airfoil_template_pdf(f, "P", {{0, 0}, {0.5, INFINITY}, {1, 0}}, {}, 150.0);
         },
         kUndrawable},
        {"template chord infinite",
         [&](auto &f) { generate_airfoil_template_pdf(f, "P", p.upper, p.lower, INFINITY); },
         "Cieciwa musi byc wieksza od 0."},
        {"series second variant NaN point",
         [&](auto &f) {
             generate_airfoil_variants_series_pdf(
                 f, {variant_at(150), {"N", {{0, 0}, {NAN, 0.1}, {1, 0}}, {}, 150}});
         },
         kUndrawable},
        {"series extent overflows",
         [&](auto &f) {
             generate_airfoil_series_pdf(f, "P", {{1.5e308, 0}, {-1.5e308, 1}}, {}, {150});
         },
         kUndrawable},
        {"series no chords", [&](auto &f) { generate_airfoil_series_pdf(f, "P", p.upper, p.lower, {}); },
         "Brak cieciw do wygenerowania."},
        {"series chord 0",
         [&](auto &f) {
             generate_airfoil_series_pdf(f, "P", p.upper, p.lower, {150, 0});
         },
         "Kazda cieciwa musi byc wieksza od 0."},
        {"series 270", [&](auto &f) { generate_airfoil_series_pdf(f, "P", p.upper, p.lower, {270}); },
         "Profil dla cieciwy 270.00 mm nie miesci sie na stronie A4."},
        {"series one point", [&](auto &f) { generate_airfoil_series_pdf(f, "P", one_point, {}, {150}); },
         "Profil dla cieciwy 150.00 mm nie miesci sie na stronie A4."},
        {"variants none", [&](auto &f) { generate_airfoil_variants_series_pdf(f, {}); },
         "Brak profili do wygenerowania."},
        {"variants last chord 0",
         [&](auto &f) {
             generate_airfoil_variants_series_pdf(f, {variant_at(150), variant_at(150), variant_at(0)});
         },
         "Kazda cieciwa musi byc wieksza od 0."},
        {"chord checked before display chords",
         [&](auto &f) {
             // The invalid chord is reported even though the display chords are also one short, so
             // chords are checked first.
             generate_airfoil_variants_series_pdf(f, {variant_at(150), variant_at(-5)}, "T",
                                                  std::vector<double>{150});
         },
         "Kazda cieciwa musi byc wieksza od 0."},
        {"display chords one short",
         [&](auto &f) {
             generate_airfoil_variants_series_pdf(f, {variant_at(150), variant_at(150)}, "T",
                                                  std::vector<double>{150});
         },
         "Liczba cieciw opisowych musi odpowiadac liczbie profili."},
        {"display chords one too many",
         [&](auto &f) {
             generate_airfoil_series_pdf(f, "P", p.upper, p.lower, {150}, std::vector<double>{150, 1});
         },
         "Liczba cieciw opisowych musi odpowiadac liczbie profili."},
        {"third variant fits nowhere",
         [&](auto &f) {
             generate_airfoil_variants_series_pdf(f, {variant_at(150), variant_at(200), variant_at(300.004)});
         },
         "Profil dla cieciwy 300.00 mm nie miesci sie na stronie A4."},
        {"calibration length 0", [&](auto &f) { generate_pdf_calibration_template(f, 0.0); },
         "Dlugosc kalibracji musi byc wieksza od 0."},
        {"calibration length -3", [&](auto &f) { generate_pdf_calibration_template(f, -3.0); },
         "Dlugosc kalibracji musi byc wieksza od 0."},
        {"calibration factor 1.9", [&](auto &f) { generate_pdf_calibration_template(f, 100.0 * 1.9); },
         "Linia kalibracji nie miesci sie na stronie A4."},
        {"calibration just over 186 mm", [&](auto &f) { generate_pdf_calibration_template(f, 186.0001); },
         "Linia kalibracji nie miesci sie na stronie A4."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Known content before each case shows whether a failure touched the existing file.
        test::write_file(pdf, "previous file");
        try {
            c.write(pdf);
            ADD_FAILURE() << "no error";
        } catch (const PdfGenerationError &error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        EXPECT_EQ(test::read_file(pdf), "previous file");
        // Only out.pdf is in the directory, so a failed write leaves no temporary file behind.
        EXPECT_EQ(test::list_directory(dir.path()), std::vector<std::string>{"out.pdf"});
    }
}

TEST_F(PdfExport, FailedWriteIsAFileErrorAndLeavesNoFile) {
    const auto missing = dir / "no such folder" / "out.pdf";
    // A missing folder is a FileIoError, not a PdfGenerationError, and nothing is created.
    EXPECT_THROW(generate_airfoil_template_pdf(missing, "P", profile.upper, profile.lower, 150.0),
                 FileIoError);
    EXPECT_THROW(generate_pdf_calibration_template(missing), FileIoError);
    EXPECT_TRUE(test::list_directory(dir.path()).empty());
}

TEST_F(PdfExport, TextTooLongForThePdfLibraryIsAPdfErrorAndLeavesNoFile) {
    // 70000 letters and 40000 lone lead bytes both make text the PDF library refuses. Its error
    // comes out as a PdfGenerationError with the message prefix below, and no file is left.
    for (const std::string &name : {std::string(70000, 'A'), std::string(40000, '\xC5')}) {
        try {
            generate_airfoil_template_pdf(pdf, name, profile.upper, profile.lower, 150.0);
            ADD_FAILURE() << "no error";
        } catch (const PdfGenerationError &error) {
            EXPECT_THAT(error.what(), ::testing::StartsWith("Nie udalo sie utworzyc dokumentu PDF ("));
        }
        EXPECT_TRUE(test::list_directory(dir.path()).empty());
    }
}

TEST_F(PdfExport, CalibrationLineUpTo186MmIsDrawn) {
    // 186 mm is the inclusive limit, 180 mm lies within it and 0.5 mm is a very short line.
    for (double length : {100.0 * 1.8, 186.0, 0.5}) {
        SCOPED_TRACE(length);
        generate_pdf_calibration_template(pdf, length);
        EXPECT_EQ(read_pdf_info(pdf).pages, 1);
    }
}

// --- What is drawn ---

const std::vector<std::string> kStyleOperators = {"RG", "rg", "w", "re", "S", "f", "Tf", "Tj", "c"};

TEST_F(PdfExport, SlotDrawsFrameLabelRulerZeroLineAndOutlineInOrderAndStyle) {
    generate_airfoil_template_pdf(pdf, "P12", profile.upper, profile.lower, 150.0);
    // The 80 curve segments are collapsed into a single "c" so that the expected list stays short.
    std::vector<std::string> lines = operator_lines(page_content(pdf, 1), kStyleOperators);
    // The outline's curve segments all look alike; keep the first.
    const auto first_curve =
        std::find_if(lines.begin(), lines.end(), [](auto &l) { return l.back() == 'c'; });
    ASSERT_NE(first_curve, lines.end());
    const std::size_t curves =
        std::count_if(lines.begin(), lines.end(), [](auto &l) { return l.back() == 'c'; });
    EXPECT_EQ(curves, 80u) << "one segment between each pair of the 81 outline points";
    lines.erase(std::remove_if(first_curve + 1, lines.end(), [](auto &l) { return l.back() == 'c'; }),
                lines.end());
    *first_curve = "c";

    // Frame (10 mm margin: 28.346 pt, 277 x 190 mm), label, ruler line and its two ticks, ruler
    // text, zero line, then the outline curve and its closing segment, which the open trailing
    // edge needs.
    EXPECT_THAT(lines,
                ElementsAre("0.85 0.85 0.85 RG", "0.6 w", "28.34646 28.34646 785.19684 538.5827 re", "S",
                            "0.15 0.15 0.15 rg", "/F1 9 Tf", "(Profil: P12 | Cieciwa: 150.00 mm) Tj",
                            "0.2 0.2 0.2 RG", "0.8 w", "S", "S", "S", "/F1 8 Tf", "(100 mm) Tj",
                            "0.75 0.75 0.75 RG", "0.5 w", "S", "0.1 0.1 0.1 RG", "1 w", "c", "S", "S"));
}

TEST_F(PdfExport, LabelRulerAndRulerTextSitOnTheHeaderBaseline) {
    // Portrait top slot at (12 mm, 152.5 mm), 186 x 132.5 mm; ruler 100 mm x 103.092784 / 100.
    generate_airfoil_series_pdf(pdf, "P12", profile.upper, profile.lower, {103.092784},
                                std::vector<double>{100});
    const std::string content = page_content(pdf, 1);
    // The top slot's upper edge is at 152.5 + 132.5 = 285 mm; the baseline lies 7 mm below it,
    // plus 1 pt.
    const double slot_x = 12 * kPt, baseline = (152.5 + 132.5 - 7) * kPt + 1.0;
    // The ruler ends 3 mm inside the slot's right edge. Its drawn length is 100 mm * 103.092784 /
    // 100.
    const double ruler_end = slot_x + (186 - 3) * kPt, ruler_length = 103.092784 * kPt;

    // Two text positions: the label at the slot's 3 mm pad and the ruler text 3 pt above the
    // baseline.
    const auto td = operator_lines(content, {"Td"});
    ASSERT_EQ(td.size(), 2u);
    EXPECT_THAT(numbers_in(td[0]), ElementsAre(::testing::DoubleNear(slot_x + 3 * kPt, 1e-3),
                                               ::testing::DoubleNear(baseline, 1e-3)));
    EXPECT_NEAR(numbers_in(td[1])[1], baseline + 3.0, 1e-3);
    // A reader measures "100 mm" with Helvetica's widths: it ends at the ruler's right end.
    const std::vector<TextLine> texts = text_lines(pdf, 1);
    const auto ruler_text =
        std::find_if(texts.begin(), texts.end(), [](auto &t) { return t.text == "100 mm"; });
    ASSERT_NE(ruler_text, texts.end());
    EXPECT_NEAR(ruler_text->x_max, ruler_end, 1e-3);

    const auto moves = operator_lines(content, {"m"});
    const auto lines = operator_lines(content, {"l"});
    // moves[0] and lines[0] form the ruler line. The left tick then starts 2 pt below the
    // baseline, and lines[2] ends the right tick 2 pt above it.
    ASSERT_GE(moves.size(), 3u);
    EXPECT_THAT(numbers_in(moves[0]), ElementsAre(::testing::DoubleNear(ruler_end - ruler_length, 1e-3),
                                                  ::testing::DoubleNear(baseline, 1e-3)));
    EXPECT_THAT(numbers_in(lines[0]),
                ElementsAre(::testing::DoubleNear(ruler_end, 1e-3), ::testing::DoubleNear(baseline, 1e-3)));
    EXPECT_THAT(numbers_in(moves[1]), ElementsAre(::testing::DoubleNear(ruler_end - ruler_length, 1e-3),
                                                  ::testing::DoubleNear(baseline - 2.0, 1e-3)));
    EXPECT_THAT(numbers_in(lines[2]), ElementsAre(::testing::DoubleNear(ruler_end, 1e-3),
                                                  ::testing::DoubleNear(baseline + 2.0, 1e-3)));
}

TEST_F(PdfExport, RulerIsLeftOutWhenLongerThanTheSlotAllows) {
    struct Case {
        const char *name;
        std::function<void()> write;
        bool has_ruler;
    };
    const AirfoilProfile p = profile;
    // The drawn ruler is 100 mm * chord / display chord: 1.8 gives 180 mm, which fits, 1.81 gives
    // 181 mm, which does not. Likewise 266 against 268 and 270 against 272 for landscape and
    // template.
    const std::vector<Case> cases = {
        // Portrait slots hold a ruler up to 180 mm, landscape series slots 267 mm, the template 271 mm.
        {"portrait 1.8",
         [&] { generate_airfoil_series_pdf(pdf, "P", p.upper, p.lower, {180}, std::vector{100.0}); }, true},
        {"portrait 1.81",
         [&] { generate_airfoil_series_pdf(pdf, "P", p.upper, p.lower, {150}, std::vector{150 / 1.81}); },
         false},
        {"landscape 2.66",
         [&] { generate_airfoil_series_pdf(pdf, "P", p.upper, p.lower, {200}, std::vector{200 / 2.66}); },
         true},
        {"landscape 2.68",
         [&] { generate_airfoil_series_pdf(pdf, "P", p.upper, p.lower, {200}, std::vector{200 / 2.68}); },
         false},
        {"template 2.7", [&] { generate_airfoil_template_pdf(pdf, "P", p.upper, p.lower, 150, 150 / 2.7); },
         true},
        {"template 2.72", [&] { generate_airfoil_template_pdf(pdf, "P", p.upper, p.lower, 150, 150 / 2.72); },
         false},
        {"display chord 0 gives 100 mm",
         [&] { generate_airfoil_template_pdf(pdf, "P", p.upper, p.lower, 260, 0.0); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        const std::string content = page_content(pdf, 1);
        EXPECT_EQ(content.find("(100 mm) Tj") != std::string::npos, c.has_ruler);
        // Stroke colours: frame, ruler, zero line and outline with a ruler; without it, one fewer.
        EXPECT_EQ(operator_lines(content, {"RG"}).size(), c.has_ruler ? 4u : 3u);
    }
}

// Draws the points on a fresh page and gives the path operators written.
std::vector<std::string> curve_operators(const std::filesystem::path &pdf, const std::vector<Point> &points) {
    // A bare document with one 200 x 200 pt page, on which only the curve is drawn, read back
    // through the same helpers as the writers' files.
    PdfDocument doc("curve");
    doc.add_page(200, 200);
    _draw_smooth_curve_through_points(doc, points);
    write_file_atomically(pdf, doc.to_bytes());
    return operator_lines(page_content(pdf, 1), {"m", "l", "c", "S", "h", "f"});
}

TEST_F(PdfExport, SmoothCurvePassesThroughEveryPointAndClosesAnOpenEndStraight) {
    // Fewer than two points draw nothing, and two give a straight line.
    EXPECT_THAT(curve_operators(pdf, {}), ElementsAre());
    EXPECT_THAT(curve_operators(pdf, {{10, 10}}), ElementsAre());
    EXPECT_THAT(curve_operators(pdf, {{10, 10}, {50, 20}}), ElementsAre("10 10 m", "50 20 l", "S"));

    // Catmull-Rom: C1 = P[i] + (P[i+1] - P[i-1]) / 6, C2 = P[i+1] - (P[i+2] - P[i]) / 6, with
    // the missing neighbours at the ends replaced by the end points themselves.
    EXPECT_THAT(curve_operators(pdf, {{0, 0}, {60, 60}, {120, 0}, {60, -60}}),
                ElementsAre("0 0 m", "10 10 40 60 60 60 c", "80 60 120 20 120 0 c", "120 -20 70 -50 60 -60 c",
                            "S", "60 -60 m", "0 0 l", "S"));

    // Ends within 1e-6 pt of each other are one point: no closing segment.
    EXPECT_THAT(curve_operators(pdf, {{0, 0}, {60, 60}, {120, 0}, {0.0000009, -0.0000009}}),
                ElementsAre("0 0 m", ::testing::_, ::testing::_, ::testing::_, "S"));
    // 0.0000011 pt is past the 1e-6 limit, so the closing segment is drawn: three curves plus m,
    // S, m, l, S make 8 lines.
    EXPECT_EQ(curve_operators(pdf, {{0, 0}, {60, 60}, {120, 0}, {0, 0.0000011}}).size(), 8u);
}

TEST_F(PdfExport, ClosedOutlineGetsNoClosingSegmentAndOpenOneGetsOne) {
    // The closed profile's ends meet, so the four lines are ruler, two ticks and zero line. The
    // open profile adds its closing segment.
    const AirfoilProfile closed = profile_12_percent(false);
    generate_airfoil_template_pdf(pdf, "P", closed.upper, closed.lower, 150.0);
    EXPECT_EQ(operator_lines(page_content(pdf, 1), {"l"}).size(), 4u) << "ruler, two ticks, zero line";
    generate_airfoil_template_pdf(pdf, "P", profile.upper, profile.lower, 150.0);
    EXPECT_EQ(operator_lines(page_content(pdf, 1), {"l"}).size(), 5u);
}

TEST_F(PdfExport, FlatPlateLiesOnTheZeroLineHalfAMillimetreBelowTheMiddle) {
    generate_airfoil_template_pdf(pdf, "P", {{1, 0}, {0.5, 0}, {0, 0}}, {}, 100.0);
    const std::string content = page_content(pdf, 1);
    // The template's area is 190 - 13 = 177 mm high and starts 10 + 3 mm from the page bottom;
    // this is its middle.
    const double middle = (10 + 3 + 177.0 / 2) * kPt;
    const auto moves = operator_lines(content, {"m"});
    ASSERT_EQ(moves.size(), 6u); // ruler, ticks, zero line, outline, closing segment
    EXPECT_NEAR(numbers_in(moves[3])[1], middle - 0.5 * kPt, 1e-3);
    EXPECT_NEAR(numbers_in(moves[4])[1], middle - 0.5 * kPt, 1e-3);
    // The 100 mm plate is centred in the 271 mm area, so its end at x = 1 lies at 13 + 85.5 + 100
    // mm.
    EXPECT_NEAR(numbers_in(moves[4])[0], (10 + 3 + (271 - 100) / 2.0 + 100) * kPt, 1e-3);
}

// --- The drawn extent of published profiles ---

// The horizontal extent, in millimetres, of every outline drawn on a page (the paths stroked in
// the outline's grey: the curve and its closing segment), in drawing order.
std::vector<double> drawn_outline_extents_mm(const std::string &content) {
    // Only paths in the outline's 0.1 grey count. Paths under one colour setting make one outline
    // whose x range grows with each path; a new setting starts the next extent.
    std::vector<double> extents;
    std::size_t outline_setting = 0;
    test::Range outline{};
    for (const test::StrokedPath &path : test::stroked_paths(content)) {
        if (std::fabs(path.grey - 0.1) > 1e-9) {
            continue;
        }
        const test::Range range = test::x_range(path);
        if (extents.empty() || path.colour_setting != outline_setting) {
            outline_setting = path.colour_setting;
            outline = range;
            extents.push_back(0.0);
        }
        outline = {std::min(outline.low, range.low), std::max(outline.high, range.high)};
        extents.back() = (outline.high - outline.low) / kPt;
    }
    return extents;
}

// The spline through unevenly spaced points runs ahead of the extreme point unless its control
// points are kept within their segments: the chord on paper would be longer than asked.
TEST_F(PdfExport, DrawnOutlineOfEveryPublishedProfileSpansExactlyTheChordToDraw) {
    // The template's limits and series chords that cover both page kinds, their limits included.
    const std::vector<double> template_chords = {10, 271};
    const std::vector<double> series_chords = {10, 40, 90, 150, 180, 200, 230, 267};
    for (const auto &entry : std::filesystem::directory_iterator(test::data_path("airfoils"))) {
        if (entry.path().extension() != ".dat") {
            continue;
        }
        const DatFileContent raw = import_dat_file(entry.path());
        // Each file is drawn both as read and after _normalize_for_dat_standard.
        const auto [upper, lower] = _normalize_for_dat_standard(raw.upper, raw.lower);
        for (const auto &[form, up, low] :
             {std::tuple{"as read", raw.upper, raw.lower}, std::tuple{"as stored", upper, lower}}) {
            SCOPED_TRACE(entry.path().filename().string() + ", " + form);
            for (double chord : template_chords) {
                generate_airfoil_template_pdf(pdf, "P", up, low, chord);
                const std::vector<double> extents = drawn_outline_extents_mm(page_content(pdf, 1));
                ASSERT_EQ(extents.size(), 1u);
                EXPECT_NEAR(extents[0], chord, 0.001) << "template at " << chord << " mm";
            }
            generate_airfoil_series_pdf(pdf, "P", up, low, series_chords);
            std::vector<double> slots;
            for (const std::string &content : test::pdf_page_contents(pdf)) {
                for (double extent : drawn_outline_extents_mm(content)) {
                    slots.push_back(extent);
                }
            }
            // Each series slot holds one outline, so there must be one extent per chord.
            ASSERT_EQ(slots.size(), series_chords.size());
            for (std::size_t i = 0; i < slots.size(); ++i) {
                EXPECT_NEAR(slots[i], series_chords[i], 0.001) << "series slot " << i + 1;
            }
        }
    }
}

TEST_F(PdfExport, SmoothCurveKeepsControlPointsWithinTheirSegmentsAndPassesThroughEveryPoint) {
    // Unevenly spaced points around a leading edge at x = 0: the segment that ends there would
    // have its control points at x = -6.67 and x = -3.33, ahead of the leading edge. Only x is
    // bounded; every other control point and every point stay as the spline gives them.
    EXPECT_THAT(curve_operators(pdf, {{100, 20}, {10, 5}, {0, 0}, {30, -8}, {90, -10}}),
                ElementsAre("100 20 m", "85 17.5 26.66667 8.33333 10 5 c", "0 1.66667 0 2.16667 0 0 c",
                            "3.33333 -2.16667 15 -6.33333 30 -8 c", "45 -9.66667 80 -9.66667 90 -10 c", "S",
                            "90 -10 m", "100 20 l", "S"));
}

// --- Measured on rendered pages: what the builder gets on paper ---

struct Measured {
    double outline_mm;
    double ruler_mm;
};

// Renders a slot's profile band and its ruler band. The outline's outer edges lie half its
// 1 pt line width outside the chord (its leading edge is vertical, its trailing edge is the
// straight closing segment); the ruler's ticks are 0.8 pt wide.
Measured measure_slot(const std::filesystem::path &pdf, int page, double page_height, double slot_x,
                      double slot_y, double slot_w, double slot_h, double profile_height_mm) {
    // The drawing area starts 3 mm above the slot bottom and loses 13 mm in height. The band, the
    // profile's height plus 2 mm, is centred in it and rendered 1 pt inside the slot's sides so
    // that the frame stays out.
    const double area_bottom = slot_y + 3 * kPt;
    const double area_h = slot_h - 7 * kPt - 6 * kPt;
    const double band_h = (profile_height_mm + 2.0) * kPt;
    const GreyImage outline = render_area(pdf, page, page_height, slot_x + 1 * kPt,
                                          area_bottom + (area_h - band_h) / 2, slot_w - 2 * kPt, band_h);
    const double baseline = slot_y + slot_h - 7 * kPt + 1.0;
    // Just below the ruler line, where only the ticks reach; right of the label.
    const double ruler_left = slot_x + slot_w * 0.3;
    // A 1.2 pt band from 1.8 to 0.6 pt below the baseline holds only the ticks, and it starts 30 %
    // into the slot, clear of the label.
    const GreyImage ruler = render_area(pdf, page, page_height, ruler_left, baseline - 1.8,
                                        slot_x + slot_w - 1 * kPt - ruler_left, 1.2);
    // Ink spans are wider than the lengths by one line width: 1 pt for the outline and 0.8 pt for
    // the ticks, both turned into mm.
    return {dark_span_mm(outline) - 1.0 / kPt, dark_span_mm(ruler) - 0.8 / kPt};
}

TEST_F(PdfExport, PrintedChordAndRulerHaveTheirLengthsWithinOnePixel) {
    // 12 % of the largest chord drawn below, plus its line width.
    const double band = 0.12 * 150 + 1;
    generate_airfoil_template_pdf(pdf, "P12", profile.upper, profile.lower, 150.0);
    // The template's slot on a landscape page 210 mm high: 10 mm margins, 277 x 190 mm.
    Measured m = measure_slot(pdf, 1, 210 * kPt, 10 * kPt, 10 * kPt, 277 * kPt, 190 * kPt, band);
    EXPECT_NEAR(m.outline_mm, 150.0, kPixelMm);
    EXPECT_NEAR(m.ruler_mm, 100.0, kPixelMm);

    // A display chord of 100 mm draws the ruler at 103.092784 mm, the same as the outline.
    generate_airfoil_template_pdf(pdf, "P12", profile.upper, profile.lower, 103.092784, 100.0);
    m = measure_slot(pdf, 1, 210 * kPt, 10 * kPt, 10 * kPt, 277 * kPt, 190 * kPt, band);
    EXPECT_NEAR(m.outline_mm, 103.092784, kPixelMm);
    EXPECT_NEAR(m.ruler_mm, 103.092784, kPixelMm);

    // Series: the bottom slot of page 1 and the landscape page 2.
    generate_airfoil_series_pdf(pdf, "P12", profile.upper, profile.lower, {100, 103.092784, 206.185567},
                                std::vector<double>{100, 100, 200});
    // The bottom portrait slot lies 12 mm from the page's edges.
    m = measure_slot(pdf, 1, 297 * kPt, 12 * kPt, 12 * kPt, 186 * kPt, 132.5 * kPt, band);
    EXPECT_NEAR(m.outline_mm, 103.092784, kPixelMm);
    EXPECT_NEAR(m.ruler_mm, 103.092784, kPixelMm);
    m = measure_slot(pdf, 2, 210 * kPt, 12 * kPt, 12 * kPt, 273 * kPt, 186 * kPt, 0.12 * 206.2 + 1);
    EXPECT_NEAR(m.outline_mm, 206.185567, kPixelMm);
    // 100 mm * 206.185567 / 200 = 103.0927835 mm.
    EXPECT_NEAR(m.ruler_mm, 103.0927835, kPixelMm);
}

TEST_F(PdfExport, PrintedCalibrationLineHasItsLengthWithinOnePixel) {
    for (double length : {100.0, 103.092784, 180.0}) {
        SCOPED_TRACE(length);
        generate_pdf_calibration_template(pdf, length);
        // Above the 1.8 pt line and below the heading, only the end marks (1.2 pt wide) and the
        // middle mark reach.
        const double y = 297 * kPt / 2;
        // The band starts 1.5 pt above the line's centre and is 3 pt high.
        const GreyImage marks = render_area(pdf, 1, 297 * kPt, 10 * kPt, y + 1.5, 190 * kPt, 3.0);
        EXPECT_NEAR(dark_span_mm(marks) - 1.2 / kPt, length, kPixelMm);
    }
    // With the factor 1.0 the line runs from 55 mm to 155 mm at 148.5 mm height.
    generate_pdf_calibration_template(pdf);
    const auto lines = operator_lines(page_content(pdf, 1), {"m", "l"});
    ASSERT_GE(lines.size(), 2u);
    // 100 mm centred on the 210 mm page runs from 55 to 155 mm, at half the page height, 297 / 2.
    EXPECT_THAT(numbers_in(lines[0]),
                ElementsAre(::testing::DoubleNear(55 * kPt, 1e-3), ::testing::DoubleNear(148.5 * kPt, 1e-3)));
    EXPECT_THAT(numbers_in(lines[1]), ElementsAre(::testing::DoubleNear(155 * kPt, 1e-3),
                                                  ::testing::DoubleNear(148.5 * kPt, 1e-3)));
}

TEST_F(PdfExport, CalibrationPageDrawsBackgroundLineMarksAndCentredTexts) {
    generate_pdf_calibration_template(pdf);
    const std::vector<std::string> lines =
        operator_lines(page_content(pdf, 1), {"RG", "rg", "w", "re", "f", "S", "Tf", "Tj"});
    // A white fill over the whole page, the 1.8 pt line, three 1.2 pt marks (both ends and the
    // middle), then the three texts.
    EXPECT_THAT(lines,
                ElementsAre("1 1 1 rg", "0 0 595.27557 841.88977 re", "f", "0 0 0 RG", "1.8 w", "S", "1.2 w",
                            "S", "S", "S", "0.2 0.2 0.2 rg", "/F1 10 Tf", "(Szablon kalibracji PDF) Tj",
                            "/F1 9 Tf", "(Oczekiwany wymiar od znacznika do znacznika: 100 mm) Tj",
                            "/F1 9 Tf", "(Drukuj w skali 100% bez dopasowania do strony) Tj"));
    // The heading sits 10 pt above the line and the two notes 15 and 28 pt below it.
    const double y = 148.5 * kPt;
    const auto td = operator_lines(page_content(pdf, 1), {"Td"});
    ASSERT_EQ(td.size(), 3u);
    EXPECT_NEAR(numbers_in(td[0])[1], y + 10, 1e-3);
    EXPECT_NEAR(numbers_in(td[1])[1], y - 15, 1e-3);
    EXPECT_NEAR(numbers_in(td[2])[1], y - 28, 1e-3);
    for (const TextLine &text : text_lines(pdf, 1)) {
        SCOPED_TRACE(text.text);
        // Every line of text is centred on 105 mm, within 1e-3 pt.
        EXPECT_NEAR((text.x_min + text.x_max) / 2, 105 * kPt, 1e-3) << "centred on the page";
    }
}

// The files' bytes are part of the writers' behaviour: a number written with other digits, a
// change of drawing order or of the compression shows here first. Each document is written by
// a different path through the document class: a series over portrait and landscape pages
// with a rib, display chords and Polish letters, a tiled template (clipping, dashes) and the
// calibration page (a fill). VELMORA_REGENERATE_GOLDEN=1 writes the reference files anew.
TEST(PdfFiles, EachWriterWritesItsReferenceFileByteForByte) {
    const DatFileContent naca = import_dat_file(test::data_path("airfoils/naca2412.dat"));
    RibFeatures rib = test::d_box();
    rib.spars = {{25.0, true, 3.0, 2.0, RibFace::Top}, {40.0, true, 3.0, 2.0, RibFace::Bottom}};
    const std::vector<double> chords{120.0, 151.3, 230.0};
    const std::vector<double> typed{118.5, 149.4, 227.1};
    const std::vector<TemplateVariant> tiled{{"NACA 2412", naca.upper, naca.lower, 420.0}};
    TiledPdfOptions tiled_options;
    tiled_options.rib_features = rib;

    const std::vector<std::pair<std::string, std::function<void(const std::filesystem::path &)>>> cases{
        {"series_rib.pdf",
         [&](const auto &path) {
             // The literal is split so that the hex escape does not take the following 'e', itself
             // a hex digit, as part of its value.
             generate_airfoil_series_pdf(path, "NACA 2412 \xC5\xBC" "ebro", naca.upper, naca.lower, chords,
                                         typed, rib);
         }},
        {"tiled_rib.pdf",
         [&](const auto &path) { generate_tiled_pdf(path, tiled, "Kafelki", std::nullopt, tiled_options); }},
        {"calibration.pdf", [](const auto &path) { generate_pdf_calibration_template(path, 98.7); }},
    };
    const char *regenerate = std::getenv("VELMORA_REGENERATE_GOLDEN");
    test::TempDir dir;
    for (const auto &[name, write] : cases) {
        SCOPED_TRACE(name);
        const auto written = dir / name;
        write(written);
        const auto reference = test::data_path("pdf/" + name);
        const std::string actual = test::read_file(written);
        // With the variable set to 1 the reference is overwritten and nothing is compared.
        if (regenerate != nullptr && std::string(regenerate) == "1") {
            test::write_file(reference, actual);
            continue;
        }
        if (actual != test::read_file(reference)) {
            auto kept = reference;
            // On a mismatch the written bytes are kept beside the reference, as name.actual.pdf,
            // for inspection.
            kept.replace_extension(".actual.pdf");
            test::write_file(kept, actual);
            ADD_FAILURE() << "the written file differs from " << reference << "; it is kept as " << kept;
        }
    }
}

} // namespace
