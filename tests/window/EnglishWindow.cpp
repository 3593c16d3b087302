// The window under test speaks English as the installed window does in an
// English session: Brellow's English plural forms from the build's
// translations, and the core's texts, numbers, sizes and times through Qt.
// Linked into each window test; it runs when the test's application starts.

#include "UserLanguage.h"

#include <QCoreApplication>

namespace {

void speakEnglish()
{
    brellow::installTranslations(*QCoreApplication::instance(), QStringLiteral(BRELLOW_TRANSLATIONS_DIR), QLocale::c());
    brellow::installCoreLocalization();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(speakEnglish)
