// The profile editor: a new profile and changing the selected one.
// Placeholders until the commands are built: each entry says that it is not available yet.
#include "gui/velmora_app.h"

namespace velmora {

void VelmoraApp::_open_new_profile_dialog() {
    _show_function_unavailable();
}

void VelmoraApp::_open_modify_profile_dialog() {
    _show_function_unavailable();
}

} // namespace velmora
