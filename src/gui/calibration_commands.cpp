// The print calibration: the scale factor of every PDF drawing and its two commands.
// Placeholders until the commands are built: the factor stays 1.0 and is never stored.
#include "gui/velmora_app.h"

namespace velmora {

double VelmoraApp::_load_pdf_scale_factor() {
    return 1.0;
}

void VelmoraApp::_save_pdf_scale_factor(double) {}

double VelmoraApp::_apply_pdf_calibration(double length_mm) const {
    return length_mm * pdf_scale_factor;
}

void VelmoraApp::_generate_calibration_pdf() {
    _show_function_unavailable();
}

void VelmoraApp::_calibrate_pdf_proportions() {
    _show_function_unavailable();
}

} // namespace velmora
