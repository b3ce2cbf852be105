#include "QtTranslations.h"

#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
const char *const TranslatorName = "QtTranslations";
} // namespace

bool QtTranslations::Use(int languageIndex, const QString &programDir) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    // The application owns the one translator, so that a language switch replaces it.
    if (auto *old = app->findChild<QTranslator *>(QString::fromLatin1(TranslatorName),
                                                  Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    if (languageIndex != Language::Chinese)
        return true;
    auto *translator = new QTranslator(app);
    translator->setObjectName(QString::fromLatin1(TranslatorName));
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              programDir + QStringLiteral("/translations")};
    // The widgets' own texts are all in qtbase; "qt" also pulls in every other module's.
    for (const QString &folder : folders)
        if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder) ||
            translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"), folder))
            return QCoreApplication::installTranslator(translator);
    delete translator;
    return false;
}
