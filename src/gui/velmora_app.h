#pragma once
// The main window and everything it owns: the profile store, the print scale factor, the
// list of profiles with its search field, the preview with its two text lines, and the menu
// bar whose entries run the commands. The commands are methods of this class, each group in
// its own file (library_commands.cpp, template_commands.cpp, ...); they reach the user only
// through `ui`, with `root` as the parent of every message and prompt.

#include "app_paths.h"
#include "db.h"
#include "geometry/rib.h"
#include "gui/canvas/display_list_canvas.h"
#include "gui/user_interaction.h"
#include "models.h"

#include <QKeySequence>
#include <QPointer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;

namespace velmora {

// A problem found while starting that the user is told about once the window is up.
struct StartupWarning {
    std::string title;
    std::string text;
};

class VelmoraApp {
public:
    // Opens the store (throws on failure: DatabaseError, CoordinateTextError), loads the scale
    // factor, builds the window (not shown) and fills the list. What the user should know about
    // the library and the calibration file is kept in startup_warnings for run().
    VelmoraApp(std::filesystem::path app_dir, UserInteraction &ui,
               std::string build_date = get_build_date_token());
    ~VelmoraApp();
    VelmoraApp(const VelmoraApp &) = delete;
    VelmoraApp &operator=(const VelmoraApp &) = delete;

    // Shows the window, then the start-up warnings over it, and runs the event loop until the
    // window is destroyed (by _on_close).
    int run();

    // Shows each start-up warning once, over the main window, as a warning box.
    void _show_startup_warnings();
    std::vector<StartupWarning> startup_warnings;

    // Runs a command the way the menu does: a failure that the command does not catch
    // (FileIoError, DatabaseError, any std::exception) becomes the error box
    // "Blad" / "Operacja nie powiodla sie:\n{error}" over the main window and a line on stderr.
    void run_command(void (VelmoraApp::*command)());

    std::filesystem::path app_dir, db_path, calibration_file;
    // The rib settings beside the calibration file, and the features every template gets.
    std::filesystem::path rib_settings_file;
    RibFeatures rib_features;
    UserInteraction &ui;
    std::unique_ptr<AirfoilDatabase> db;
    double pdf_scale_factor = 1.0;
    std::vector<AirfoilProfile> profiles;
    std::vector<std::int64_t> profile_ids_by_list_index;
    // The window and its widgets. All of them become null once the window is destroyed.
    QMainWindow *root = nullptr;
    QLineEdit *search_field = nullptr; // its text is the search text
    QListWidget *profile_listbox = nullptr;
    DisplayListCanvas *preview_canvas = nullptr;
    QLabel *info_label = nullptr;
    QLabel *metrics_label = nullptr;
    QAction *rib_settings_action = nullptr; // checked while any rib feature is on

    // Operations shared by the commands.
    std::optional<std::int64_t> _get_selected_profile_id() const;
    std::optional<AirfoilProfile> _get_selected_profile();
    void _refresh_profiles();
    void _select_profile_by_id(std::int64_t id);
    void _ask_open_generated_pdf(const std::filesystem::path &path);
    void _ask_open_generated_dxf(const std::filesystem::path &path);
    void _ask_open_generated_svg(const std::filesystem::path &path);
    void _open_file_default_app(const std::filesystem::path &path, OpenFailureReport report_failure);
    void _on_close();

    // The list, its filter and the preview.
    void _apply_profile_filter(std::optional<std::int64_t> preferred_id = std::nullopt);
    void _on_search_changed();
    void _on_profile_selected();
    void _on_canvas_resize();
    void _draw_profile_preview(const AirfoilProfile &profile);

    // Commands (each defined in its group's file).
    void _open_new_profile_dialog();
    void _open_modify_profile_dialog();
    void _copy_selected_profile();
    void _open_compare_profiles_dialog();
    void _delete_selected_profile();
    void _import_dat();
    void _export_selected_to_dat();
    void _generate_selected_dxf();
    void _generate_series_dxf();
    void _generate_series_two_profiles_dxf();
    void _generate_selected_pdf();
    void _generate_series_pdf();
    void _generate_series_two_profiles_pdf();
    void _generate_calibration_pdf();
    void _calibrate_pdf_proportions();
    // A template over several pages (tiled_pdf_commands.cpp).
    void _generate_tiled_pdf();
    void _open_new_naca_dialog();
    // Ribs nested on sheets (sheet_commands.cpp).
    void _export_selected_svg();
    void _export_series_svg();
    void _export_series_two_profiles_svg();
    void _export_series_dxf_sheets();
    void _export_series_two_profiles_dxf_sheets();
    void _generate_compact_series_pdf();
    void _generate_compact_series_two_profiles_pdf();
    void _open_rib_settings_dialog();

    // A template command's success text, with the rib features named when any is on.
    std::string _with_rib_features(const std::string &success_text) const;
    void _show_about();

    // Library and calibration helpers.
    // True when stored; a taken name is shown as an error and gives false.
    bool _save_profile(const std::string &name, const std::vector<Point> &upper,
                       const std::vector<Point> &lower);
    // Stores a new profile while the dialog that made it is open: true when stored; otherwise the
    // reason is shown over the dialog, which stays open with everything typed. Never throws.
    bool _store_new_profile(QWidget *dialog, const AirfoilProfile &entered);
    std::string _build_copy_name(const std::string &base_name);
    double _load_pdf_scale_factor();
    void _save_pdf_scale_factor(double factor);
    double _apply_pdf_calibration(double length_mm) const;

private:
    void _note_library_problems();
    void _build_window(const std::string &build_date);
    void _build_menu_bar();
    void _build_rib_menu(QMenuBar *bar);
    void _show_rib_features_state();
    void _build_content();
    // Adds an entry that runs the command. A text without "&" gets a mnemonic of its own (a letter
    // that no other entry of the menu uses, a word's first letter where possible); the shortcut,
    // when given, is shown in the menu.
    QAction *_add_menu_entry(QMenu *menu, const char *text, void (VelmoraApp::*command)(),
                             const QKeySequence &shortcut = {});
    void _clear_preview();
    void _run_guarded(const std::function<void()> &handler);
    void _detach_handlers();
    void _destroy_window();
    void _forget_widgets();
    void _ask_open_generated(const std::filesystem::path &path, const std::string &file_kind);
    // Shown by a menu entry whose command is not built yet.
    void _show_function_unavailable();

    QPointer<QMainWindow> window_;
    QObject *event_filter_ = nullptr; // owned by the window
};

} // namespace velmora
