#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool QtTranslations::installGerman()
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return false;
    auto *t = new QTranslator(app);
    // qtbase first: it holds the dialogs; "qt" is the meta catalogue of all modules.
    const QString ordner = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *name : {"qtbase_de", "qt_de"}) {
        if (t->load(QString::fromLatin1(name), ordner) && QCoreApplication::installTranslator(t))
            return true;
    }
    delete t;
    return false;
}
