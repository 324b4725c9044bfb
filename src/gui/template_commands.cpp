// Templates of the selected profile: one or a chord series, as PDF or DXF.
// Placeholders until the commands are built: each entry says that it is not available yet.
#include "gui/velmora_app.h"

namespace velmora {

void VelmoraApp::_generate_selected_pdf() {
    _show_function_unavailable();
}

void VelmoraApp::_generate_selected_dxf() {
    _show_function_unavailable();
}

void VelmoraApp::_generate_series_pdf() {
    _show_function_unavailable();
}

void VelmoraApp::_generate_series_dxf() {
    _show_function_unavailable();
}

} // namespace velmora
