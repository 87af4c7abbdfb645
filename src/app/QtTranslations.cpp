#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The app speaks to Chinese salespeople whatever the machine's own locale.
const QLocale kAppLocale(QLocale::Chinese, QLocale::China);
// Qt's catalogue of the locale, which loads those of its modules (qtbase, qtmultimedia) in turn.
const QString kCatalogue = QStringLiteral("qt");

} // namespace

bool QtTranslations::install() {
    static QTranslator* translator = nullptr;
    if (translator) {
        return true;
    }
    auto* loaded = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!loaded->load(kAppLocale, kCatalogue, QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(loaded)) {
        qWarning("QtTranslations: no Chinese catalogue of Qt in %s; Qt's own texts stay English",
                 qPrintable(folder));
        delete loaded;
        return false;
    }
    translator = loaded;
    return true;
}
