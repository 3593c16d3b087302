/*
 * Ties the program's texts, numbers, sizes and times to Qt's translators and locale.
 * installTranslations loads the translation files into the application, and
 * installCoreLocalization hands four plain functions to setLocalization, so that their callers get
 * std::string and need no Qt types.
 */
#include "UserLanguage.h"

#include "MyExtensions.h"
#include "Translation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace brellow {

namespace {

// The application owns what it installed.
void install(QCoreApplication& app, std::unique_ptr<QTranslator> translator)
{
    QCoreApplication::installTranslator(translator.get());
    translator.release()->setParent(&app);
}

std::string translated(const char* context, const char* source, const char* disambiguation, int n)
{
    return QCoreApplication::translate(context, source, disambiguation, n).toStdString();
}

std::string number(std::uint64_t value)
{
    // QLocale() is the application's default locale, not the one given to installTranslations.
    return QLocale().toString(qulonglong(value)).toStdString();
}

std::string size(std::uint64_t bytes)
{
    return localizedSize(bytes).toStdString();
}

std::optional<std::string> localTime(const std::string& timestamp)
{
    // Only the summary's own form: anything else is shown as it stands.
    const QDateTime time =
        QDateTime::fromString(QString::fromStdString(timestamp), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Text in another form, such as one with a blank in place of the T, gives no value.
    if (!time.isValid())
        return std::nullopt;
    return QLocale().toString(time, QLocale::ShortFormat).toStdString();
}

} // namespace

void installTranslations(QCoreApplication& app, const QString& folder, const QLocale& locale, bool qtBase)
{
    const QString english = QStringLiteral("brellow_en");
    // Installed first, so that a translation installed later is asked first.
    auto plurals = std::make_unique<QTranslator>();
    if (plurals->load(english, folder))
        install(app, std::move(plurals));
    auto own = std::make_unique<QTranslator>();
    // The search by locale can end at the English file, which is already installed above as the
    // plurals; the name check keeps it from being installed twice.
    if (own->load(locale, QStringLiteral("brellow"), QStringLiteral("_"), folder) &&
        QFileInfo(own->filePath()).completeBaseName() != english)
        install(app, std::move(own));
    if (!qtBase)
        return;
    auto qt = std::make_unique<QTranslator>();
    // Qt's own texts come from the Qt installation's folder, not from the one passed in.
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        install(app, std::move(qt));
}

void installCoreLocalization()
{
    setLocalization({translated, number, size, localTime});
}

QString localizedSize(std::uint64_t bytes)
{
    // Below 1000 the count fits an int, and %n lets the translation choose the plural form.
    if (bytes < 1000)
        return QCoreApplication::translate("brellow::UserLanguage", "%n byte(s)", nullptr, int(bytes));
    const ScaledSize scaled = scaledSize(bytes);
    // One decimal in the locale's style: 1.5 reads "1,5" in German. The unit is not translated.
    return QLocale().toString(scaled.value, 'f', 1) + u' ' + QLatin1String(scaled.unit);
}

} // namespace brellow
