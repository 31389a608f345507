// The language the windows speak, one at a time: Chinese, their own, or English from the catalogue shipped with
// the program. The windows' texts are written in Chinese and the platform's messages in English; each catalogue
// turns the other into the language chosen, and Qt's own texts come in it too.
#pragma once

#include <optional>
#include <QLocale>
#include <QStringView>

enum class TLanguage { Chinese, English };

// "zh", "zh_CN", "zh-Hans" ... and "en", "en_GB" ...; none for any other name.
std::optional<TLanguage> LanguageNamed(QStringView name);

// The first of the locale's preferred languages that the program speaks; with no preference at all (the C
// locale) Chinese, the windows' own; English for a locale that prefers only languages the program lacks.
TLanguage LanguageOfLocale(const QLocale& locale);

// Installs the catalogues for the language, in place of those installed before: the windows' texts, the platform's
// messages and Qt's own (the standard buttons, the file dialog, Qt's system error texts). Chinese until called.
void InstallLanguage(TLanguage language);
TLanguage InstalledLanguage();
