#include "shell/ConnectionSettingsFile.h"

#include "data/SettingsRows.h"
#include "platform/cipher/PassPhrase.h"
#include "platform/cipher/SettingsCipher.h"
#include "platform/ini/IniFile.h"

#include <QFileInfo>

namespace vintrak {

using platform::cipher::SettingsCipher;
using platform::cipher::UnreadableValueError;
using platform::ini::CodePage;
using platform::ini::IniFile;

namespace {

    const QString kSection = QStringLiteral("SECURITY");
    const QString kDefaultPort = QStringLiteral("3306");

    IniFile load(const QString &path)
    {
        return IniFile::fromFile(path, CodePage::cp874());
    }

} // namespace

UnreadableSettingsError::UnreadableSettingsError(const QString &path, const QStringList &keys)
    : Error(QStringLiteral("The settings file %1 holds values that cannot be read (%2): it was written under "
                           "another pass phrase or is damaged. Write it again with the connection dialog.")
                .arg(path, keys.join(QStringLiteral(", "))))
    , m_keys(keys)
{
}

ConnectionSettingsFile::ConnectionSettingsFile(QString path, QString passPhrasePath)
    : m_path(std::move(path))
    , m_passPhrasePath(std::move(passPhrasePath))
{
}

bool ConnectionSettingsFile::exists() const
{
    return QFileInfo(m_path).isFile();
}

ConnectionValues ConnectionSettingsFile::readConnectionValues() const
{
    ConnectionValues values;
    const QStringList unreadable = readEnciphered(
        values, { QStringLiteral("127.0.0.1"), QStringLiteral("xx"), QStringLiteral("hos") });
    if (!unreadable.isEmpty())
        throw UnreadableSettingsError(m_path, unreadable);
    return values;
}

ConnectionDialogValues ConnectionSettingsFile::readForDialog(QStringList *unreadableKeys) const
{
    ConnectionDialogValues values;
    const QStringList unreadable = readEnciphered(
        values.connection, { QStringLiteral("127.0.0.1"), QStringLiteral("sa"), QStringLiteral("hos") });
    if (unreadableKeys)
        *unreadableKeys = unreadable;
    values.scaleOpdcard = plain(QStringLiteral("scale_opdcard"), QStringLiteral("1.4"));
    values.modeOpdcard = plain(QStringLiteral("mode_opdcard"), QStringLiteral("1.พยาบาล"));
    values.useUtf8 = useUtf8() == u"Y";
    return values;
}

void ConnectionSettingsFile::write(const ConnectionDialogValues &values) const
{
    const SettingsCipher cipher(platform::cipher::readPassPhrase(m_passPhrasePath));
    IniFile file = load(m_path);
    const ConnectionValues &c = values.connection;
    file.setValue(kSection, QStringLiteral("host_zenvir"), cipher.encipher(c.server));
    file.setValue(kSection, QStringLiteral("user_zenvir"), cipher.encipher(c.user));
    file.setValue(kSection, QStringLiteral("db_zenvir"), cipher.encipher(c.database));
    file.setValue(kSection, QStringLiteral("password_zenvir"), cipher.encipher(c.password));
    file.setValue(kSection, QStringLiteral("port_zenvir"), cipher.encipher(c.port));
    file.setValue(kSection, QStringLiteral("scale_opdcard"), values.scaleOpdcard);
    file.setValue(kSection, QStringLiteral("mode_opdcard"), values.modeOpdcard);
    file.setValue(kSection, QStringLiteral("open_printserver"), QStringLiteral("N"));
    file.setValue(kSection, QStringLiteral("use_UTF8"), BoolToYN(values.useUtf8));
    file.writeFile(m_path);
}

QString ConnectionSettingsFile::useUtf8() const
{
    return plain(QStringLiteral("use_UTF8"), QStringLiteral("N"));
}

QString ConnectionSettingsFile::hnLength() const
{
    return plain(QStringLiteral("hn_length"), QStringLiteral("7"));
}

QStringList ConnectionSettingsFile::readEnciphered(ConnectionValues &values, const Defaults &defaults) const
{
    const SettingsCipher cipher(platform::cipher::readPassPhrase(m_passPhrasePath));
    const IniFile file = load(m_path);
    QStringList unreadable;
    const auto read = [&](const QString &key, const QString &defaultValue) {
        const auto stored = file.value(kSection, key);
        if (!stored)
            return defaultValue; // defaults are plain text, never deciphered
        try {
            return cipher.decipher(*stored);
        } catch (const UnreadableValueError &) {
            unreadable << key;
            return QString();
        }
    };
    values.password = read(QStringLiteral("password_zenvir"), QString());
    values.user = read(QStringLiteral("user_zenvir"), defaults.user);
    values.server = read(QStringLiteral("host_zenvir"), defaults.server);
    values.database = read(QStringLiteral("db_zenvir"), defaults.database);
    values.port = read(QStringLiteral("port_zenvir"), kDefaultPort);
    return unreadable;
}

QString ConnectionSettingsFile::plain(const QString &key, const QString &defaultValue) const
{
    return load(m_path).value(kSection, key, defaultValue);
}

} // namespace vintrak
