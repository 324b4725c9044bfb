// The four template commands through the scripted seam: what they ask, the files they write
// (read back with pdfinfo, pdftotext and ezdxf), the print calibration of PDF chords only, and
// what the user sees when a writer refuses or the file system fails.
#include "gui/velmora_app.h"
#include "scripted_interaction.h"
#include "test_support.h"

#include <QMainWindow>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <tuple>

using namespace velmora;
using test::RecordedMessage;
using test::ScriptedInteraction;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

using Command = void (VelmoraApp::*)();

// 12 % thick at a unit chord, so the store keeps it as it is: at 206 mm it is too wide for a
// portrait slot of a PDF series and gets a landscape page.
const std::vector<Point> kUpper = {{1.0, 0.0}, {0.5, 0.06}, {0.0, 0.0}};
// Mirrors kUpper below the chord, so the thickness at x = 0.5 is 0.06 + 0.06 = 0.12, which is 12 %
// of the unit chord.
const std::vector<Point> kLower = {{0.0, 0.0}, {0.5, -0.06}, {1.0, 0.0}};

// Record builders, so that expectations read as kind, title and text.
RecordedMessage information(const std::string &title, const std::string &text) {
    return {MessageKind::Information, title, text};
}
RecordedMessage question(const std::string &title, const std::string &text) {
    return {MessageKind::Question, title, text};
}
RecordedMessage error(const std::string &title, const std::string &text) {
    return {MessageKind::Error, title, text};
}

// The question that follows every successful PDF write; the DXF one below is its counterpart.
const RecordedMessage kAskOpenPdf =
    question("Otworzyc PDF", "Czy chcesz teraz otworzyc wygenerowany plik PDF?");
const RecordedMessage kAskOpenDxf =
    question("Otworzyc DXF", "Czy chcesz teraz otworzyc wygenerowany plik DXF?");

// Runs an external program, fails the test on a nonzero exit and splits the program's standard
// output into lines. The lines are still returned after a failure.
std::vector<std::string> output_lines(const std::vector<std::string> &argv) {
    const auto result = test::run_program(argv);
    EXPECT_EQ(result.exit_code, 0) << argv.front() << " failed";
    std::vector<std::string> lines;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// "portrait" or "landscape" for every page, from pdfinfo's page sizes.
std::vector<std::string> page_orientations(const std::filesystem::path &pdf) {
    std::vector<std::string> orientations;
    // Pages 1 to 1000 are requested so that pdfinfo prints a "Page N size: W x H" line for each
    // page. Lines that fail the two-number parse are skipped, and a square page counts as
    // portrait.
    for (const auto &line : output_lines({"pdfinfo", "-f", "1", "-l", "1000", pdf.string()})) {
        double width = 0.0, height = 0.0;
        if (line.rfind("Page ", 0) == 0 &&
            std::sscanf(line.c_str(), "Page %*d size: %lf x %lf", &width, &height) == 2) {
            orientations.push_back(width > height ? "landscape" : "portrait");
        }
    }
    return orientations;
}

// The slot labels, in reading order.
std::vector<std::string> pdf_labels(const std::filesystem::path &pdf) {
    std::vector<std::string> labels;
    // "-" makes pdftotext write to standard output. Every line holding "Profil: " is kept whole,
    // in text order.
    for (const auto &line : output_lines({"pdftotext", pdf.string(), "-"})) {
        if (line.find("Profil: ") != std::string::npos) {
            labels.push_back(line);
        }
    }
    return labels;
}

// What the DXF describer script reports: the label texts and the x extent of each polyline.
struct DxfSeen {
    std::vector<std::string> labels;
    std::vector<double> widths_mm; // x extent of every polyline
};

// Reads the describer's output as a stream. "TEXT" lines carry a label after ": ", a "POLYLINE"
// line starts a new outline, lines indented by two spaces give one x coordinate of the current
// outline, and any other line must not mention an audit error.
DxfSeen read_dxf(const std::filesystem::path &dxf) {
    DxfSeen seen;
    double min_x = 0.0, max_x = 0.0;
    bool in_polyline = false;
    // Stores the width of the outline being read. It runs at each new POLYLINE and once after the
    // loop, so the last outline is kept, and it does nothing before the first.
    const auto flush = [&] {
        if (in_polyline) {
            seen.widths_mm.push_back(max_x - min_x);
        }
    };
    for (const auto &line :
         output_lines({"/usr/bin/python3", test::data_path("dxf/describe_dxf.py").string(), dxf.string()})) {
        if (line.rfind("TEXT ", 0) == 0) {
            seen.labels.push_back(line.substr(line.find(": ") + 2));
        } else if (line.rfind("POLYLINE ", 0) == 0) {
            flush();
            in_polyline = true;
            // The bounds start at opposite extremes so the first x sets both. For example, x
            // values 0, 120 and 60 give a width of 120.
            min_x = 1e300;
            max_x = -1e300;
        } else if (line.rfind("  ", 0) == 0) {
            // std::stod throws on a coordinate line that is not a number, which ends the test.
            const double x = std::stod(line.substr(2));
            min_x = std::min(min_x, x);
            max_x = std::max(max_x, x);
        } else {
            EXPECT_THAT(line, ::testing::Not(HasSubstr("audit error")));
        }
    }
    flush();
    return seen;
}

class TemplateCommands : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // The inner scope ends the database object before the app opens the same file.
            AirfoilDatabase db(dir / kDatabaseFileName);
            db.add_profile("P1", kUpper, kLower);
            db.add_profile("Dot", {{0.5, 0.5}}, {}); // one point: nothing a writer can draw
        }
        app = std::make_unique<VelmoraApp>(dir.path(), ui, "20250305");
        select("P1");
        // Outputs go to a subfolder, so its listing shows only what the commands wrote and never
        // the library.
        std::filesystem::create_directory(dir / "out");
    }

    // Selects a profile by its name. The commands act on the selection, so the refusal cases
    // switch between P1 and Dot through it.
    void select(const std::string &name) {
        for (const auto &profile : app->profiles) {
            if (profile.name == name) {
                app->_select_profile_by_id(*profile.id);
                return;
            }
        }
        FAIL() << "no profile " << name;
    }

    std::filesystem::path out(const std::string &name) const { return dir / "out" / name; }

    test::TempDir dir;
    ScriptedInteraction ui;
    std::unique_ptr<VelmoraApp> app;
};

// --- Asking ------------------------------------------------------------------------------

TEST_F(TemplateCommands, WithoutASelectionOnlyTheCommandsOwnWarningIsShown) {
    const std::vector<std::pair<Command, std::string>> cases = {
        {&VelmoraApp::_generate_selected_pdf, "Wybierz profil do wygenerowania PDF."},
        {&VelmoraApp::_generate_selected_dxf, "Wybierz profil do wygenerowania DXF."},
        {&VelmoraApp::_generate_series_pdf, "Wybierz profil do wygenerowania serii PDF."},
        {&VelmoraApp::_generate_series_dxf, "Wybierz profil do wygenerowania serii DXF."},
    };
    // Clearing the selection makes the commands fail their first check; no value must be asked
    // for.
    app->_refresh_profiles(); // the selection is gone afterwards
    for (const auto &[command, text] : cases) {
        ui.clear_records();
        app->run_command(command);
        EXPECT_THAT(ui.messages(), ElementsAre(RecordedMessage{MessageKind::Warning, "Brak wyboru", text}));
        EXPECT_TRUE(ui.prompts().empty()) << text;
    }
}

using Asked = std::tuple<std::string, std::string, std::string, double>; // kind, title, text, minimum

// One command, whether it asks a count and two chords or a single chord, and the save dialog it
// should show.
struct AskingCase {
    Command command;
    bool series;
    SaveDialogOptions save;
};

// Each command asks its values, then shows its save dialog; cancelling that dialog ends it.
TEST_F(TemplateCommands, AskTheirValuesAndOfferAFileNameMadeFromThem) {
    const std::vector<AskingCase> cases = {
        {&VelmoraApp::_generate_selected_pdf,
         false,
         {"Zapisz szablon PDF", ".pdf", "P1_150.0mm.pdf", {{"PDF", "*.pdf"}}}},
        {&VelmoraApp::_generate_selected_dxf,
         false,
         {"Zapisz szablon DXF", ".dxf", "P1_150.0mm.dxf", {{"DXF", "*.dxf"}}}},
        {&VelmoraApp::_generate_series_pdf,
         true,
         {"Zapisz serie szablonow PDF", ".pdf", "P1_series_7.pdf", {{"PDF", "*.pdf"}}}},
        {&VelmoraApp::_generate_series_dxf,
         true,
         {"Zapisz serie profili DXF", ".dxf", "P1_series_7.dxf", {{"DXF", "*.dxf"}}}},
    };
    for (const auto &c : cases) {
        ui.clear_records();
        if (c.series) {
            ui.answer_integer(7).answer_decimal(100.0).answer_decimal(200.0);
        } else {
            ui.answer_decimal(150.0);
        }
        ui.answer_file(std::nullopt);
        // The save answer is a cancel, so the command ends there: the recorded prompts are the
        // value prompts followed by one "save" entry.
        app->run_command(c.command);

        std::vector<Asked> asked;
        for (const auto &p : ui.prompts()) {
            asked.emplace_back(p.kind, p.title, p.text, p.minimum);
        }
        std::vector<Asked> expected;
        if (c.series) {
            // The count accepts nothing below 1, and each chord nothing below 0.01 mm.
            expected = {{"integer", "Liczba profili", "Podaj liczbe profili do wygenerowania:", 1.0},
                        {"decimal", "Pierwsza cieciwa", "Podaj cieciwe pierwszego profilu w mm:", 0.01},
                        {"decimal", "Ostatnia cieciwa", "Podaj cieciwe ostatniego profilu w mm:", 0.01}};
        } else {
            expected = {{"decimal", "Cieciwa", "Podaj cieciwe w mm:", 0.01}};
        }
        // The save prompt carries no text, and its minimum is 0.
        expected.emplace_back("save", c.save.title, "", 0.0);
        EXPECT_EQ(asked, expected) << c.save.title;

        const SaveDialogOptions &shown = ui.prompts().back().save;
        EXPECT_EQ(shown.default_extension, c.save.default_extension);
        EXPECT_EQ(shown.initial_file, c.save.initial_file);
        ASSERT_EQ(shown.types.size(), 1u);
        EXPECT_EQ(shown.types[0].label, c.save.types[0].label);
        EXPECT_EQ(shown.types[0].pattern, c.save.types[0].pattern);
        EXPECT_TRUE(ui.messages().empty()) << c.save.title;
    }
    // Every save dialog was cancelled, so nothing may have been written.
    EXPECT_TRUE(test::list_directory(dir / "out").empty());
}

TEST_F(TemplateCommands, ACancelledPromptEndsTheCommandSilently) {
    for (const Command command : {&VelmoraApp::_generate_series_pdf, &VelmoraApp::_generate_series_dxf}) {
        // `cancelled` is the index of the prompt answered with nullopt: 0 for the count, 1 for the
        // first chord, 2 for the last chord. Each command therefore asks exactly cancelled + 1
        // prompts.
        for (std::size_t cancelled = 0; cancelled < 3; ++cancelled) {
            ui.clear_records();
            if (cancelled == 0) {
                ui.answer_integer(std::nullopt);
            } else {
                ui.answer_integer(3);
                ui.answer_decimal(cancelled == 1 ? std::nullopt : std::optional<double>(100.0));
                if (cancelled == 2) {
                    ui.answer_decimal(std::nullopt);
                }
            }
            app->run_command(command);
            EXPECT_EQ(ui.prompts().size(), cancelled + 1);
            EXPECT_TRUE(ui.messages().empty());
        }
    }
    for (const Command command : {&VelmoraApp::_generate_selected_pdf, &VelmoraApp::_generate_selected_dxf}) {
        ui.clear_records();
        ui.answer_decimal(std::nullopt);
        app->run_command(command);
        EXPECT_EQ(ui.prompts().size(), 1u);
        EXPECT_TRUE(ui.messages().empty());
    }
    // Checked once at the end, because an answer left over from one iteration would be consumed by
    // the next and shift every later answer.
    EXPECT_TRUE(ui.all_answers_used());
}

// Whatever the prompts accept, a count or chord that no template can be made at is refused
// before the save dialog, so nothing is built and nothing written.
TEST_F(TemplateCommands, ValuesBeyondTheLimitsAreRefusedBeforeTheSaveDialog) {
    struct Case {
        Command command;
        std::optional<long long> count;
        std::vector<double> chords;
        std::string refusal;
    };
    // The count is echoed without digit separators.
    const std::string too_many = "Seria moze miec najwyzej 10000 profili (podano 1000000000).";
    const std::string too_long = "Cieciwa moze miec najwyzej 10000 mm (podano 10000.01 mm).";
    // The chord limit is checked on the first chord and on the last chord alike.
    const std::vector<Case> cases = {
        {&VelmoraApp::_generate_series_pdf, 1'000'000'000, {100.0, 200.0}, too_many},
        {&VelmoraApp::_generate_series_dxf,
         10'001,
         {100.0, 200.0},
         "Seria moze miec najwyzej 10000 profili (podano 10001)."},
        {&VelmoraApp::_generate_series_dxf, 3, {100.0, 10'000.01}, too_long},
        {&VelmoraApp::_generate_series_pdf, 3, {10'000.01, 100.0}, too_long},
        {&VelmoraApp::_generate_selected_dxf, std::nullopt, {10'000.01}, too_long},
        {&VelmoraApp::_generate_selected_pdf,
         std::nullopt,
         {1e300},
         "Cieciwa moze miec najwyzej 10000 mm (podano 1e+300 mm)."},
    };
    for (const auto &c : cases) {
        ui.clear_records();
        if (c.count) {
            ui.answer_integer(*c.count);
        }
        for (const double chord : c.chords) {
            ui.answer_decimal(chord);
        }
        app->run_command(c.command);
        EXPECT_THAT(ui.messages(), ElementsAre(error("Blad", c.refusal)));
        // The refusal comes before the save dialog, so the last prompt must be a value prompt.
        EXPECT_NE(ui.prompts().back().kind, "save") << c.refusal;
    }
    // The limits themselves are allowed: 10,000 mm reaches the writer.
    ui.clear_records();
    // Exactly 10,000 mm passes the check, and the command goes on to the save dialog, the writer
    // and the open question.
    ui.answer_decimal(10'000.0).answer_file(out("long.dxf")).answer_yes_no(false);
    app->run_command(&VelmoraApp::_generate_selected_dxf);
    EXPECT_THAT(ui.messages(),
                ElementsAre(information("Sukces", "Szablon DXF zostal wygenerowany."), kAskOpenDxf));
    EXPECT_TRUE(ui.all_answers_used());
}

TEST_F(TemplateCommands, AProfileNameCannotSteerTheProposedFile) {
    // The name contains "..", slashes and a space. It is added through the app's own database
    // handle, and the refresh makes the app list it.
    app->db->add_profile("../x/c y/c", kUpper, kLower);
    app->_refresh_profiles();
    select("../x/c y/c");
    const std::vector<std::pair<Command, std::string>> cases = {
        {&VelmoraApp::_generate_selected_pdf, "_x_c y_c_150.0mm.pdf"},
        {&VelmoraApp::_generate_selected_dxf, "_x_c y_c_150.0mm.dxf"},
        {&VelmoraApp::_generate_series_pdf, "_x_c y_c_series_2.pdf"},
        {&VelmoraApp::_generate_series_dxf, "_x_c y_c_series_2.dxf"},
    };
    for (const auto &[command, proposed] : cases) {
        ui.clear_records();
        // Series cases are recognised by "series" in their proposal. They ask for two members,
        // both at 150 mm.
        if (proposed.find("series") != std::string::npos) {
            ui.answer_integer(2).answer_decimal(150.0).answer_decimal(150.0);
        } else {
            ui.answer_decimal(150.0);
        }
        // The file the user finally chooses is used as chosen, whatever the proposal.
        ui.answer_file(out("..chosen" + proposed.substr(proposed.size() - 4))).answer_yes_no(false);
        app->run_command(command);
        const auto save = std::find_if(ui.prompts().begin(), ui.prompts().end(),
                                       [](const auto &prompt) { return prompt.kind == "save"; });
        ASSERT_NE(save, ui.prompts().end());
        EXPECT_EQ(save->save.initial_file, proposed);
        EXPECT_EQ(ui.messages().front().title, "Sukces") << proposed;
    }
    // Both PDF commands write to the same chosen file, as do both DXF commands, so exactly two
    // files remain.
    EXPECT_THAT(test::list_directory(dir / "out"), ElementsAre("..chosen.dxf", "..chosen.pdf"));
}

// --- Writing -----------------------------------------------------------------------------

TEST_F(TemplateCommands, OneTemplateIsWrittenReportedAndOpenedOnRequest) {
    // The answer is yes to opening the PDF and no to opening the DXF, so only the PDF is opened.
    ui.answer_decimal(120.0).answer_file(out("one.pdf")).answer_yes_no(true);
    app->run_command(&VelmoraApp::_generate_selected_pdf);
    ui.answer_decimal(120.0).answer_file(out("one.dxf")).answer_yes_no(false);
    app->run_command(&VelmoraApp::_generate_selected_dxf);

    EXPECT_THAT(ui.messages(),
                ElementsAre(information("Sukces", "Szablon PDF zostal wygenerowany."), kAskOpenPdf,
                            information("Sukces", "Szablon DXF zostal wygenerowany."), kAskOpenDxf));
    EXPECT_THAT(ui.opened_files(), ElementsAre(out("one.pdf")));
    EXPECT_THAT(page_orientations(out("one.pdf")), ElementsAre("landscape"));
    EXPECT_THAT(pdf_labels(out("one.pdf")), ElementsAre(HasSubstr("Profil: P1 | Cieciwa: 120.00 mm")));
    const DxfSeen dxf = read_dxf(out("one.dxf"));
    EXPECT_THAT(dxf.labels, ElementsAre("1: P1 | Chord 120.00 mm"));
    // The DXF outline is exactly as wide as the typed 120 mm chord.
    EXPECT_THAT(dxf.widths_mm, ElementsAre(120.0));
}

// The last chord is still asked for and then not used.
TEST_F(TemplateCommands, ASeriesOfOneHoldsTheFirstChordOnly) {
    ui.answer_integer(1)
        .answer_decimal(120.0)
        .answer_decimal(50.0)
        .answer_file(out("s.pdf"))
        .answer_yes_no(false);
    app->run_command(&VelmoraApp::_generate_series_pdf);
    ui.answer_integer(1)
        .answer_decimal(120.0)
        .answer_decimal(50.0)
        .answer_file(out("s.dxf"))
        .answer_yes_no(false);
    app->run_command(&VelmoraApp::_generate_series_dxf);

    EXPECT_THAT(ui.messages(),
                ElementsAre(information("Sukces", "Wygenerowano serie 1 profili w pliku PDF (1 stron A4)."),
                            kAskOpenPdf, information("Sukces", "Wygenerowano serie 1 profili w pliku DXF."),
                            kAskOpenDxf));
    // Each command asks five prompts: the count, two chords, the save dialog and the open
    // question.
    EXPECT_EQ(ui.prompts().size(), 10u);
    EXPECT_THAT(pdf_labels(out("s.pdf")), ElementsAre(HasSubstr("#1 | Profil: P1 | Cieciwa: 120.00 mm")));
    EXPECT_THAT(read_dxf(out("s.dxf")).widths_mm, ElementsAre(120.0));
}

// At the factor 100 / 97 the PDF draws 103.09, 154.64 and 206.19 mm and labels them with the
// typed chords; the last is too wide for a portrait slot. The DXF gets the typed chords.
TEST_F(TemplateCommands, PdfChordsAreCalibratedAndDxfChordsAreNot) {
    app->pdf_scale_factor = 100.0 / 97.0;
    ui.answer_integer(3)
        .answer_decimal(100.0)
        .answer_decimal(200.0)
        .answer_file(out("s.pdf"))
        .answer_yes_no(false);
    app->run_command(&VelmoraApp::_generate_series_pdf);
    ui.answer_integer(3)
        .answer_decimal(100.0)
        .answer_decimal(200.0)
        .answer_file(out("s.dxf"))
        .answer_yes_no(false);
    app->run_command(&VelmoraApp::_generate_series_dxf);

    EXPECT_THAT(ui.messages(),
                ElementsAre(information("Sukces", "Wygenerowano serie 3 profili w pliku PDF (2 stron A4)."),
                            kAskOpenPdf, information("Sukces", "Wygenerowano serie 3 profili w pliku DXF."),
                            kAskOpenDxf));
    // The chords 103.09 and 154.64 mm share a portrait page, and 206.19 mm needs a landscape page
    // of its own, which makes two pages.
    EXPECT_THAT(page_orientations(out("s.pdf")), ElementsAre("portrait", "landscape"));
    EXPECT_THAT(pdf_labels(out("s.pdf")), ElementsAre(HasSubstr("#1 | Profil: P1 | Cieciwa: 100.00 mm"),
                                                      HasSubstr("#2 | Profil: P1 | Cieciwa: 150.00 mm"),
                                                      HasSubstr("#3 | Profil: P1 | Cieciwa: 200.00 mm")));
    const DxfSeen dxf = read_dxf(out("s.dxf"));
    EXPECT_THAT(dxf.labels,
                ElementsAre("1: P1 | Chord 100.00 mm", "2: P1 | Chord 150.00 mm", "3: P1 | Chord 200.00 mm"));
    // The DXF widths are the typed chords, without the factor.
    EXPECT_THAT(dxf.widths_mm, ElementsAre(100.0, 150.0, 200.0));
}

// 200 and 250 mm are too wide for a portrait slot and get a landscape page each: the message
// counts the three pages the document has.
TEST_F(TemplateCommands, TheSeriesMessageStatesThePagesOfTheDocument) {
    // Four chords from 100 to 250 mm step by 50 mm: 100, 150, 200 and 250.
    ui.answer_integer(4)
        .answer_decimal(100.0)
        .answer_decimal(250.0)
        .answer_file(out("s.pdf"))
        .answer_yes_no(false);
    app->run_command(&VelmoraApp::_generate_series_pdf);
    EXPECT_THAT(ui.messages(),
                ElementsAre(information("Sukces", "Wygenerowano serie 4 profili w pliku PDF (3 stron A4)."),
                            kAskOpenPdf));
    EXPECT_THAT(page_orientations(out("s.pdf")), ElementsAre("portrait", "landscape", "landscape"));
}

TEST_F(TemplateCommands, AFirstChordAboveTheLastGivesFallingChords) {
    ui.answer_integer(3)
        .answer_decimal(200.0)
        .answer_decimal(100.0)
        .answer_file(out("s.dxf"))
        .answer_yes_no(false);
    // Three members from 200 to 100 mm step by −50 mm.
    app->run_command(&VelmoraApp::_generate_series_dxf);
    EXPECT_THAT(read_dxf(out("s.dxf")).widths_mm, ElementsAre(200.0, 150.0, 100.0));
}

// --- Failing -----------------------------------------------------------------------------

struct RefusalCase {
    // Name of the profile to select, the command to run, and the calibration factor to set before
    // running it.
    const char *profile;
    Command command;
    double factor;
    std::optional<long long> count; // a series asks for the count, then two chords
    std::vector<double> chords;
    // The only message expected, since a refusal shows nothing else.
    RecordedMessage shown;
};

// The writer's own message under the command's error title; no file, no success, no question.
// The PDF messages name the calibrated chord: 270 mm at 100 / 97 is 278.35 mm, which no longer
// fits the 271 mm of a one-profile page.
TEST_F(TemplateCommands, AWritersRefusalIsShownAndNothingIsWritten) {
    const std::vector<RefusalCase> cases = {
        {"Dot",
         &VelmoraApp::_generate_selected_dxf,
         1.0,
         std::nullopt,
         {100.0},
         error("Blad DXF", "Profil ma za malo punktow do rysowania.")},
        {"Dot",
         &VelmoraApp::_generate_series_dxf,
         1.0,
         2,
         {100.0, 150.0},
         error("Blad DXF", "Profil ma za malo punktow do rysowania.")},
        {"P1",
         &VelmoraApp::_generate_selected_pdf,
         100.0 / 97.0,
         std::nullopt,
         {270.0},
         error("Blad PDF", "Profil dla cieciwy 278.35 mm nie miesci sie w obszarze strony A4.")},
        {"P1",
         &VelmoraApp::_generate_series_pdf,
         100.0 / 97.0,
         2,
         {100.0, 270.0},
         error("Blad PDF", "Profil dla cieciwy 278.35 mm nie miesci sie na stronie A4.")},
    };
    // Every case saves over a file that already exists. Its unchanged content and the unchanged
    // listing show that nothing was written or left behind.
    const auto existing = out("existing");
    test::write_file(existing, "keep me");
    for (const auto &c : cases) {
        // Selection and factor persist on the app between iterations, so each case sets both.
        select(c.profile);
        app->pdf_scale_factor = c.factor;
        ui.clear_records();
        if (c.count) {
            ui.answer_integer(*c.count);
        }
        for (const double chord : c.chords) {
            ui.answer_decimal(chord);
        }
        ui.answer_file(existing);
        app->run_command(c.command);
        EXPECT_THAT(ui.messages(), ElementsAre(c.shown));
        EXPECT_EQ(test::read_file(existing), "keep me") << c.shown.text;
        EXPECT_THAT(test::list_directory(dir / "out"), ElementsAre("existing")) << c.shown.text;
    }
}

// A file that cannot be written is not the command's to report: the dispatcher shows it, and
// no success message or question follows.
TEST_F(TemplateCommands, AFileSystemFailureReachesTheDispatcher) {
    // The folder "missing" is never created, so every prompt succeeds and the write itself fails.
    ui.answer_decimal(100.0).answer_file(dir / "missing" / "t.pdf");
    app->run_command(&VelmoraApp::_generate_selected_pdf);
    ui.answer_integer(2).answer_decimal(100.0).answer_decimal(120.0).answer_file(dir / "missing" / "t.dxf");
    app->run_command(&VelmoraApp::_generate_series_dxf);

    ASSERT_EQ(ui.messages().size(), 2u);
    for (const auto &message : ui.messages()) {
        EXPECT_EQ(message.kind, MessageKind::Error);
        EXPECT_EQ(message.title, "Blad");
        // The dispatcher puts its own prefix before the cause, and the command's success message
        // never appears.
        EXPECT_THAT(message.text, StartsWith("Operacja nie powiodla sie:\n"));
    }
    // No open-question answer was queued, so this also shows that no question was asked after the
    // failed writes.
    EXPECT_TRUE(ui.all_answers_used());
}

} // namespace
