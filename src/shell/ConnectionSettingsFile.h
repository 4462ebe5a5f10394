#pragma once

#include "data/YarvDM.h"
#include "platform/error/Error.h"

#include <QString>
#include <QStringList>

namespace vintrak {

// Values of the settings file that cannot be read: written under another pass phrase, or
// damaged. They are never used to connect.
class UnreadableSettingsError : public platform::error::Error {
public:
    UnreadableSettingsError(const QString &path, const QStringList &keys);
    QStringList keys() const { return m_keys; }

private:
    QStringList m_keys;
};

// What the connection dialog shows and writes.
struct ConnectionDialogValues {
    ConnectionValues connection;
    bool useUtf8 = false;
    QString scaleOpdcard;
    QString modeOpdcard;
};

// The settings file CF-WIN32.INI, section SECURITY: the five connection values enciphered
// under the deployment's pass phrase (read from its own file at each use), a few plain
// options beside them. Each call opens the file, does its work and lets it go.
class ConnectionSettingsFile {
public:
    ConnectionSettingsFile(QString path, QString passPhrasePath);

    QString path() const { return m_path; }
    bool exists() const;

    // The values as the first start-up step reads them; a missing key gives its default
    // (server 127.0.0.1, user xx, no password, database hos, port 3306). Throws
    // UnreadableSettingsError for values that cannot be read (a bad byte, damaged text,
    // another pass phrase), or cipher::PassPhraseError when the phrase file is unusable.
    ConnectionValues readConnectionValues() const;

    // The values as the dialog shows them; missing keys give the dialog's defaults. Values
    // that cannot be read are left empty (plain ones take their defaults) and named in
    // `unreadableKeys`.
    ConnectionDialogValues readForDialog(QStringList *unreadableKeys) const;

    // What the dialog's connect command stores (the file is created when missing); other
    // keys and lines of the file stay as they are. Throws RefusedSettingError, before
    // anything is written, for a value that would not read back as entered, and
    // ini::IniError when the file cannot be written.
    void write(const ConnectionDialogValues &values) const;

    // The plain keys that the dialog's connection check reads ("N" and "7" when missing).
    // Throw UnreadableSettingsError for a value with a bad byte.
    QString useUtf8() const;
    QString hnLength() const;

private:
    struct Defaults {
        QString server;
        QString user;
        QString database;
    };
    // Fills `values` in the order the program has always read them (encipheredKeys()).
    QStringList readEnciphered(ConnectionValues &values, const Defaults &defaults) const;
    QString plain(const QString &key, const QString &defaultValue) const;

    QString m_path;
    QString m_passPhrasePath;
};

} // namespace vintrak
