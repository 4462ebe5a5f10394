#include "data/SmallRoutines.h"

#include "platform/format/DateTimeText.h"
#include "platform/os/PrivateFolder.h"
#include "platform/os/Workstation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

namespace vintrak {

namespace {

    const QString kBlank = QStringLiteral(" ");

    // The shared rule of the two colon splitters: field n, or a single blank when
    // n is out of range, the text is too short, or has too few colons for it.
    QString colonField(const QString &text, int n, int maxFields)
    {
        if (text.isEmpty() || n < 1 || n > maxFields || n >= text.size()
            || text.count(QLatin1Char(':')) < n - 1)
            return kBlank;
        const QString body = text.startsWith(QLatin1Char(':')) ? text.mid(1) : text;
        const QStringList fields = body.split(QLatin1Char(':'));
        return n <= fields.size() ? fields.at(n - 1) : kBlank;
    }

    // "*" and "?" are the only wildcards; every other character stands for itself.
    QRegularExpression wildcardPattern(const QString &mask)
    {
        QString pattern;
        for (const QChar c : mask) {
            if (c == QLatin1Char('*'))
                pattern += QStringLiteral(".*");
            else if (c == QLatin1Char('?'))
                pattern += QLatin1Char('.');
            else
                pattern += QRegularExpression::escape(QString(c));
        }
        return QRegularExpression(
            QRegularExpression::anchoredPattern(pattern), QRegularExpression::DotMatchesEverythingOption);
    }

} // namespace

QString ReplaceEvery(const QString &text, const QString &search, const QString &replacement)
{
    if (search.isEmpty())
        return text;
    return QString(text).replace(search, replacement, Qt::CaseSensitive);
}

QString ColonToken(const QString &text, int n)
{
    return colonField(text, n, 10);
}

QString GetDelimitedField(const QString &text, int n)
{
    if (!text.contains(QLatin1Char(':')))
        return n == 1 ? text : QString();
    return colonField(text, n, 20);
}

QString PadLeftZeros(const QString &text, int length)
{
    return text.rightJustified(length, QLatin1Char('0'));
}

platform::format::FormatSettings workstationFormatSettings(const QLocale &systemLocale, bool buddhistEra)
{
    using platform::format::AlternateCalendar;
    using platform::format::FormatSettings;
    if (systemLocale.language() == QLocale::Thai)
        return FormatSettings::thaiWorkstation();
    FormatSettings settings = FormatSettings::usEnglish();
    if (buddhistEra)
        settings.alternateCalendar = AlternateCalendar::ThaiBuddhist;
    return settings;
}

QString FormatDateTimeEx(
    const QString &format, const QDateTime &moment, const platform::format::FormatSettings &settings)
{
    return platform::format::formatDateTime(format, moment, settings);
}

QString NewGUIDString()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString GetTempFolder()
{
    return platform::os::PrivateFolder::path() + QLatin1Char('/');
}

QString GetComputerNameStr()
{
    return platform::os::computerName();
}

bool DeleteFilesByMask(const QString &mask)
{
    const QFileInfo maskInfo(mask);
    const QDir folder(maskInfo.absolutePath());
    const QRegularExpression namePattern = wildcardPattern(maskInfo.fileName());
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QFileInfoList entries = folder.entryInfoList(everything, QDir::Name);

    bool matched = false;
    for (const QFileInfo &entry : entries) {
        if (!namePattern.match(entry.fileName()).hasMatch())
            continue;
        matched = true;
        if (entry.isDir())
            continue;
        if (!QFile::remove(folder.filePath(entry.fileName())))
            return false;
    }
    return matched;
}

void SetInputLanguage(const QString &languageName, platform::os::KeyboardLayouts &layouts,
    const platform::os::InputLanguageLayouts &loaded)
{
    try {
        layouts.activate(languageName.toUpper() == QStringLiteral("THAI") ? loaded.thai : loaded.usEnglish);
    } catch (const std::exception &) {
        // A layout that cannot be switched leaves the current one; typing goes on.
    }
}

void ResyncVisit(const QString &) { }

} // namespace vintrak
