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
    if (!time.isValid())
        return std::nullopt;
    return localizedDateTime(time).toStdString();
}

std::string dateTime(std::time_t when)
{
    return localizedDateTime(QDateTime::fromSecsSinceEpoch(when)).toStdString();
}

// The locale's short date with the year in full, and its short time with
// the seconds after the minutes.
QString dateTimeFormat(const QLocale& locale)
{
    // The C locale has no custom of its own: the order of ISO 8601 reads
    // the same to everyone.
    if (locale.language() == QLocale::C)
        return QStringLiteral("yyyy-MM-dd HH:mm:ss");
    QString date = locale.dateFormat(QLocale::ShortFormat);
    if (!date.contains(QLatin1String("yyyy")))
        date.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    QString time = locale.timeFormat(QLocale::ShortFormat);
    if (!time.contains(u's')) {
        const auto minutes = time.indexOf(QLatin1String("mm"));
        if (minutes >= 0)
            time.insert(minutes + 2, QLatin1String(":ss"));
    }
    return date + u' ' + time;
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
    if (own->load(locale, QStringLiteral("brellow"), QStringLiteral("_"), folder) &&
        QFileInfo(own->filePath()).completeBaseName() != english)
        install(app, std::move(own));
    if (!qtBase)
        return;
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        install(app, std::move(qt));
}

void installCoreLocalization()
{
    setLocalization(coreLocalization());
}

Localization coreLocalization()
{
    return {translated, number, size, localTime, dateTime};
}

QString localizedDateTime(const QDateTime& when)
{
    const QLocale locale;
    return locale.toString(when, dateTimeFormat(locale));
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
