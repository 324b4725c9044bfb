#pragma once
// Qt's own texts (the buttons of message boxes and prompts, the labels of file dialogs) in
// Polish, like every other text of the program, whatever the user's locale.

class QCoreApplication;

namespace velmora {

// Loads Qt's Polish catalogue from Qt's translations folder and installs it. False when the
// catalogue is missing (the translations package is not installed): Qt's texts stay English.
bool install_polish_qt_translations(QCoreApplication &application);

} // namespace velmora
