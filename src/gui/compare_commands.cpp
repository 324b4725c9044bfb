// Overlaying two stored profiles.
// Placeholders until the commands are built: each entry says that it is not available yet.
#include "gui/velmora_app.h"

namespace velmora {

void VelmoraApp::_open_compare_profiles_dialog() {
    _show_function_unavailable();
}

} // namespace velmora
