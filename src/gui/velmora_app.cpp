/*
 * Builds and runs the main window around an opened profile store. The constructor opens the store,
 * collects start-up warnings, builds the menu bar and the list and preview panes, and then fills
 * the list. run() shows the window and spins a local event loop until the window is destroyed. The
 * menu entries built here and the widget handlers all go through _run_guarded, which turns an
 * escaping exception into an error box and a stderr line. List rows and profile_ids_by_list_index
 * stay parallel. Closing hides the window and deletes it later, and its destroyed signal nulls
 * every widget pointer that the other methods check.
 */
#include "gui/velmora_app.h"

#include "geometry/analysis.h"
#include "gui/canvas/main_preview.h"
#include "gui/qt_user_interaction.h"
#include "rib_settings.h"

#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>
#include <iostream>
#include <stdexcept>

namespace velmora {

namespace {

// The window has a fixed size (setFixedSize), so the splitter's first layout is computed from
// these numbers rather than measured.
constexpr int kWindowWidth = 1100;
constexpr int kWindowHeight = 325;
constexpr int kWindowMargin = 8;
constexpr int kLeftPaneWeight = 1;
constexpr int kRightPaneWeight = 3;
constexpr int kGapBelowLabel = 4;
constexpr int kGapBelowSearch = 6;
constexpr int kGapBelowCanvas = 6;
constexpr int kGapBetweenLines = 2;

// Shown in the info line whenever no profile is selected, by _clear_preview and at start-up.
const QString kChooseProfileText = QStringLiteral("Wybierz profil z listy, aby zobaczyc podglad.");

// Hands the events of one widget to a function, so that VelmoraApp needs no QObject base.
class EventHook : public QObject {
public:
    // The hook is parented to the watched object, so Qt deletes it together with that object and
    // no one else has to free it.
    EventHook(QObject *parent, std::function<bool(QObject *, QEvent *)> hook)
        : QObject(parent), hook_(std::move(hook)) {}

protected:
    // Whatever the hook returns is what Qt sees: true consumes the event, false lets it reach the
    // watched object.
    bool eventFilter(QObject *watched, QEvent *event) override { return hook_(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> hook_;
};

QLabel *make_text_line(const QString &text) {
    auto *label = new QLabel(text);
    // Profile names are shown as typed, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A long name is cut off at the window's edge instead of widening the pane.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// The menu's mnemonic letters so far, in lower case.
QString used_mnemonics(const QMenu *menu) {
    // Only the first "&" of each entry counts, and letters are lower-cased so that "N" and "n"
    // collide.
    QString used;
    for (const QAction *action : menu->actions()) {
        const QString text = action->text();
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        if (at >= 0 && at + 1 < text.size()) {
            used += text.at(at + 1).toLower();
        }
    }
    return used;
}

// The label with "&" before a letter that no entry of the menu uses yet: the first letter of a
// word where one is free, else any letter. Unchanged when every letter is taken.
QString with_free_mnemonic(const QString &label, const QMenu *menu) {
    // Example: with "n" already used, "Nowy plik" skips the taken "N" at index 0 and finds the
    // free "p" at the start of the second word, giving "Nowy &plik".
    const QString used = used_mnemonics(menu);
    const auto free_at = [&](qsizetype i) {
        return label.at(i).isLetter() && !used.contains(label.at(i).toLower());
    };
    for (qsizetype i = 0; i < label.size(); ++i) {
        if ((i == 0 || label.at(i - 1).isSpace()) && free_at(i)) {
            return QString(label).insert(i, QLatin1Char('&'));
        }
    }
    // Second pass, reached only when no word-initial letter is free; it takes the first free
    // letter anywhere in the label.
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (free_at(i)) {
            return QString(label).insert(i, QLatin1Char('&'));
        }
    }
    return label;
}

// The platform's own key for a standard action where it has one, else the usual one.
QKeySequence standard_key(QKeySequence::StandardKey key, const QKeySequence &usual) {
    // Takes the first of the platform's bindings; an empty list means the platform defines none,
    // so the fallback is used.
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    return bindings.isEmpty() ? usual : bindings.constFirst();
}

// The names are listed one a line, the first ones only when there are many.
std::string unnormalizable_profiles_text(const std::vector<std::string> &names) {
    // Example: 25 names list the first 20 on separate lines, followed by a line saying 5 more.
    constexpr std::size_t kMostNamesListed = 20;
    std::string text = "Tych profili nie da sie sprowadzic do cieciwy o dlugosci 1: ich wspolrzedne nie sa "
                       "liczbami skonczonymi albo krawedz natarcia i krawedz splywu leza niemal w jednym "
                       "miejscu. Pozostawiono je w bazie bez zmian, ale nie da sie z nich utworzyc szablonow "
                       "ani plikow DAT. Popraw je przez \"Modyfikuj\" albo usun:";
    for (std::size_t i = 0; i < names.size() && i < kMostNamesListed; ++i) {
        text += "\n" + names[i];
    }
    if (names.size() > kMostNamesListed) {
        text += "\n... i " + std::to_string(names.size() - kMostNamesListed) + " innych";
    }
    return text;
}

// One line built from the name and the point counts of both surfaces; it is set into info_label
// when a profile is selected.
std::string profile_info_text(const AirfoilProfile &profile) {
    return "Profil: " + profile.name + " | Punkty gora: " + std::to_string(profile.upper.size()) +
           " | Punkty dol: " + std::to_string(profile.lower.size());
}

} // namespace

// Order matters: the store must be open before _note_library_problems reads its notes, and the
// widgets must exist before _refresh_profiles fills them.
VelmoraApp::VelmoraApp(std::filesystem::path app_dir_, UserInteraction &ui_, std::string build_date)
    : app_dir(std::move(app_dir_)), db_path(app_dir / kDatabaseFileName),
      calibration_file(app_dir / kCalibrationFileName), ui(ui_) {
    db = std::make_unique<AirfoilDatabase>(db_path);
    _note_library_problems();
    pdf_scale_factor = _load_pdf_scale_factor();
    // The rib settings file sits in the same folder as the calibration file, and that folder is
    // app_dir.
    rib_settings_file = calibration_file.parent_path() / kRibSettingsFileName;
    rib_features = read_rib_settings(rib_settings_file);
    _build_window(build_date);
    // A constructor that throws gets no destructor call, so the already built window is torn down
    // here before the exception propagates.
    try {
        _refresh_profiles();
    } catch (...) {
        _destroy_window();
        throw;
    }
}

// If _on_close already scheduled the deletion and it ran, window_ is null here and nothing is
// deleted twice.
VelmoraApp::~VelmoraApp() {
    _destroy_window();
}

void VelmoraApp::_destroy_window() {
    // window_ is a QPointer, so it is already null if the window was destroyed some other way.
    if (window_) {
        // Handlers are cut off first, because deleting the widgets could otherwise fire selection
        // or resize callbacks into half-destroyed state.
        _detach_handlers();
        delete window_.data();
    }
}

int VelmoraApp::run() {
    // root is null once the window has been destroyed, for example after a failed build, so there
    // is nothing to show.
    if (!root) {
        return 0;
    }
    QEventLoop loop;
    // Connected before anything can close the window, so the loop is sure to end when the window
    // goes away.
    QObject::connect(root, &QObject::destroyed, &loop, &QEventLoop::quit);
    root->show();
    _show_startup_warnings();
    // A start-up warning box may run a nested loop, during which the user can close the window and
    // the deferred delete can run. In that case destroyed has already fired, and exec() would
    // never be told to quit.
    if (root) {
        loop.exec();
    }
    return 0;
}

void VelmoraApp::_show_startup_warnings() {
    std::vector<StartupWarning> warnings;
    // The member is emptied before any box is shown, so each warning appears once even if this is
    // called again.
    warnings.swap(startup_warnings);
    for (const StartupWarning &warning : warnings) {
        ui.warning(root, warning.title, warning.text);
    }
}

// What the opening of the library found: a library that cannot be written, and rows left as
// they were because they have no unit-chord form.
void VelmoraApp::_note_library_problems() {
    const StoreOpeningNotes &notes = db->opening_notes();
    if (notes.read_only) {
        startup_warnings.push_back(
            {"Baza tylko do odczytu",
             "Bazy profili nie mozna zapisac: plik bazy albo jego folder jest tylko do odczytu.\n" +
                 path_to_qstring(db_path).toStdString() +
                 "\nProfile mozna przegladac i tworzyc z nich szablony, ale nowe profile, zmiany i "
                 "usuniecia nie zostana zapisane. Aby je zapisywac, zmien uprawnienia pliku i folderu albo "
                 "skopiuj baze tam, gdzie mozna zapisywac."});
    }
    if (!notes.unnormalizable_names.empty()) {
        startup_warnings.push_back(
            {"Profile pozostawione bez zmian", unnormalizable_profiles_text(notes.unnormalizable_names)});
    }
}

void VelmoraApp::run_command(void (VelmoraApp::*command)()) {
    // Calls the member-function pointer on this object inside the same guard the widget handlers
    // use.
    _run_guarded([this, command] { (this->*command)(); });
}

void VelmoraApp::_run_guarded(const std::function<void()> &handler) {
    std::string reason;
    try {
        handler();
        // Returning on success keeps the error path below only for the two catch blocks.
        return;
    } catch (const std::exception &failure) {
        reason = failure.what();
    } catch (...) {
        // Reached for a thrown value that is not a std::exception; it gets a fixed reason text.
        reason = "nieznany blad";
    }
    const std::string text = "Operacja nie powiodla sie:\n" + reason;
    std::cerr << text << std::endl;
    ui.error(root, "Blad", text);
}

// ---------------------------------------------------------------------------------------------
// The window

void VelmoraApp::_build_window(const std::string &build_date) {
    // root is nulled by _forget_widgets, while window_ tracks the same object as a QPointer;
    // _destroy_window and _on_close test window_.
    root = new QMainWindow;
    window_ = root;
    root->setWindowTitle(QString::fromStdString("Velmora v1." + build_date));
    root->setFixedSize(kWindowWidth, kWindowHeight);
    _build_menu_bar();
    _build_content();

    // The window's close button closes the way "Zamknij" does.
    root->installEventFilter(new EventHook(root, [this](QObject *, QEvent *event) {
        if (event->type() != QEvent::Close) {
            return false;
        }
        run_command(&VelmoraApp::_on_close);
        return true;
    }));
    // No context object is given, so this also runs during the delete in _destroy_window, after
    // which every widget pointer is null.
    QObject::connect(root, &QObject::destroyed, [this] { _forget_widgets(); });
}

void VelmoraApp::_build_menu_bar() {
    QMenuBar *bar = root->menuBar();
    using Key = QKeySequence;

    // Every label given here already contains "&", so _add_menu_entry keeps these mnemonics as
    // they are.
    QMenu *profile_menu = bar->addMenu(QStringLiteral("&Profil"));
    _add_menu_entry(profile_menu, "&Nowy", &VelmoraApp::_open_new_profile_dialog,
                    standard_key(Key::New, Key(Qt::CTRL | Qt::Key_N)));
    _add_menu_entry(profile_menu, "&Modyfikuj", &VelmoraApp::_open_modify_profile_dialog,
                    Key(Qt::CTRL | Qt::Key_E));
    _add_menu_entry(profile_menu, "&Kopiuj", &VelmoraApp::_copy_selected_profile, Key(Qt::CTRL | Qt::Key_D));
    _add_menu_entry(profile_menu, "&Porownaj", &VelmoraApp::_open_compare_profiles_dialog,
                    Key(Qt::CTRL | Qt::Key_R));
    _add_menu_entry(profile_menu, "&Usun", &VelmoraApp::_delete_selected_profile,
                    standard_key(Key::Delete, Key(Qt::Key_Delete)));
    profile_menu->addSeparator();
    _add_menu_entry(profile_menu, "Nowy N&ACA...", &VelmoraApp::_open_new_naca_dialog,
                    Key(Qt::CTRL | Qt::SHIFT | Qt::Key_N));

    QMenu *dat_menu = bar->addMenu(QStringLiteral("&Imp/Exp DAT"));
    _add_menu_entry(dat_menu, "&Importuj z DAT", &VelmoraApp::_import_dat,
                    standard_key(Key::Open, Key(Qt::CTRL | Qt::Key_O)));
    _add_menu_entry(dat_menu, "&Eksportuj do DAT", &VelmoraApp::_export_selected_to_dat,
                    Key(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    QMenu *dxf_menu = bar->addMenu(QStringLiteral("Generuj pliki &DXF"));
    _add_menu_entry(dxf_menu, "Generuj &jeden", &VelmoraApp::_generate_selected_dxf,
                    Key(Qt::CTRL | Qt::Key_G));
    _add_menu_entry(dxf_menu, "Generuj &serie", &VelmoraApp::_generate_series_dxf,
                    Key(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    _add_menu_entry(dxf_menu, "Generuj serie z &dwoch profili",
                    &VelmoraApp::_generate_series_two_profiles_dxf, Key(Qt::CTRL | Qt::ALT | Qt::Key_G));

    QMenu *pdf_menu = bar->addMenu(QStringLiteral("Generuj szablon do PD&F"));
    _add_menu_entry(pdf_menu, "Generuj &jeden", &VelmoraApp::_generate_selected_pdf,
                    standard_key(Key::Print, Key(Qt::CTRL | Qt::Key_P)));
    _add_menu_entry(pdf_menu, "Generuj &serie", &VelmoraApp::_generate_series_pdf,
                    Key(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    _add_menu_entry(pdf_menu, "Generuj serie z &dwoch profili",
                    &VelmoraApp::_generate_series_two_profiles_pdf, Key(Qt::CTRL | Qt::ALT | Qt::Key_P));
    pdf_menu->addSeparator();
    _add_menu_entry(pdf_menu, "Wygeneruj szablon &kalibracji PDF", &VelmoraApp::_generate_calibration_pdf,
                    Key(Qt::CTRL | Qt::Key_K));
    _add_menu_entry(pdf_menu, "Kalibruj &proporcje PDF", &VelmoraApp::_calibrate_pdf_proportions,
                    Key(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    pdf_menu->addSeparator();
    _add_menu_entry(pdf_menu, "Na &wielu stronach...", &VelmoraApp::_generate_tiled_pdf,
                    Key(Qt::CTRL | Qt::Key_T));

    QMenu *sheets_menu = bar->addMenu(QStringLiteral("&Arkusze"));
    _add_menu_entry(sheets_menu, "Eksportuj do &SVG...", &VelmoraApp::_export_selected_svg,
                    Key(Qt::CTRL | Qt::Key_L));
    _add_menu_entry(sheets_menu, "Eksportuj serie do S&VG...", &VelmoraApp::_export_series_svg,
                    Key(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    _add_menu_entry(sheets_menu, "Eksportuj serie z dwoch &profili do SVG...",
                    &VelmoraApp::_export_series_two_profiles_svg, Key(Qt::CTRL | Qt::ALT | Qt::Key_L));
    sheets_menu->addSeparator();
    _add_menu_entry(sheets_menu, "Eksportuj serie do &DXF na arkuszach...",
                    &VelmoraApp::_export_series_dxf_sheets, Key(Qt::CTRL | Qt::Key_J));
    _add_menu_entry(sheets_menu, "Eksportuj serie z dwoch profili do DXF na a&rkuszach...",
                    &VelmoraApp::_export_series_two_profiles_dxf_sheets,
                    Key(Qt::CTRL | Qt::SHIFT | Qt::Key_J));
    sheets_menu->addSeparator();
    _add_menu_entry(sheets_menu, "&Zwarta seria PDF...", &VelmoraApp::_generate_compact_series_pdf,
                    Key(Qt::CTRL | Qt::Key_M));
    _add_menu_entry(sheets_menu, "Zwarta seria PDF z dw&och profili...",
                    &VelmoraApp::_generate_compact_series_two_profiles_pdf,
                    Key(Qt::CTRL | Qt::SHIFT | Qt::Key_M));

    _build_rib_menu(bar);

    QMenu *help_menu = bar->addMenu(QStringLiteral("P&omoc"));
    _add_menu_entry(help_menu, "&O programie", &VelmoraApp::_show_about,
                    standard_key(Key::HelpContents, Key(Qt::Key_F1)));

    // "Zamknij" sits on the bar itself, with no drop-down.
    QAction *close_action = bar->addAction(QStringLiteral("&Zamknij"));
    close_action->setShortcut(standard_key(Key::Quit, Key(Qt::CTRL | Qt::Key_Q)));
    // root as the context object disconnects the lambda when the window is destroyed, so a late
    // trigger cannot reach a dead window.
    QObject::connect(close_action, &QAction::triggered, root,
                     [this] { run_command(&VelmoraApp::_on_close); });
}

QAction *VelmoraApp::_add_menu_entry(QMenu *menu, const char *text, void (VelmoraApp::*command)(),
                                     const QKeySequence &shortcut) {
    QString label = QString::fromUtf8(text);
    // A label with its own "&" is trusted as is; only bare labels get a mnemonic picked from the
    // letters still free in this menu.
    if (!label.contains(QLatin1Char('&'))) {
        label = with_free_mnemonic(label, menu);
    }
    QAction *action = menu->addAction(label);
    action->setShortcut(shortcut);
    // Connected with root as context, so the command cannot run after the window is gone.
    QObject::connect(action, &QAction::triggered, root, [this, command] { run_command(command); });
    return action;
}

void VelmoraApp::_build_content() {
    auto *central = new QWidget;
    root->setCentralWidget(central);
    auto *outer = new QHBoxLayout(central);
    outer->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
    auto *splitter = new QSplitter(Qt::Horizontal);
    // With collapsing off, the divider cannot shrink either pane to nothing.
    splitter->setChildrenCollapsible(false);
    outer->addWidget(splitter);

    auto *left = new QWidget;
    auto *left_layout = new QVBoxLayout(left);
    left_layout->setContentsMargins(0, 0, 0, 0);
    left_layout->setSpacing(0);
    auto *list_title = new QLabel(QStringLiteral("Profile w bazie:"));
    list_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_title->setToolTip(QStringLiteral("Biblioteka profili: ") + path_to_qstring(db_path));
    left_layout->addWidget(list_title);
    left_layout->addSpacing(kGapBelowLabel);
    search_field = new QLineEdit;
    left_layout->addWidget(search_field);
    left_layout->addSpacing(kGapBelowSearch);
    profile_listbox = new QListWidget;
    // At most one row can be selected, which keeps _get_selected_profile_id's answer unambiguous.
    profile_listbox->setSelectionMode(QAbstractItemView::SingleSelection);
    profile_listbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    profile_listbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Stretch factor 1 gives the list all leftover height below the title and the search field.
    left_layout->addWidget(profile_listbox, 1);

    auto *right = new QWidget;
    auto *right_layout = new QVBoxLayout(right);
    right_layout->setContentsMargins(0, 0, 0, 0);
    right_layout->setSpacing(0);
    preview_canvas = new DisplayListCanvas;
    preview_canvas->set_border_color(QStringLiteral("#cccccc"));
    right_layout->addWidget(preview_canvas, 1);
    right_layout->addSpacing(kGapBelowCanvas);
    info_label = make_text_line(kChooseProfileText);
    right_layout->addWidget(info_label);
    right_layout->addSpacing(kGapBetweenLines);
    // Starts empty; it is filled only when a profile's analysis is shown.
    metrics_label = make_text_line(QString());
    right_layout->addWidget(metrics_label);

    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, kLeftPaneWeight);
    splitter->setStretchFactor(1, kRightPaneWeight);
    // The preview has no natural width of its own, so the panes start at 1 : 3 of the width
    // between the margins; the user's divider decides after that.
    const int panes_width = kWindowWidth - 2 * kWindowMargin - splitter->handleWidth();
    // Example: a 5-pixel handle gives 1100 - 16 - 5 = 1079, so left = 1079 / 4 = 269 (integer
    // division) and right = 810.
    const int left_width = panes_width * kLeftPaneWeight / (kLeftPaneWeight + kRightPaneWeight);
    splitter->setSizes({left_width, panes_width - left_width});

    // The filter reruns after each key release, and returning false still lets the field receive
    // the key.
    search_field->installEventFilter(new EventHook(search_field, [this](QObject *, QEvent *event) {
        if (event->type() == QEvent::KeyRelease) {
            _run_guarded([this] { _on_search_changed(); });
        }
        return false;
    }));
    // Fires for the user's changes only: every change made by the code blocks the list's signals.
    QObject::connect(profile_listbox, &QListWidget::itemSelectionChanged, root,
                     [this] { _run_guarded([this] { _on_profile_selected(); }); });
    // A new canvas size needs a redraw at that size; the callback is cleared in _detach_handlers
    // before teardown.
    preview_canvas->on_resize = [this](int, int) { _run_guarded([this] { _on_canvas_resize(); }); };
}

void VelmoraApp::_detach_handlers() {
    if (profile_listbox) {
        // Blocking signals, not disconnecting, is enough because nothing unblocks the list once
        // the window is going away.
        profile_listbox->blockSignals(true);
    }
    if (preview_canvas) {
        preview_canvas->on_resize = nullptr;
    }
}

// Called from the window's destroyed signal; the null checks elsewhere (run,
// _get_selected_profile_id, _detach_handlers) rely on this.
void VelmoraApp::_forget_widgets() {
    root = nullptr;
    search_field = nullptr;
    profile_listbox = nullptr;
    preview_canvas = nullptr;
    info_label = nullptr;
    metrics_label = nullptr;
    rib_settings_action = nullptr;
}

void VelmoraApp::_on_close() {
    if (db) {
        // The store is closed even when the window is already gone.
        db->close();
    }
    if (window_) {
        _detach_handlers();
        window_->hide();
        // Deleted once the handler that called us has returned: "Zamknij" runs inside the
        // menu bar's own event handling.
        window_->deleteLater();
    }
}

// ---------------------------------------------------------------------------------------------
// Selection and the operations that commands share

std::optional<std::int64_t> VelmoraApp::_get_selected_profile_id() const {
    if (!profile_listbox) {
        return std::nullopt;
    }
    // With single selection there is at most one index, but the smallest row is taken anyway so
    // the result never depends on the model's order.
    std::optional<int> first_row;
    for (const QModelIndex &index : profile_listbox->selectionModel()->selectedIndexes()) {
        if (!first_row || index.row() < *first_row) {
            first_row = index.row();
        }
    }
    // Rows are mapped to ids through profile_ids_by_list_index; a row outside it, or no selection,
    // gives no id.
    if (!first_row || *first_row < 0 ||
        static_cast<std::size_t>(*first_row) >= profile_ids_by_list_index.size()) {
        return std::nullopt;
    }
    return profile_ids_by_list_index[static_cast<std::size_t>(*first_row)];
}

std::optional<AirfoilProfile> VelmoraApp::_get_selected_profile() {
    const auto id = _get_selected_profile_id();
    if (!id) {
        return std::nullopt;
    }
    // Read from the store by id each time, not from the cached profiles vector, so the preview
    // shows what is stored now.
    return db->get_profile_by_id(*id);
}

void VelmoraApp::_refresh_profiles() {
    // The cached list is replaced whole, and the filter rebuilds the visible rows from it with no
    // preferred id, which leaves no row selected.
    profiles = db->list_profiles();
    _apply_profile_filter();
}

void VelmoraApp::_select_profile_by_id(std::int64_t id) {
    // When the id is hidden by the current search text, or not present, the selection and the
    // preview are left untouched.
    for (std::size_t row = 0; row < profile_ids_by_list_index.size(); ++row) {
        if (profile_ids_by_list_index[row] != id) {
            continue;
        }
        {
            // The selection changes silently, and then _on_profile_selected runs exactly once,
            // below.
            const QSignalBlocker quiet(profile_listbox);
            profile_listbox->clearSelection();
            profile_listbox->setCurrentRow(static_cast<int>(row));
            profile_listbox->scrollToItem(profile_listbox->item(static_cast<int>(row)));
        }
        _on_profile_selected();
        return;
    }
}

void VelmoraApp::_apply_profile_filter(std::optional<std::int64_t> preferred_id) {
    // The search ignores case and surrounding spaces; an empty needle shows every profile.
    const QString needle = search_field->text().trimmed().toLower();
    std::optional<int> preferred_row;
    {
        const QSignalBlocker quiet(profile_listbox);
        profile_listbox->clear();
        // Cleared together with the list so that row i and profile_ids_by_list_index[i] always
        // describe the same profile.
        profile_ids_by_list_index.clear();
        for (const AirfoilProfile &profile : profiles) {
            if (!profile.id) {
                continue; // the store gives every profile an id; a row without one could not be used
            }
            const QString name = QString::fromStdString(profile.name);
            if (!needle.isEmpty() && !name.toLower().contains(needle)) {
                continue;
            }
            // Only the first matching row is taken, in case an id appears more than once.
            if (preferred_id && !preferred_row && *profile.id == *preferred_id) {
                preferred_row = profile_listbox->count();
            }
            profile_listbox->addItem(name);
            profile_ids_by_list_index.push_back(*profile.id);
        }
        if (preferred_row) {
            // Selected and made the active row, but the list is not scrolled to it.
            const bool auto_scroll = profile_listbox->hasAutoScroll();
            profile_listbox->setAutoScroll(false);
            profile_listbox->clearSelection();
            profile_listbox->setCurrentRow(*preferred_row);
            profile_listbox->setAutoScroll(auto_scroll);
        }
    }
    // Selected rows are drawn explicitly because the blocker suppressed the selection signal.
    if (preferred_row) {
        _on_profile_selected();
        return;
    }
    // When the preferred profile is filtered out, or none was given, nothing is selected, so both
    // text lines return to their empty state.
    _clear_preview();
    metrics_label->setText(QString());
}

void VelmoraApp::_on_search_changed() {
    // Passing the current id keeps the selection across a new search text as long as that profile
    // still matches.
    _apply_profile_filter(_get_selected_profile_id());
}

void VelmoraApp::_clear_preview() {
    // metrics_label is left as it is here; callers that need it empty clear it themselves.
    preview_canvas->clear();
    info_label->setText(kChooseProfileText);
}

void VelmoraApp::_on_profile_selected() {
    const auto profile = _get_selected_profile();
    // Also covers an id that the store no longer returns.
    if (!profile) {
        _clear_preview();
        return;
    }
    _draw_profile_preview(*profile);
    const ProfileAnalysis analysis = _analyze_profile(profile->upper, profile->lower);
    metrics_label->setText(QString::fromStdString(format_analysis_line(analysis)));
    info_label->setText(QString::fromStdString(profile_info_text(*profile)));
}

void VelmoraApp::_on_canvas_resize() {
    // With no selection the resize changes nothing, and the canvas stays as it was cleared.
    if (const auto profile = _get_selected_profile()) {
        _draw_profile_preview(*profile);
        const ProfileAnalysis analysis = _analyze_profile(profile->upper, profile->lower);
        metrics_label->setText(QString::fromStdString(format_analysis_line(analysis)));
    }
}

void VelmoraApp::_draw_profile_preview(const AirfoilProfile &profile) {
    preview_canvas->clear();
    // The canvas's size must be the laid-out one, also right after the window was built.
    if (QLayout *layout = root->layout()) {
        layout->activate();
    }
    preview_canvas->set_display_list(
        build_main_preview(profile, preview_canvas->width(), preview_canvas->height()));
}

// ---------------------------------------------------------------------------------------------
// Handing generated files to the desktop

void VelmoraApp::_ask_open_generated_pdf(const std::filesystem::path &path) {
    _ask_open_generated(path, "PDF");
}

void VelmoraApp::_ask_open_generated_dxf(const std::filesystem::path &path) {
    _ask_open_generated(path, "DXF");
}

void VelmoraApp::_ask_open_generated_svg(const std::filesystem::path &path) {
    _ask_open_generated(path, "SVG");
}

void VelmoraApp::_ask_open_generated(const std::filesystem::path &path, const std::string &file_kind) {
    // A "no" answer leaves the written file alone and shows nothing more.
    if (!ui.ask_yes_no(root, "Otworzyc " + file_kind,
                       "Czy chcesz teraz otworzyc wygenerowany plik " + file_kind + "?")) {
        return;
    }
    // Whatever goes wrong, the file is already written: say why it did not open and go on. The
    // reason may come later, from the event loop, when the window may be gone already.
    _open_file_default_app(path, [&interaction = ui, window = QPointer<QMainWindow>(root),
                                  file_kind](const std::string &reason) {
        // The QPointer is null once the window is destroyed, and then the failure is dropped
        // rather than shown with a dead parent.
        if (window) {
            interaction.error(window, "Blad", "Nie udalo sie otworzyc pliku " + file_kind + ":\n" + reason);
        }
    });
}

void VelmoraApp::_open_file_default_app(const std::filesystem::path &path, OpenFailureReport report_failure) {
    ui.open_with_default_app(path, std::move(report_failure));
}

void VelmoraApp::_show_function_unavailable() {
    // Shown as an information box over the main window rather than as an error.
    ui.information(root, "Funkcja niedostepna", "Ta funkcja nie jest jeszcze dostepna.");
}

} // namespace velmora
