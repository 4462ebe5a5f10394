#include "shell/ConnectionSettingsFile.h"

#include "data/SettingsRows.h"
#include "platform/cipher/PassPhrase.h"
#include "platform/cipher/SettingsCipher.h"
#include "platform/ini/IniFile.h"
#include "shell/ConnectionValueRules.h"

#include <QFileInfo>

namespace vintrak {

using platform::cipher::SettingsCipher;
using platform::cipher::UnreadableValueError;
using platform::ini::CodePage;
using platform::ini::CodePageError;
using platform::ini::IniFile;

namespace {

    const QString kSection = QStringLiteral("SECURITY");

    IniFile load(const QString &path)
    {
        return IniFile::fromFile(path, CodePage::cp874());
    }

    QString ConnectionValues::*member(const QString &key)
    {
        if (key == u"host_zenvir")
            return &ConnectionValues::server;
        if (key == u"user_zenvir")
            return &ConnectionValues::user;
        if (key == u"db_zenvir")
            return &ConnectionValues::database;
        if (key == u"port_zenvir")
            return &ConnectionValues::port;
        return &ConnectionValues::password;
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
    QStringList unreadable = readEnciphered(
        values.connection, { QStringLiteral("127.0.0.1"), QStringLiteral("sa"), QStringLiteral("hos") });
    const auto plainOrDefault = [&](const QString &key, const QString &defaultValue) {
        try {
            return plain(key, defaultValue);
        } catch (const UnreadableSettingsError &) {
            unreadable << key;
            return defaultValue;
        }
    };
    values.scaleOpdcard = plainOrDefault(QStringLiteral("scale_opdcard"), QStringLiteral("1.4"));
    values.modeOpdcard = plainOrDefault(QStringLiteral("mode_opdcard"), QStringLiteral("1.พยาบาล"));
    values.useUtf8 = plainOrDefault(QStringLiteral("use_UTF8"), QStringLiteral("N")) == u"Y";
    if (unreadableKeys)
        *unreadableKeys = unreadable;
    return values;
}

void ConnectionSettingsFile::write(const ConnectionDialogValues &values) const
{
    for (const EncipheredKey &key : encipheredKeys())
        checkStorable(key.label, key.shape, values.connection.*member(key.key));
    checkStorable(QStringLiteral("Mode"), ValueShape::Any, values.modeOpdcard);
    checkStorable(QStringLiteral("scale_opdcard"), ValueShape::Any, values.scaleOpdcard);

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

// A value whose stored text is damaged (a bad byte, no Base64) is lost alone. A value that
// deciphers to no text, or not to its shape, says the file was written under another phrase:
// then no value of it is believed, so none is shown or tried as garbage.
QStringList ConnectionSettingsFile::readEnciphered(ConnectionValues &values, const Defaults &defaults) const
{
    using Cause = UnreadableValueError::Cause;
    const SettingsCipher cipher(platform::cipher::readPassPhrase(m_passPhrasePath));
    const IniFile file = load(m_path);
    values = { defaults.server, defaults.database, defaults.user, QString(), QStringLiteral("3306") };
    QStringList stored;
    QStringList unreadable;
    bool anotherPhrase = false;
    for (const EncipheredKey &key : encipheredKeys()) {
        std::optional<QString> value;
        try {
            const std::optional<QString> text = file.value(kSection, key.key);
            if (!text)
                continue; // defaults are plain text, never deciphered
            stored << key.key;
            value = cipher.decipher(*text);
            anotherPhrase = anotherPhrase || !hasShape(key.shape, *value);
        } catch (const CodePageError &) {
            stored << key.key;
        } catch (const UnreadableValueError &error) {
            anotherPhrase = anotherPhrase || error.cause() == Cause::NotText;
        }
        if (!value)
            unreadable << key.key;
        values.*member(key.key) = value.value_or(QString());
    }
    if (!anotherPhrase)
        return unreadable;
    for (const QString &key : stored)
        (values.*member(key)).clear();
    return stored;
}

QString ConnectionSettingsFile::plain(const QString &key, const QString &defaultValue) const
{
    try {
        return load(m_path).value(kSection, key, defaultValue);
    } catch (const CodePageError &) {
        throw UnreadableSettingsError(m_path, { key });
    }
}

} // namespace vintrak
