// The library commands: copying, deleting, importing and exporting profiles.
// Placeholders until the commands are built: each entry says that it is not available yet.
#include "gui/velmora_app.h"

namespace velmora {

void VelmoraApp::_save_profile(const std::string &name, const std::vector<Point> &upper,
                               const std::vector<Point> &lower) {
    db->add_profile(name, upper, lower);
    _refresh_profiles();
}

std::string VelmoraApp::_build_copy_name(const std::string &base_name) {
    return base_name;
}

void VelmoraApp::_copy_selected_profile() {
    _show_function_unavailable();
}

void VelmoraApp::_delete_selected_profile() {
    _show_function_unavailable();
}

void VelmoraApp::_import_dat() {
    _show_function_unavailable();
}

void VelmoraApp::_export_selected_to_dat() {
    _show_function_unavailable();
}

} // namespace velmora
