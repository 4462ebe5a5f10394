#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace vintrak {

class TYarvDM;

// The sys_value of a settings row; a missing row is created holding only its name. Errors
// are shown ("Error : Get Variable ...") and give an empty value: settings reads never stop
// the caller.
QString GetSysVar(TYarvDM &dm, const QString &name);
// As GetSysVar, but a row that cannot be read gives no value (after its error was shown)
// where GetSysVar gives the same empty text as an empty row.
std::optional<QString> TryGetSysVar(TYarvDM &dm, const QString &name);

// The settings rows a step needs, read together: one select for all of them, and for those
// missing one statement that creates them and one select that reads them back. Each name
// reads as GetSysVar and TryGetSysVar read it alone, errors shown per name as they show them.
class SettingsValues {
public:
    std::optional<QString> find(const QString &name) const;
    QString value(const QString &name) const { return find(name).value_or(QString()); }

private:
    friend SettingsValues GetSysVars(TYarvDM &dm, const QStringList &names);
    // The server compares names regardless of letter case and trailing blanks.
    static QString key(const QString &name);
    QHash<QString, QString> m_values;
};
SettingsValues GetSysVars(TYarvDM &dm, const QStringList &names);

// Stores a settings row's value, creating the row with name and value when it is missing.
// Raises DataError when the row cannot be stored.
void SetSysVar(TYarvDM &dm, const QString &name, const QString &value);

// "Y" or "N", the way switches are stored.
QString BoolToYN(bool flag);

} // namespace vintrak
