/*
 * Reads the deployment's settings file again on each request, one key at a time from the Vintrak
 * section in code page 874. Each key is then turned into a web address, or into a file name with a
 * fallback.
 */
#include "shell/ProgramSettings.h"

#include "platform/error/Error.h"
#include "platform/ini/IniFileStorage.h"

namespace vintrak {

ProgramSettings::ProgramSettings(QString fileName)
    : m_fileName(std::move(fileName))
{
}

QUrl ProgramSettings::internetProbe() const
{
    return address(QStringLiteral("internet_probe"));
}

QUrl ProgramSettings::makerPage() const
{
    return address(QStringLiteral("maker_page"));
}

QString ProgramSettings::patchFileName(const QString &runningFile) const
{
    const QString name = value(QStringLiteral("patch_filename"));
    // A key that is missing, empty or only spaces gives `runningFile`, because value() trims.
    return name.isEmpty() ? runningFile : name;
}

// Only web addresses: a setting must not make a click open some file or program.
QUrl ProgramSettings::address(const QString &key) const
{
    const QString text = value(key);
    if (text.isEmpty())
        return {};
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw platform::error::Error(
            QStringLiteral("%1: the value of %2, \"%3\", is no http or https address")
                .arg(m_fileName, key, text));
    return url;
}

QString ProgramSettings::value(const QString &key) const
{
    const platform::ini::IniFileStorage storage(m_fileName, platform::ini::CodePage::cp874());
    // A missing key and an empty value both come back as an empty string, so callers treat them
    // alike.
    return storage.readString(QStringLiteral("Vintrak\\") + key).value_or(QString()).trimmed();
}

} // namespace vintrak
