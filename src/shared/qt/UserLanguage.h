#pragma once
// The user's language (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG) for the
// settings window and the command line: Brellow's translations from
// translations/, and the numbers, sizes and times of the core's texts as
// QLocale writes them.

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

// A size in powers of 1000, as file managers show it: "340 bytes", "1.2 GB".
QString localizedSize(std::uint64_t bytes);

} // namespace brellow
