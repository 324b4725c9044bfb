#pragma once
// A window that draws two stored profiles over each other in one frame and at one scale. It
// changes nothing and returns nothing.

#include "models.h"

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QPushButton;

namespace velmora {

class DisplayListCanvas;

class CompareProfilesDialog : public QDialog {
    Q_OBJECT
public:
    CompareProfilesDialog(QWidget *parent, std::vector<AirfoilProfile> profiles,
                          std::optional<std::int64_t> selected_id);

    std::vector<AirfoilProfile> profiles;
    std::vector<std::string> profile_names;

    QComboBox *first_combo = nullptr;
    QComboBox *second_combo = nullptr;
    DisplayListCanvas *canvas = nullptr;
    QPushButton *close_button = nullptr;

    void _set_defaults(std::optional<std::int64_t> selected_id);
    void _on_selection_changed();
    void _refresh_preview();
    const AirfoilProfile *_find_profile_by_name(const std::string &name) const;

private:
    void _build_ui();
};

} // namespace velmora
