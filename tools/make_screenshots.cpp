// Screenshots of the real program for docs/guide.md, made again whenever the window changes:
// scripts/screenshots runs this under Xvfb. It builds a small library from the published airfoil
// files of the tests, opens the main window, a menu, the editor, the two-profile series dialog
// and the calibration prompt, grabs each as a PNG and writes a PDF template and the calibration
// page beside them for the script to render.
//
// Usage: velmora_screenshots OUTPUT_DIR AIRFOIL_DIR
#include "dat_io.h"
#include "db.h"
#include "gui/canvas/display_list_canvas.h"
#include "gui/dialogs/new_profile_dialog.h"
#include "gui/dialogs/number_prompt_dialog.h"
#include "gui/dialogs/two_profiles_series_dialog.h"
#include "gui/qt_translations.h"
#include "gui/user_interaction.h"
#include "gui/velmora_app.h"
#include "pdf_export.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <iostream>

namespace {

using namespace velmora;

// Nothing is asked while the pictures are taken: every question is answered as cancelled.
class SilentInteraction : public UserInteraction {
public:
    void show_message(QWidget *, MessageKind, const std::string &, const std::string &) override {}
    bool ask_yes_no(QWidget *, const std::string &, const std::string &, DefaultAnswer) override { return false; }
    std::optional<std::string> ask_text(QWidget *, const std::string &, const std::string &,
                                        const std::string &) override {
        return std::nullopt;
    }
    std::optional<double> ask_decimal(QWidget *, const std::string &, const std::string &, double) override {
        return std::nullopt;
    }
    std::optional<long long> ask_integer(QWidget *, const std::string &, const std::string &, long long) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> ask_open_file(QWidget *, const OpenDialogOptions &) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> ask_save_file(QWidget *, const SaveDialogOptions &) override {
        return std::nullopt;
    }
    void open_with_default_app(const std::filesystem::path &, OpenFailureReport) override {}
    int run_modal(QDialog &) override { return 0; }
};

// Lets the window system lay out and paint the widget, then saves what it shows.
void save_picture(QWidget &widget, const std::filesystem::path &file) {
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget)) {
        std::cerr << "not shown: " << file << std::endl;
    }
    QApplication::processEvents();
    if (!widget.grab().save(QString::fromStdString(file.string()))) {
        throw std::runtime_error("cannot write " + file.string());
    }
    std::cout << file.string() << std::endl;
}

void store_library(const std::filesystem::path &app_dir, const std::filesystem::path &airfoils) {
    AirfoilDatabase db(app_dir / kDatabaseFileName);
    const std::pair<const char *, const char *> files[] = {
        {"naca2412.dat", "NACA 2412"}, {"clarky_noheader.dat", "Clark Y"}, {"e387.dat", "E387"}, {"s1223.dat", "S1223"}};
    for (const auto &[file, name] : files) {
        const DatFileContent content = import_dat_file(airfoils / file);
        db.add_profile(name, content.upper, content.lower);
    }
}

void select(VelmoraApp &app, const std::string &name) {
    for (const auto &profile : app.profiles) {
        if (profile.name == name && profile.id) {
            app._select_profile_by_id(*profile.id);
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: velmora_screenshots OUTPUT_DIR AIRFOIL_DIR" << std::endl;
        return 2;
    }
    QApplication application(argc, argv);
    install_polish_qt_translations(application);
    const std::filesystem::path out = argv[1];
    const std::filesystem::path airfoils = argv[2];
    std::filesystem::create_directories(out);
    QTemporaryDir app_dir;
    try {
        const std::filesystem::path dir = app_dir.path().toStdString();
        store_library(dir, airfoils);
        SilentInteraction ui;
        VelmoraApp app(dir, ui, "20250305");
        select(app, "NACA 2412");
        save_picture(*app.root, out / "main-window.png");

        // The PDF menu open over the window, with its shortcuts.
        QMenu *pdf_menu = nullptr;
        for (QAction *action : app.root->menuBar()->actions()) {
            if (action->menu() && action->text().remove(QLatin1Char('&')).contains(QStringLiteral("PDF"))) {
                pdf_menu = action->menu();
            }
        }
        if (pdf_menu != nullptr) {
            pdf_menu->popup(app.root->mapToGlobal(QPoint(300, 20)));
            save_picture(*pdf_menu, out / "menu-pdf.png");
            pdf_menu->hide();
        }

        const auto clark = app.db->list_profiles();
        for (const auto &profile : clark) {
            if (profile.name != "Clark Y") {
                continue;
            }
            NewProfileDialog editor(app.root, ui, "Modyfikuj profil", profile.name, profile.upper, profile.lower,
                                    "Zapisz zmiany");
            editor.resize(1120, 620);
            editor.show();
            QApplication::processEvents();
            editor._select_table_row(Surface::Upper, 8);
            save_picture(editor, out / "editor.png");
        }

        TwoProfilesSeriesDialog series(app.root, ui, app.db->list_profiles(), std::nullopt);
        series.first_combo->setCurrentText(QStringLiteral("Clark Y"));
        series.last_combo->setCurrentText(QStringLiteral("NACA 2412"));
        series.count_field->setText(QStringLiteral("6"));
        series._refresh_preview();
        save_picture(series, out / "series-dialog.png");

        NumberPromptDialog prompt(app.root, "Kalibracja PDF", "Podaj wymiar rzeczywisty (mm):",
                                  NumberPromptDialog::Kind::Decimal, 0.01, 0);
        prompt.field->setText(QStringLiteral("97,5"));
        save_picture(prompt, out / "calibration-prompt.png");

        // Files for the script to render: one rib at 200 mm and the calibration page.
        for (const auto &profile : app.db->list_profiles()) {
            if (profile.name == "NACA 2412") {
                generate_airfoil_template_pdf(out / "template.pdf", profile.name, profile.upper, profile.lower,
                                              200.0, 200.0);
            }
        }
        generate_pdf_calibration_template(out / "calibration.pdf", 100.0);
    } catch (const std::exception &failure) {
        std::cerr << failure.what() << std::endl;
        return 1;
    }
    return 0;
}
