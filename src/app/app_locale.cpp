/*
 * Makes Turkish the default locale and loads the toolkit's own translations, at most once and only
 * after the application object exists.
 */
#include "app/app_locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void installTurkishLocale() {
    static bool installed = false;
    // Returning here leaves the flag unset, so a call made too early can be repeated.
    if (installed || !QCoreApplication::instance()) {
        return;
    }
    installed = true;
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    QLocale::setDefault(turkish);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(turkish, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}
