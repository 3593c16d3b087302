#pragma once
// The user's language (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG) for the
// settings window and the command line: Brellow's translations from
// translations/, and the numbers, sizes and times of the core's texts as
// QLocale writes them.

#include "Translation.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>

class QCoreApplication;

namespace brellow {

// Installs Brellow's translations from folder: the English plural forms
// always (brellow_en.qm, what "%n item(s)" reads in English), and over them
// the translation into the locale's language when there is one; with qtBase,
// Qt's own translation for its standard dialogs too.
void installTranslations(QCoreApplication& app, const QString& folder, const QLocale& locale = QLocale::system(),
                         bool qtBase = false);

// Routes the core's texts through the installed translations and its numbers,
// sizes and times through QLocale (Translation.h).
void installCoreLocalization();
// The same routes, for texts that are to be in the user's language without
// installing them for the whole program.
Localization coreLocalization();

// A date and time as the locale writes it, with a four-digit year and the
// time to the second ("04.01.2027 13:25:07" in German, "1/4/2027 1:25:07 PM"
// in American English): items trashed seconds apart read apart.
QString localizedDateTime(const QDateTime& when);

// A size in powers of 1000, as file managers show it: "340 bytes", "1.2 GB".
QString localizedSize(std::uint64_t bytes);

} // namespace brellow
