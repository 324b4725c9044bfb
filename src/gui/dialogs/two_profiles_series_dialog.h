#pragma once
// The dialog of the two-profile series: the first and the last profile, the number of members
// and the two chords, with a scrolling preview of every member. It ends with a choice in
// `result` ("Generuj" with valid values) or without one ("Anuluj", the close button).

#include "gui/canvas/series_preview.h"
#include "models.h"

#include <QDialog>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace velmora {

class DisplayListCanvas;
class UserInteraction;

struct TwoProfilesSeriesChoice {
    std::int64_t first_id = 0;
    std::int64_t last_id = 0;
    long long count = 0;
    double first_chord = 0.0;
    double last_chord = 0.0;
};

class TwoProfilesSeriesDialog : public QDialog {
    Q_OBJECT
public:
    // Pixels that one wheel step scrolls the preview by.
    static constexpr int kScrollUnit = 20;

    TwoProfilesSeriesDialog(QWidget *parent, UserInteraction &ui, std::vector<AirfoilProfile> profiles,
                            std::optional<std::int64_t> selected_id);

    std::vector<AirfoilProfile> profiles;
    std::vector<std::string> profile_names;
    std::map<std::string, std::int64_t> id_by_name;
    std::optional<TwoProfilesSeriesChoice> result;

    QComboBox *first_combo = nullptr;
    QComboBox *last_combo = nullptr;
    QLineEdit *count_field = nullptr;
    QLineEdit *first_chord_field = nullptr;
    QLineEdit *last_chord_field = nullptr;
    QPushButton *generate_button = nullptr;
    QPushButton *cancel_button = nullptr;
    DisplayListCanvas *preview_canvas = nullptr;
    QScrollBar *preview_scrollbar = nullptr;

    // The preview's scroll position (drawing y at the canvas's top edge) and region height.
    double preview_offset() const { return offset_; }
    double preview_scroll_height() const { return scroll_height_; }

    void _set_defaults(std::optional<std::int64_t> selected_id);
    void _on_preview_settings_changed();
    void _refresh_preview();
    void _on_preview_mousewheel(int delta);
    const AirfoilProfile *_find_profile_by_name(const std::string &name) const;
    void _on_generate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _build_ui();
    QWidget *_build_form();
    QWidget *_build_preview_panel();
    void _scroll_preview_to(double offset);
    void _sync_scrollbar();

    UserInteraction &ui_;
    SeriesMemberCache member_cache_;
    double offset_ = 0.0;
    double scroll_height_ = 0.0;
};

} // namespace velmora
