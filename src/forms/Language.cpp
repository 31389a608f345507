#include "Language.h"

#include <memory>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <vector>

namespace {

TLanguage installed = TLanguage::Chinese;
std::vector<std::unique_ptr<QTranslator>> catalogues;

void Load(const QString& file, const QString& directory) {
    auto catalogue = std::make_unique<QTranslator>();
    if (!catalogue->load(file, directory)) return;
    QCoreApplication::installTranslator(catalogue.get());
    catalogues.push_back(std::move(catalogue));
}

} // namespace

std::optional<TLanguage> LanguageNamed(QStringView name) {
    qsizetype letters = 0;
    while (letters < name.size() && name[letters].isLetter())
        ++letters;
    const QStringView language = name.left(letters);
    if (language.compare(u"zh", Qt::CaseInsensitive) == 0) return TLanguage::Chinese;
    if (language.compare(u"en", Qt::CaseInsensitive) == 0) return TLanguage::English;
    return std::nullopt;
}

TLanguage LanguageOfLocale(const QLocale& locale) {
    const QStringList preferred = locale.uiLanguages();
    for (const QString& name : preferred)
        if (const std::optional<TLanguage> language = LanguageNamed(name)) return *language;
    return preferred.isEmpty() || locale.language() == QLocale::C ? TLanguage::Chinese : TLanguage::English;
}

void InstallLanguage(TLanguage language) {
    for (const std::unique_ptr<QTranslator>& catalogue : catalogues)
        QCoreApplication::removeTranslator(catalogue.get());
    catalogues.clear();
    installed = language;
    if (language == TLanguage::English) {
        Load(QStringLiteral("gpstest_en"), QStringLiteral(":/i18n"));
        return;
    }
    Load(QStringLiteral("gpstest_zh_CN"), QStringLiteral(":/i18n"));
    // Without it Qt's own texts stay English.
    Load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

TLanguage InstalledLanguage() {
    return installed;
}
