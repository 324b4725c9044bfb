// A series that blends two stored profiles, as PDF or DXF.
// Placeholders until the commands are built: each entry says that it is not available yet.
#include "gui/velmora_app.h"

namespace velmora {

void VelmoraApp::_generate_series_two_profiles_pdf() {
    _show_function_unavailable();
}

void VelmoraApp::_generate_series_two_profiles_dxf() {
    _show_function_unavailable();
}

} // namespace velmora
