#include "gui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velmora {

bool install_polish_qt_translations(QCoreApplication &application) {
    auto *translator = new QTranslator(&application);
    // "qt_pl" gathers the catalogues of every Qt module that has one, qtbase among them.
    if (!translator->load(QStringLiteral("qt_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace velmora
