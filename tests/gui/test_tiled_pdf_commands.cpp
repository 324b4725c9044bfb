// "Na wielu stronach..." through the scripted seam and its dialog with real widgets: what it
// asks, what the dialog shows and refuses, the file it writes and the calibration it applies.
#include "dat_io.h"
#include "gui/canvas/display_list_canvas.h"
#include "gui/canvas/tile_preview.h"
#include "gui/dialogs/tiled_pdf_dialog.h"
#include "gui/velmora_app.h"
#include "scripted_interaction.h"
#include "template_jobs.h"
#include "test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

using namespace velmora;
using test::RecordedMessage;
using test::ScriptedInteraction;
using ::testing::ElementsAre;

namespace {

std::string label_text(const QLabel *label) {
    return label->text().toStdString();
}

int pdf_pages(const std::filesystem::path &pdf) {
    const auto info = test::run_program({"pdfinfo", pdf.string()});
    std::smatch m;
    return std::regex_search(info.output, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
}

class TiledPdfCommand : public ::testing::Test {
protected:
    void SetUp() override {
        {
            AirfoilDatabase db(dir / kDatabaseFileName);
            const DatFileContent e387 = import_dat_file(test::data_path("airfoils/e387.dat"));
            db.add_profile("E387", e387.upper, e387.lower);
        }
        app = std::make_unique<VelmoraApp>(dir.path(), ui, "20250305");
        app->_select_profile_by_id(app->profiles.front().id.value());
    }

    // Queues the dialog: `drive` looks at it and may change its fields; then "Generuj" is clicked
    // (while the dialog stays open after a refusal, the handler may click again) or "Anuluj".
    void answer_dialog(std::function<void(TiledPdfDialog &)> drive, bool generate = true) {
        ui.answer_modal([drive, generate](QDialog &dialog) {
            auto *tiled = dynamic_cast<TiledPdfDialog *>(&dialog);
            EXPECT_NE(tiled, nullptr);
            if (tiled == nullptr) {
                return QDialog::Rejected;
            }
            drive(*tiled);
            QTest::mouseClick(generate ? tiled->generate_button : tiled->cancel_button, Qt::LeftButton);
            return tiled->result ? QDialog::Accepted : QDialog::Rejected;
        });
    }

    void run() {
        ui.clear_records();
        app->run_command(&VelmoraApp::_generate_tiled_pdf);
        EXPECT_TRUE(ui.all_answers_used());
    }

    test::TempDir dir;
    ScriptedInteraction ui;
    std::unique_ptr<VelmoraApp> app;
};

} // namespace

TEST_F(TiledPdfCommand, OneChordOverPagesOfTheChosenPaper) {
    ui.answer_integer(1).answer_decimal(400.0);
    std::vector<std::string> counts;
    answer_dialog([&](TiledPdfDialog &dialog) {
        EXPECT_EQ(dialog.paper_combo->currentText(), "A4");
        EXPECT_EQ(dialog.overlap_field->text(), "10");
        counts.push_back(label_text(dialog.count_label));
        EXPECT_FALSE(dialog.preview_canvas->display_list().empty());
        EXPECT_EQ(label_text(dialog.preview_label), ""); // one template: nothing to choose
        dialog.paper_combo->setCurrentText("A3");
        counts.push_back(label_text(dialog.count_label));
        dialog.paper_combo->setCurrentText("Letter");
        counts.push_back(label_text(dialog.count_label));
    });
    ui.answer_file(dir / "rib.pdf").answer_yes_no(true);
    run();

    EXPECT_THAT(counts, ElementsAre("Strony: 2", "Strony: 1", "Strony: 2"));
    // The chord prompt of "Generuj jeden" after the count prompt of "Generuj serie".
    ASSERT_EQ(ui.prompts().size(), 5u);
    EXPECT_EQ(ui.prompts()[0].title, "Liczba profili");
    EXPECT_EQ(ui.prompts()[1].title, "Cieciwa");
    const SaveDialogOptions &save = ui.prompts()[3].save;
    EXPECT_EQ(save.title, "Zapisz szablon PDF na wielu stronach");
    EXPECT_EQ(save.initial_file, single_template_file_name("E387", 400.0, ".pdf"));
    EXPECT_THAT(ui.messages(),
                ElementsAre(RecordedMessage{MessageKind::Information, "Sukces",
                                            "Wygenerowano szablon PDF na wielu stronach (2 stron Letter)."},
                            RecordedMessage{MessageKind::Question, "Otworzyc PDF",
                                            "Czy chcesz teraz otworzyc wygenerowany plik PDF?"}));
    EXPECT_THAT(ui.opened_files(), ElementsAre(dir / "rib.pdf"));
    EXPECT_EQ(pdf_pages(dir / "rib.pdf"), 2);
    const auto text = test::run_program({"pdftotext", "-l", "1", (dir / "rib.pdf").string(), "-"}).output;
    EXPECT_THAT(text, ::testing::HasSubstr("E387 | 400.00 mm | strona 1/2 (kolumna 1, wiersz 1)"));
}

// A series: count, first and last chord as "Generuj serie" asks them; the preview shows the
// member with the most pages; the label shows the chord typed while the drawing is calibrated.
TEST_F(TiledPdfCommand, SeriesWithCalibrationShowsItsLargestMember) {
    app->pdf_scale_factor = 1.05;
    ui.answer_integer(3).answer_decimal(200.0).answer_decimal(600.0);
    std::string preview, note;
    std::size_t pages = 0;
    answer_dialog([&](TiledPdfDialog &dialog) {
        preview = label_text(dialog.preview_label);
        note = label_text(dialog.note_label);
        ASSERT_TRUE(dialog.layout);
        pages = dialog.layout->page_count;
        EXPECT_NEAR(dialog.layout->variants[2].drawing_width_mm, 600.0 * 1.05, 1e-9);
    });
    ui.answer_file(dir / "series.pdf").answer_yes_no(false);
    run();

    EXPECT_EQ(preview, "Podglad: profil #3 (3 stron).");
    EXPECT_THAT(note, ::testing::StartsWith("Wspolczynnik kalibracji wydruku 1.050000 jest zastosowany"));
    EXPECT_EQ(ui.prompts()[4].save.initial_file, profile_series_file_name("E387", 3, ".pdf"));
    EXPECT_EQ(ui.messages().front().text, "Wygenerowano serie 3 profili w pliku PDF na wielu stronach (" +
                                              std::to_string(pages) + " stron A4).");
    EXPECT_EQ(pdf_pages(dir / "series.pdf"), static_cast<int>(pages));
    const auto text = test::run_program({"pdftotext", (dir / "series.pdf").string(), "-"}).output;
    EXPECT_THAT(text, ::testing::HasSubstr("E387 | 600.00 mm | strona " + std::to_string(pages) + "/"));
}

TEST_F(TiledPdfCommand, DialogRefusesAnOverlapItCannotUseAndCancelWritesNothing) {
    ui.answer_integer(1).answer_decimal(400.0);
    std::vector<std::string> counts;
    answer_dialog(
        [&](TiledPdfDialog &dialog) {
            dialog.overlap_field->setText("60");
            counts.push_back(label_text(dialog.count_label));
            EXPECT_FALSE(dialog.layout);
            EXPECT_TRUE(dialog.preview_canvas->display_list().empty());
            QTest::mouseClick(dialog.generate_button, Qt::LeftButton);
            EXPECT_FALSE(dialog.result);
            dialog.overlap_field->setText("abc");
            counts.push_back(label_text(dialog.count_label));
            QTest::mouseClick(dialog.generate_button, Qt::LeftButton);
            dialog.overlap_field->setText("0,5");
            counts.push_back(label_text(dialog.count_label));
        },
        false);
    run();

    EXPECT_THAT(counts, ElementsAre("Zakladka miedzy stronami musi miec od 0 do 50 mm.",
                                    "Podaj zakladke jako liczbe milimetrow, od 0 do 50.", "Strony: 2"));
    EXPECT_THAT(ui.messages(),
                ElementsAre(RecordedMessage{MessageKind::Error, "Blad PDF",
                                            "Zakladka miedzy stronami musi miec od 0 do 50 mm."},
                            RecordedMessage{MessageKind::Warning, "Bledne dane",
                                            "Podaj zakladke jako liczbe milimetrow, od 0 do 50."}));
    EXPECT_THAT(test::list_directory(dir.path()), ElementsAre(kDatabaseFileName));
}

// The preview draws the pages as the printer makes them, overlapping by the overlap to scale,
// pages left out light and under the printed ones, each printed page with its number.
TEST(TilePreview, PagesOverlapToScaleAndPagesLeftOutAreLight) {
    // A thin diagonal band over a 2 x 2 grid of A4 landscape pages: the lower right one is empty.
    TiledPdfOptions options;
    options.overlap_mm = 20;
    const TiledLayout layout =
        lay_out_tiled_pages({{"S", {{1, 0.8}, {0, 0.01}}, {{0, 0}, {1, 0.79}}, 400}}, options);
    const DisplayList list = draw_tile_preview(layout.variants[0], 7, 600, 400);
    std::vector<RectanglePrimitive> pages;
    std::vector<std::string> numbers;
    for (const Primitive &primitive : list) {
        if (const auto *rectangle = std::get_if<RectanglePrimitive>(&primitive)) {
            pages.push_back(*rectangle);
        } else if (const auto *text = std::get_if<TextPrimitive>(&primitive)) {
            numbers.push_back(text->text);
        }
    }
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].outline, "#d1d5db"); // column 2, row 2: nothing of the outline on it
    EXPECT_EQ(pages[1].outline, "#4b5563");
    EXPECT_THAT(numbers, ElementsAre("7", "8", "9"));
    const RectanglePrimitive &first = pages[1], &right = pages[2];
    const double scale = (first.x2 - first.x1) / 277.0;
    EXPECT_NEAR(right.x1 - first.x1, 257.0 * scale, 1e-9);
    EXPECT_NEAR(first.x2 - right.x1, 20.0 * scale, 1e-9);
    EXPECT_TRUE(std::holds_alternative<PolylinePrimitive>(list.back())); // the outline over the pages
}
